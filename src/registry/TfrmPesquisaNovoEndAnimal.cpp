/*
 * Searches animals joined with their owners and breeds, and returns the chosen animal and its
 * owner to the opening window. search() turns the chosen kind and the typed text into a
 * PagedListModel query via searchFor() and opens it. A header click re-sorts the loaded rows, and
 * each result updates the count and selects the first row. "&OK", a double-click or Enter on the
 * grid calls ok(), which hands the owner and animal keys to the receiver set by setReceiver() and
 * closes the dialog.
 */
#include "registry/TfrmPesquisaNovoEndAnimal.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "registry/StreetRows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <optional>

namespace {

// The order here is the order of the "Selecione:" items, and kindCalled() maps a caption back to
// its kind.
enum class Kind { AnimalName, AnimalCode, OwnerName, OwnerCode, Microchip };

const QList<std::pair<QString, Kind>> &kinds()
{
    // Function-local static, so the list is built on the first call and shared after that.
    static const QList<std::pair<QString, Kind>> list{
        {QStringLiteral("Nome animal"), Kind::AnimalName},
        {QStringLiteral("Código animal"), Kind::AnimalCode},
        {QStringLiteral("Nome proprietário"), Kind::OwnerName},
        {QStringLiteral("Código proprietário"), Kind::OwnerCode},
        {QStringLiteral("Microchip"), Kind::Microchip},
    };
    return list;
}

// Shown both when a code is not a whole number and when the database rejects the query.
const QString searchFailed =
    QStringLiteral("Erro ao realizar a pesquisa, reveja os texto se esta digitado corretamente.");

// The third item of each column is an SQL expression over the search's aliases a, b and c;
// coalesce gives nulls an empty text, or 0 for the owner code.
QList<PagedListModel::Column> gridColumns()
{
    const auto text = [](const char *column) { return QStringLiteral("coalesce(%1, '')").arg(column); };
    return {
        {QStringLiteral("Cód. Animal"), "Id_Animal", "a.Id_Animal", {}, 8},
        {QStringLiteral("Animal"), "nome_Animal", text("a.Nome"), {}, 20},
        {QStringLiteral("Cód. Prop."), "Id_Proprietario", "coalesce(b.Id_Proprietario, 0)", {}, 8},
        {QStringLiteral("Proprietário"), "nome_Proprietario", text("b.Nome"), {}, 28},
        {QStringLiteral("Microchip"), "Num_Microchip", text("a.Num_Microchip"), {}, 20},
        {QStringLiteral("Raça"), "nome_raca", text("c.Nome"), {}, 14},
        {QStringLiteral("Sexo"), "Sexo", text("a.Sexo"), {}, 4},
        {QStringLiteral("Esterilizado"), "Esterilizado", text("a.Esterilizado"), {}, 4},
        {QStringLiteral("Cor"), "Cor", text("a.Cor"), {}, 12},
        {QStringLiteral("Sinais"), "Sinais", text("a.Sinais"), {}, 16},
        {QStringLiteral("Pedigree"), "Num_Pedigree", text("a.Num_Pedigree"), {}, 10},
        {QStringLiteral("CPF / CNPJ"), "Num_CPF_CNPJ", text("b.Num_CPF_CNPJ"), {}, 14},
        {QStringLiteral("RG"), "Num_CI", text("b.Num_CI"), {}, 12},
        {QStringLiteral("Tel. Residencial"), "Telefone_Residencial", text("b.Telefone_Residencial"), {}, 14},
        {QStringLiteral("Tel. Celular"), "Telefone_Celular", text("b.Telefone_Celular"), {}, 14},
        {QStringLiteral("Tel. Recado"), "Telefone_Recado", text("b.Telefone_Recado"), {}, 14},
    };
}

// Names and microchips match anywhere inside the value; the microchip is
// compared without its blanks. Nothing when a code is not a whole number.
std::optional<PagedListModel::Query> searchFor(const Dialect &dialect, std::optional<Kind> kind, const QString &typed)
{
    PagedListModel::Query q;
    q.select = QStringLiteral(
        "a.Id_Animal, c.Nome AS nome_raca, a.Nome AS nome_Animal, a.Sexo, a.Esterilizado, a.Num_Microchip, a.Cor, "
        "a.Sinais, a.Num_Pedigree, b.Id_Proprietario, b.Nome AS nome_Proprietario, b.Telefone_Residencial, "
        "b.Telefone_Celular, b.Telefone_Recado, b.Num_CPF_CNPJ, b.Num_CI");
    q.from = QStringLiteral("animal a LEFT JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario "
                            "LEFT JOIN raca c ON c.Id_Raca = a.Id_Raca");
    q.key = {QStringLiteral("a.Id_Animal")};
    // Each helper stores its own bound value in q.bound, so the query carries only the parameter
    // its WHERE clause names.
    const auto inside = [&](const QString &column, const QString &text) {
        // The leading "%" lets the match start anywhere in the column, not just at its beginning.
        q.bound = {{":text", "%" + Dialect::prefixPattern(text)}};
        return dialect.prefixMatch(column, ":text");
    };
    // Computed before the kind is known; it is only used by the two code kinds and by the validity
    // check below.
    const QVariant code = StreetRows::code(typed);
    const auto equalsCode = [&](const QString &column) {
        q.bound = {{":code", code}};
        return column + " = :code";
    };
    // With no kind chosen (the list starts at index -1), the query has no WHERE clause and lists
    // every animal.
    if (!kind)
        return q;
    // An invalid code, for example typed text "12A" under "Código animal", aborts the search
    // before any SQL runs.
    if ((*kind == Kind::AnimalCode || *kind == Kind::OwnerCode) && !code.isValid())
        return std::nullopt;
    QString chip = typed;
    switch (*kind) {
    case Kind::AnimalName: q.where = inside("a.Nome", typed); break;
    case Kind::AnimalCode: q.where = equalsCode("a.Id_Animal"); break;
    case Kind::OwnerName: q.where = inside("b.Nome", typed); break;
    case Kind::OwnerCode: q.where = equalsCode("a.Id_Proprietario"); break;
    // Example: "985 112 003" becomes "985112003" and is matched against the compact microchip
    // column.
    case Kind::Microchip: q.where = inside("a.Num_Microchip_Compacto", chip.remove(' ')); break;
    }
    return q;
}

std::optional<Kind> kindCalled(const QString &title)
{
    for (const auto &[caption, kind] : kinds()) {
        if (caption == title)
            return kind;
    }
    return std::nullopt;
}

} // namespace

TfrmPesquisaNovoEndAnimal::TfrmPesquisaNovoEndAnimal(TdtmPrincipal &module, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_module(module), m_kind(new QComboBox), m_text(UpperCaseEntry::create(100)), m_grid(new QTableView),
      m_rows(new PagedListModel(module.orva(), gridColumns(), this)), m_status(new QLabel)
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    setModal(true);
    for (const auto &[caption, kind] : kinds())
        m_kind->addItem(caption);
    // No kind is preselected, so a first "&Pesquisar" without a choice lists all animals.
    m_kind->setCurrentIndex(-1);
    m_kind->setMinimumContentsLength(18);

    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // Enter on the grid chooses the row instead of moving the focus on, which is what EnterAsTab
    // makes it do elsewhere.
    ReadOnlyGrid::onEnter(m_grid, [this] { ok(); });

    auto *searchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    auto *okButton = new QPushButton(QStringLiteral("&OK"));
    // Not auto-default, so Enter in the text box does not press "&Pesquisar" or "&OK" through the
    // dialog's default button.
    for (QPushButton *button : {searchButton, okButton})
        button->setAutoDefault(false);
    auto *statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_status, 1);

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("Selecione:"), m_kind);
    FieldRows::add(layout, 1, 0, QStringLiteral("Texto:"), m_text);
    layout->addWidget(searchButton, 0, 2);
    layout->addWidget(okButton, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);
    layout->addWidget(statusBar, 3, 0, 1, 3);
    resize(900, 440);

    EnterAsTab::install(this);
    connect(searchButton, &QPushButton::clicked, this, &TfrmPesquisaNovoEndAnimal::search);
    connect(okButton, &QPushButton::clicked, this, &TfrmPesquisaNovoEndAnimal::ok);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmPesquisaNovoEndAnimal::ok);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesquisaNovoEndAnimal::sortByTitle);
    // Errors that happen while the model loads later pages are shown here, because they do not
    // come back through search().
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void TfrmPesquisaNovoEndAnimal::setReceiver(QObject *opener, std::function<void(qint64, qint64)> receiver)
{
    m_opener = opener;
    m_receiver = std::move(receiver);
}

QString TfrmPesquisaNovoEndAnimal::statusText() const
{
    return m_status->text();
}

void TfrmPesquisaNovoEndAnimal::search()
{
    // The typed text is trimmed, so surrounding blanks do not end up in the pattern or break a
    // code.
    const auto query = searchFor(m_module.dialect(), kindCalled(m_kind->currentText()), m_text->text().trimmed());
    bool searched = query.has_value();
    if (searched) {
        try {
            // The second argument opens the query at its first row.
            m_rows->open(*query, 0);
        } catch (const DbError &) {
            searched = false;
        }
    }
    if (!searched) {
        // Cleared on failure so the grid never shows rows from an earlier search under the new
        // criteria.
        m_rows->clear();
        Messages::information(searchFailed);
    }
    showCount();
}

void TfrmPesquisaNovoEndAnimal::sortByTitle(int column)
{
    // Without rows there is nothing to order, so the database is not queried.
    if (m_rows->rowCount() == 0) {
        Messages::information(QStringLiteral("Não há registro a ser ordenado!"));
        return;
    }
    try {
        m_rows->sortBy(column);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    showCount();
}

void TfrmPesquisaNovoEndAnimal::showCount()
{
    // totalCount() is the whole match count, which can be larger than the rows loaded so far.
    m_status->setText(QStringLiteral("Registro(os) encontrados: ") + QString::number(m_rows->totalCount()));
    if (m_rows->rowCount() > 0)
        m_grid->selectRow(0);
}

void TfrmPesquisaNovoEndAnimal::ok()
{
    const QModelIndex current = m_grid->currentIndex();
    // The row must still exist in the model; an index left over after a reload is ignored.
    if (!current.isValid() || current.row() >= m_rows->rowCount())
        return;
    const QVariant owner = m_rows->value(current.row(), "Id_Proprietario");
    const QVariant animal = m_rows->value(current.row(), "Id_Animal");
    if (owner.isNull()) {
        // An address is kept for an animal of an owner: choose another row.
        Messages::error(QStringLiteral("Animal sem proprietário!"));
        return;
    }
    // m_opener is a QPointer, so if the opener was destroyed it reads null and nothing is called;
    // the dialog still closes.
    if (m_opener && m_receiver)
        m_receiver(owner.toLongLong(), animal.toLongLong());
    accept();
}
