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
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString byStreetCode = QStringLiteral("Núm lograd.");
const QString byStreetName = QStringLiteral("Logradouro");
const QString byNeighbourhoodCode = QStringLiteral("Núm. bairro");
const QString byNeighbourhoodName = QStringLiteral("Bairro");

struct GridColumn {
    const char *title;
    const char *field;
};
// Also the only fields a sort may name.
const GridColumn gridColumns[] = {
    {"Núm. lograd.", "num_logr"}, {"Seq. lograd.", "num_sequ_logr"}, {"Tipo lograd.", "tip_logr"},
    {"Lograd.", "nom_logr"},      {"Bairro", "nom_bair"},
};
constexpr int sequenceColumn = 1;

const QString streetSearch = QStringLiteral(
    "select distinct tip_bair, num_bair, nom_bair, NUM_LOGR, NUM_SEQU_LOGR, tip_logr, nom_logr "
    "from pesquisaLograd where tip_clss_bair in ('o','p') and ind_bair_cord = 'N' ");

// The last search without its ordering, for every search window of the process.
struct SearchBase {
    QString sql;
    StreetRows::Binds binds;
};
SearchBase &searchBase()
{
    static SearchBase base;
    return base;
}

} // namespace

TfrmEnderecoPesquisa::TfrmEnderecoPesquisa(TdtmPrincipal &module, AddressGroup *target, QWidget *parent)
    : QWidget(parent, Qt::Window), m_module(module), m_target(target), m_kind(new QComboBox),
      m_text(UpperCaseEntry::create(50)), m_search(new QPushButton(QStringLiteral("&Pesquisar"))),
      m_ok(new QPushButton(QStringLiteral("&OK"))), m_grid(new QTableView), m_model(new QStandardItemModel(this)),
      m_count(new QLabel), m_searched(new QLabel)
{
    setWindowTitle(QStringLiteral("Pesquisa endereço."));
    setAttribute(Qt::WA_DeleteOnClose);
    m_kind->setEditable(true);
    m_search->setAutoDefault(true);
    m_ok->setAutoDefault(true);
    m_kind->addItems({byStreetCode, byStreetName, byNeighbourhoodCode, byNeighbourhoodName});
    m_kind->setCurrentText(byStreetName);
    m_kind->setMinimumContentsLength(14);

    QStringList titles;
    for (const GridColumn &c : gridColumns)
        titles << QString::fromUtf8(c.title);
    m_model->setHorizontalHeaderLabels(titles);
    ReadOnlyGrid::setUp(m_grid, m_model);
    m_grid->setColumnHidden(sequenceColumn, true);
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(2, 90);
    m_grid->setColumnWidth(3, 220);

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
    m_grid->installEventFilter(this);
    connect(m_search, &QPushButton::clicked, this, &TfrmEnderecoPesquisa::search);
    connect(m_ok, &QPushButton::clicked, this, &TfrmEnderecoPesquisa::ok);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmEnderecoPesquisa::sortBy);
}

TfrmEnderecoPesquisa::~TfrmEnderecoPesquisa() = default;

TfrmEnderecoPesquisa *TfrmEnderecoPesquisa::open(AddressGroup &target, const QString &kind, const QString &text,
                                                 bool search, bool asDialog)
{
    auto *window = new TfrmEnderecoPesquisa(target.module(), &target);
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

void TfrmEnderecoPesquisa::search()
{
    const QString kind = m_kind->currentText().trimmed();
    const QString typed = m_text->text().trimmed();
    const Dialect &dialect = m_module.dialect();
    QString sql = streetSearch;
    StreetRows::Binds binds;
    if (kind == byStreetCode || kind == byNeighbourhoodCode) {
        const QVariant code = StreetRows::code(typed);
        const QString column = kind == byStreetCode ? "num_logr" : "num_bair";
        // A code with anything but digits finds nothing.
        sql += code.isValid() ? "and " + column + " = :text " : QStringLiteral("and 1 = 0 ");
        if (code.isValid())
            binds.append({QStringLiteral(":text"), code});
    } else if (kind == byStreetName || kind == byNeighbourhoodName) {
        sql += "and " + dialect.prefixMatch(kind == byStreetName ? "nom_logr" : "nom_bair", ":text") + " ";
        binds.append({QStringLiteral(":text"), QVariant(Dialect::prefixPattern(typed))});
    }
    searchBase() = {sql, binds};
    load(sql + " order by nom_logr, num_logr, num_sequ_logr, num_bair", binds);
    m_searched->setText(m_kind->currentText() + " - " + m_text->text());
}

void TfrmEnderecoPesquisa::sortBy(int column)
{
    const SearchBase &base = searchBase();
    if (base.sql.isEmpty() || column < 0 || column >= int(std::size(gridColumns)))
        return;
    load(base.sql + " order by " + QString::fromLatin1(gridColumns[column].field)
             + ", num_logr, num_sequ_logr, num_bair",
         base.binds);
    if (column == 0)
        return;
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, palette().color(QPalette::Window), Qt::BackgroundRole);
    m_model->setHeaderData(column, Qt::Horizontal, palette().color(QPalette::ToolTipBase), Qt::BackgroundRole);
}

void TfrmEnderecoPesquisa::load(const QString &sql, const StreetRows::Binds &binds)
{
    QList<QVariantMap> rows;
    try {
        rows = StreetRows::fetch(m_module.padrao(), sql, binds);
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_rows = rows;
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariantMap &r : rows) {
        QList<QStandardItem *> items;
        for (const GridColumn &c : gridColumns)
            items << new QStandardItem(r.value(QString::fromLatin1(c.field)).toString());
        m_model->appendRow(items);
    }
    if (!rows.isEmpty())
        m_grid->selectRow(0);
    m_count->setText(QStringLiteral("Qt. registro: ") + QString::number(rows.size()));
}

void TfrmEnderecoPesquisa::ok()
{
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (m_target && current >= 0 && current < m_rows.size())
        m_target->takeSearchedStreet(m_rows[current]);
    ChildWindows::closeOwnWindow(this);
}

bool TfrmEnderecoPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
