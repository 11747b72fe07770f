/*
 * A search window for owners and their animals. The user picks one of eight kinds of field and
 * types text; locate then builds a query with searchFor and opens it in a PagedListModel shown in
 * a read-only grid. The opener registers a receiver with setReceiver. confirm passes it the
 * current row's owner and animal codes and closes the window unless the receiver returns false. A
 * microchip search also reports the first row's animal to the pending-animal receiver, and
 * printable keys, Return or Enter pressed in the grid also confirm.
 */
#include "registry/TfrmConsultaProprietario.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "registry/TaxNumber.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

namespace {

// Kept in the same order as kinds(), whose position is the combo box index that locate reads.
enum class Kind { OwnerCode, OwnerName, TaxNumber, IdentityCard, Street, AnimalCode, AnimalName, Microchip };

struct KindItem {
    QString title;
    Kind kind;
};

const QList<KindItem> &kinds()
{
    static const QList<KindItem> list{
        {QStringLiteral("Código prop."), Kind::OwnerCode},   {QStringLiteral("Nome prop."), Kind::OwnerName},
        {QStringLiteral("CPF / CNPJ"), Kind::TaxNumber},     {QStringLiteral("C. Identidade"), Kind::IdentityCard},
        {QStringLiteral("Logradouro"), Kind::Street},        {QStringLiteral("Cód. Animal"), Kind::AnimalCode},
        {QStringLiteral("Nome Animal"), Kind::AnimalName},   {QStringLiteral("Microchip"), Kind::Microchip},
    };
    return list;
}

// The animal's name is aliased nome_animal so it does not clash with the owner's Nome.
const QString selectList = QStringLiteral(
    "b.Id_Proprietario, b.Nome, b.Telefone_Residencial, b.Telefone_Celular, b.Telefone_Recado, "
    "b.Num_CPF_CNPJ, b.Num_CI, a.Id_Animal, a.Nome AS nome_animal, a.Num_Microchip, c.Id_Endereco, "
    "c.TIP_LOGR, c.NOM_LOGR, c.NUM_IMOV_LOGR, c.DES_CMPL_ENDR, c.NOM_BAIR");

// Owners with their address row, each with every animal or none.
const QString ownerJoins = QStringLiteral(
    "proprietario b JOIN endereco c ON c.Id_Endereco = b.Id_Endereco "
    "LEFT JOIN animal a ON a.Id_Proprietario = b.Id_Proprietario");
// Animals with their owner and the owner's address, if any.
const QString animalJoins = QStringLiteral(
    "animal a JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario "
    "LEFT JOIN endereco c ON c.Id_Endereco = b.Id_Endereco");

QString text(const PagedListModel &rows, int row, const QString &field)
{
    return RecordSetModel::display(rows.value(row, field));
}

QList<PagedListModel::Column> gridColumns()
{
    // The CPF/CNPJ column has no sort expression. The address column has neither a field nor a
    // sort expression and is built from four address fields.
    return {
        {QStringLiteral("Cód. Prop."), "Id_Proprietario", "b.Id_Proprietario", {}, 8},
        {QStringLiteral("Proprietario"), "Nome", "coalesce(b.Nome, '')", {}, 30},
        {QStringLiteral("Cód. Animal"), "Id_Animal", "coalesce(a.Id_Animal, 0)", {}, 8},
        {QStringLiteral("Animal"), "nome_animal", "coalesce(a.Nome, '')", {}, 20},
        {QStringLiteral("Microchip"), "Num_Microchip", "coalesce(a.Num_Microchip, '')", {}, 20},
        {QStringLiteral("Tel. Residencial"), "Telefone_Residencial", "coalesce(b.Telefone_Residencial, '')", {}, 15},
        {QStringLiteral("Tel. Celular"), "Telefone_Celular", "coalesce(b.Telefone_Celular, '')", {}, 15},
        {QStringLiteral("Tel. Recado"), "Telefone_Recado", "coalesce(b.Telefone_Recado, '')", {}, 15},
        {QStringLiteral("CPF/CNPJ"), "Num_CPF_CNPJ", {}, {}, 15},
        {QStringLiteral("Carteira IdentidadeI."), "Num_CI", "coalesce(b.Num_CI, '')", {}, 15},
        {QStringLiteral("Endereco prop.:"), {}, {},
         [](const PagedListModel &rows, int row) {
             // Two blanks set the complement apart from the house number; null parts go through
             // display.
             return text(rows, row, "TIP_LOGR") + " " + text(rows, row, "NOM_LOGR") + " "
                    + text(rows, row, "NUM_IMOV_LOGR") + "  " + text(rows, row, "DES_CMPL_ENDR");
         },
         50},
    };
}

// The search for one kind and typed text, or no condition at all when the
// text cannot match (a code with letters).
PagedListModel::Query searchFor(const Dialect &dialect, Kind kind, const QString &typed)
{
    PagedListModel::Query q;
    q.select = selectList;
    // Owner searches start from owners, so an owner without animals appears once with empty animal
    // columns. The other kinds start from animals, so only owners with an animal appear.
    const bool byOwner = kind == Kind::OwnerCode || kind == Kind::OwnerName || kind == Kind::TaxNumber;
    q.from = byOwner ? ownerJoins : animalJoins;
    // Owner and animal code identify a row; an owner with no animal counts as animal 0.
    q.key = {"b.Id_Proprietario", "coalesce(a.Id_Animal, 0)"};
    // Only owners whose Status_Registro is ATIVO are ever listed.
    q.bound = {{":active", QStringLiteral("ATIVO")}};
    auto prefix = [&](const QString &column, const QString &value) {
        // Only one of these lambdas runs per search, so at most one :text or :code is bound.
        q.bound.append({":text", Dialect::prefixPattern(value)});
        return dialect.prefixMatch(column, ":text");
    };
    auto code = [&](const QString &column) {
        bool isNumber = false;
        const qint64 value = typed.trimmed().toLongLong(&isNumber);
        // A code that is not a number matches nothing through 1 = 0 rather than failing the query.
        if (!isNumber)
            return QStringLiteral("1 = 0");
        q.bound.append({":code", value});
        return column + " = :code";
    };
    QString condition;
    switch (kind) {
    case Kind::OwnerCode: condition = code("b.Id_Proprietario"); break;
    case Kind::OwnerName: condition = prefix("b.Nome", typed); break;
    // The CPF/CNPJ is matched in its stored form, so "123.456" searches for "123456".
    case Kind::TaxNumber: condition = prefix("b.Num_CPF_CNPJ", TaxNumber::storedForm(typed)); break;
    case Kind::IdentityCard: condition = prefix("b.Num_CI", typed); break;
    case Kind::Street: condition = prefix("c.NOM_LOGR", typed); break;
    case Kind::AnimalCode: condition = code("a.Id_Animal"); break;
    case Kind::AnimalName: condition = prefix("a.Nome", typed); break;
    case Kind::Microchip: {
        // Matches anywhere in the number kept without blanks. The animals are
        // found by that column alone first: joined to their owners only then,
        // a city's registry is read once instead of once per owner.
        QString chip = typed;
        // Blanks typed in the chip number are removed, so "985 112" searches for "985112".
        chip.remove(' ');
        q.bound.append({":text", "%" + Dialect::prefixPattern(chip)});
        condition = "a.Id_Animal IN (SELECT Id_Animal FROM animal WHERE "
                    + dialect.prefixMatch("Num_Microchip_Compacto", ":text") + ")";
        break;
    }
    }
    q.where = "b.Status_Registro = :active AND " + condition;
    return q;
}

}

TfrmConsultaProprietario::TfrmConsultaProprietario(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_field(new QComboBox), m_text(new QLineEdit), m_grid(new QTableView),
      m_rows(new PagedListModel(module.orva(), gridColumns(), this)), m_status(new QLabel)
{
    setWindowTitle(QStringLiteral("Consulta proprietário."));
    for (const KindItem &item : kinds())
        m_field->addItem(item.title);
    // Index 8, an empty item past the eight kinds, starts with nothing selected, so locate refuses
    // until a real kind is chosen.
    m_field->addItem(QString());
    m_field->setCurrentIndex(-1);
    UpperCaseEntry::apply(m_text, 100);
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // The filter lets keys typed in the grid confirm the row; see eventFilter.
    m_grid->installEventFilter(this);

    auto *locateButton = new QPushButton(QStringLiteral("&Localizar"));
    auto *okButton = new QPushButton(QStringLiteral("&OK"));
    auto *statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_status, 1);

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selecione:"), m_field);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(locateButton, 1, 2);
    layout->addWidget(okButton, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_grid, 2, 0, 1, 4);
    layout->addWidget(statusBar, 3, 0, 1, 4);
    resize(1000, 460);

    connect(locateButton, &QPushButton::clicked, this, &TfrmConsultaProprietario::locate);
    connect(okButton, &QPushButton::clicked, this, &TfrmConsultaProprietario::confirm);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmConsultaProprietario::confirm);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsultaProprietario::sortByTitle);
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void TfrmConsultaProprietario::setReceiver(QObject *opener, std::function<bool(qint64, qint64)> receiver)
{
    // confirm and the microchip report skip their receivers while no opener is set.
    m_receiver = std::move(receiver);
    m_opener = opener;
}

void TfrmConsultaProprietario::setPendingAnimalReceiver(std::function<void(qint64)> receiver)
{
    m_pendingAnimalReceiver = std::move(receiver);
}

QString TfrmConsultaProprietario::statusText() const
{
    return m_status->text();
}

void TfrmConsultaProprietario::locate()
{
    const int kind = m_field->currentIndex();
    // Index -1 (nothing chosen) and 8 (the empty item) fail here, as does blank text.
    if (kind < 0 || kind >= kinds().size() || m_text->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Falta selecionar o campo ou o texto para a pesquisa. "));
        return;
    }
    try {
        // Opens sorted by column 0, the owner code.
        m_rows->open(searchFor(m_module.dialect(), kinds().at(kind).kind, m_text->text()), 0);
        if (kinds().at(kind).kind == Kind::Microchip && m_pendingAnimalReceiver && m_opener) {
            // The first row's animal goes to the pending receiver, or 0 when no owner was found.
            const bool ownerFound = m_rows->rowCount() > 0 && !m_rows->value(0, "Id_Proprietario").isNull();
            m_pendingAnimalReceiver(ownerFound ? m_rows->value(0, "Id_Animal").toLongLong() : 0);
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    m_status->setText(QString::number(m_rows->totalCount()) + " registros encontrado.");
    // The first row becomes current so that OK or a key press confirms it without a click.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmConsultaProprietario::sortByTitle(int column)
{
    try {
        // Only a successful reorder that leaves rows moves the cursor back to the first row.
        if (m_rows->sortBy(column) && m_rows->rowCount() > 0)
            m_grid->setCurrentIndex(m_rows->index(0, 0));
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmConsultaProprietario::confirm()
{
    const int row = m_grid->currentIndex().row();
    const QVariant owner = m_rows->value(row, "Id_Proprietario");
    // A null owner code shows the message and then still closes the window.
    if (owner.isNull()) {
        Messages::information(QStringLiteral("Nenhum registro localizado!"));
    } else if (m_receiver && m_opener) {
        // A receiver that returns false keeps this window open. An owner without an animal sends
        // animal 0, since a null value converts to 0.
        if (!m_receiver(owner.toLongLong(), m_rows->value(row, "Id_Animal").toLongLong()))
            return;
    }
    ChildWindows::closeOwnWindow(this);
}

bool TfrmConsultaProprietario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys with printable text, Return or Enter confirm. Arrows and other navigation keys
        // carry no text and reach the grid.
        if (!key->text().isEmpty() && (key->text().at(0).isPrint() || key->key() == Qt::Key_Return
                                       || key->key() == Qt::Key_Enter)) {
            confirm();
            // Returning true consumes the key so the grid does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
