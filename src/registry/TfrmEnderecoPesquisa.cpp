/*
 * Searches a street table by street code, street name, neighbourhood code or neighbourhood name
 * and lists the hits in a paged grid; "&OK" passes the current row to the address group that
 * opened the window, then closes it. search builds the query with searchFor, stores it in the
 * process-wide searchBase and opens the model ordered by street name. sortBy takes its query from
 * searchBase, not from this window's own fields. So a header click in any window orders the last
 * search made in any window.
 */
#include "registry/TfrmEnderecoPesquisa.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "registry/AddressGroup.h"
#include "registry/StreetRows.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString byStreetCode = QStringLiteral("Núm lograd.");
const QString byStreetName = QStringLiteral("Logradouro");
const QString byNeighbourhoodCode = QStringLiteral("Núm. bairro");
const QString byNeighbourhoodName = QStringLiteral("Bairro");

// Selected columns and the keys of each map returned by row(), all lower case.
const QStringList streetFields{"tip_bair", "num_bair", "nom_bair", "num_logr", "num_sequ_logr", "tip_logr", "nom_logr"};

QList<PagedListModel::Column> gridColumns()
{
    // The third entry of each column is an SQL expression; the text columns wrap theirs in
    // coalesce so null values read as empty strings.
    return {
        {QStringLiteral("Núm. lograd."), "num_logr", "num_logr", {}, 10},
        {QStringLiteral("Seq. lograd."), "num_sequ_logr", "num_sequ_logr", {}, 6},
        {QStringLiteral("Tipo lograd."), "tip_logr", "coalesce(tip_logr, '')", {}, 8},
        {QStringLiteral("Lograd."), "nom_logr", "coalesce(nom_logr, '')", {}, 30},
        {QStringLiteral("Bairro"), "nom_bair", "coalesce(nom_bair, '')", {}, 20},
    };
}
// Indexes into gridColumns: the sequence column is hidden by the constructor, and the name column
// orders each new search.
constexpr int sequenceColumn = 1;
constexpr int nameColumn = 3;

// The streets of one kind and typed text; a code with anything but digits
// finds nothing.
PagedListModel::Query searchFor(const Dialect &dialect, const QString &kind, const QString &typed)
{
    PagedListModel::Query q;
    q.select = streetFields.join(", ");
    q.from = QStringLiteral("pesquisaLograd");
    // The table's key: each row is already a distinct street and neighbourhood.
    q.key = QStringList{"num_logr", "num_sequ_logr", "num_bair"};
    // Kept on every search, whatever the kind.
    q.where = QStringLiteral("tip_clss_bair in ('o','p') and ind_bair_cord = 'N'");
    // The kind comes from an editable combo, so it can be any text; a kind matching none of the
    // four adds no filter and lists every street the base filter allows.
    if (kind == byStreetCode || kind == byNeighbourhoodCode) {
        const QVariant code = StreetRows::code(typed);
        if (!code.isValid()) {
            // The query stays valid but returns no rows, so the grid shows an empty list rather
            // than an error.
            q.where += " and 1 = 0";
            return q;
        }
        // For example, kind "Núm. bairro" with "12" typed ends the filter with "num_bair = :text",
        // and the value from StreetRows::code is bound to :text.
        q.where += kind == byStreetCode ? " and num_logr = :text" : " and num_bair = :text";
        q.bound = {{":text", code}};
    } else if (kind == byStreetName || kind == byNeighbourhoodName) {
        q.where += " and " + dialect.prefixMatch(kind == byStreetName ? "nom_logr" : "nom_bair", ":text");
        q.bound = {{":text", Dialect::prefixPattern(typed)}};
    }
    return q;
}

// Order is not compared, so an open model with the same filter counts as the same search and is
// re-sorted in place instead of reopened.
bool sameSearch(const PagedListModel::Query &a, const PagedListModel::Query &b)
{
    return a.where == b.where && a.bound == b.bound;
}

// The last search, for every search window of the process.
std::optional<PagedListModel::Query> &searchBase()
{
    // Empty until the first search of the process, and kept after every window closes.
    static std::optional<PagedListModel::Query> base;
    return base;
}

} // namespace

// Titles keep their colour until one is clicked; then the clicked one takes
// the info colour and the others, but the first, the window colour.
class TfrmEnderecoPesquisa::StreetList : public PagedListModel
{
public:
    using PagedListModel::PagedListModel;

    void markClicked(int column)
    {
        // The first column never takes the mark, and a click on it leaves the earlier mark as it
        // was.
        if (column == 0)
            return;
        m_clicked = column;
        // Every title's background can change, so the whole header is signalled.
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::BackgroundRole)
            return PagedListModel::headerData(section, orientation, role);
        // An empty value leaves the title to the style's own colour.
        if (m_clicked < 0 || section == 0)
            return {};
        // After a click on column 3, title 3 takes the tool-tip base brush, and titles 1, 2 and 4
        // take the window brush.
        return QPalette().brush(section == m_clicked ? QPalette::ToolTipBase : QPalette::Window);
    }

private:
    int m_clicked = -1;
};

TfrmEnderecoPesquisa::TfrmEnderecoPesquisa(TdtmPrincipal &module, AddressGroup *target, QWidget *parent)
    : QWidget(parent, Qt::Window), m_module(module), m_target(target), m_kind(new QComboBox),
      m_text(UpperCaseEntry::create(50)), m_search(new QPushButton(QStringLiteral("&Pesquisar"))),
      m_ok(new QPushButton(QStringLiteral("&OK"))), m_grid(new QTableView),
      m_rows(new StreetList(module.padrao(), gridColumns(), this)), m_count(new QLabel), m_searched(new QLabel)
{
    setWindowTitle(QStringLiteral("Pesquisa endereço."));
    // The window deletes itself on close, so the pointer from open() is only good while it is
    // shown.
    setAttribute(Qt::WA_DeleteOnClose);
    m_kind->setEditable(true);
    m_search->setAutoDefault(true);
    m_ok->setAutoDefault(true);
    m_kind->addItems({byStreetCode, byStreetName, byNeighbourhoodCode, byNeighbourhoodName});
    // The default kind. open() replaces it with the caller's kind.
    m_kind->setCurrentText(byStreetName);
    m_kind->setMinimumContentsLength(14);

    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // Hidden from view only; it is still part of the key and of each row() map.
    m_grid->setColumnHidden(sequenceColumn, true);

    auto *controls = new QGridLayout;
    FieldRows::add(controls, 0, 0, QStringLiteral("Selecione:"), m_kind);
    FieldRows::add(controls, 1, 0, QStringLiteral("Texto:"), m_text);
    controls->addWidget(m_search, 0, 2);
    controls->addWidget(m_ok, 1, 2);
    controls->setColumnStretch(1, 1);

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    for (QLabel *panel : {m_count, m_searched}) {
        panel->setAlignment(Qt::AlignCenter);
        status->addWidget(panel, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
    resize(620, 420);

    EnterAsTab::install(this);
    // Enter on the grid confirms the current row, like "&OK".
    ReadOnlyGrid::onEnter(m_grid, [this] { ok(); });
    connect(m_search, &QPushButton::clicked, this, &TfrmEnderecoPesquisa::search);
    connect(m_ok, &QPushButton::clicked, this, &TfrmEnderecoPesquisa::ok);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmEnderecoPesquisa::sortBy);
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

TfrmEnderecoPesquisa::~TfrmEnderecoPesquisa() = default;

TfrmEnderecoPesquisa *TfrmEnderecoPesquisa::open(AddressGroup &target, const QString &kind, const QString &text,
                                                 bool search, bool asDialog)
{
    auto *window = new TfrmEnderecoPesquisa(target.module(), &target);
    // The kind and text are set before search(), which reads them.
    window->m_kind->setCurrentText(kind);
    window->m_text->setText(text);
    if (search)
        window->search();
    if (asDialog) {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    } else {
        ChildWindows::showBeside(target.window(), window);
    }
    return window;
}

QString TfrmEnderecoPesquisa::countPanel() const
{
    return m_count->text();
}

QString TfrmEnderecoPesquisa::searchPanel() const
{
    return m_searched->text();
}

PagedListModel *TfrmEnderecoPesquisa::list() const
{
    return m_rows;
}

int TfrmEnderecoPesquisa::rowCount() const
{
    return m_rows->rowCount();
}

QVariantMap TfrmEnderecoPesquisa::row(int index) const
{
    QVariantMap street;
    // An index outside the loaded rows gives an empty map.
    if (index < 0 || index >= m_rows->rowCount())
        return street;
    for (const QString &field : streetFields)
        street.insert(field, m_rows->value(index, field));
    return street;
}

void TfrmEnderecoPesquisa::search()
{
    // Stored before opening, so sortBy can reopen this search even when the open fails.
    searchBase() = searchFor(m_module.dialect(), m_kind->currentText().trimmed(), m_text->text().trimmed());
    try {
        m_rows->open(*searchBase(), nameColumn);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    showResult();
    // Shows the kind and text as typed, untrimmed, even though the query trims both.
    m_searched->setText(m_kind->currentText() + " - " + m_text->text());
}

void TfrmEnderecoPesquisa::sortBy(int column)
{
    const std::optional<PagedListModel::Query> &base = searchBase();
    // Without any earlier search in the process, a header click does nothing.
    if (!base || column < 0 || column >= m_rows->columnCount())
        return;
    try {
        // If another window searched since this one, the filters differ and the stored search is
        // reopened at the clicked column.
        if (m_rows->isOpen() && sameSearch(m_rows->query(), *base))
            m_rows->sortBy(column);
        else
            m_rows->open(*base, column);
        // Reached only when the sort or open succeeded, so a failed sort keeps the previous mark.
        m_rows->markClicked(column);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    showResult();
}

void TfrmEnderecoPesquisa::showResult()
{
    // The total is the whole result; rowCount is only the rows loaded so far.
    m_count->setText(QStringLiteral("Qt. registro: ") + QString::number(m_rows->totalCount()));
    if (m_rows->rowCount() > 0)
        m_grid->selectRow(0);
}

void TfrmEnderecoPesquisa::ok()
{
    // With no current row, nothing is written, but the window still closes.
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // m_target is a guarded pointer and is null once the group is gone, so nothing is written.
    if (m_target && current >= 0 && current < m_rows->rowCount())
        m_target->takeSearchedStreet(row(current));
    ChildWindows::closeOwnWindow(this);
}
