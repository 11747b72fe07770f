/*
 * Lets a user grant owners extra bookings and withdraw those grants, over a paged list of the
 * grants not withdrawn joined to owner names. Selecting a list row puts that row's owner code in
 * the form and calls showOwner. showOwner looks the owner up through BookingGrants::summary and
 * fills name, tax number, information text and granted total. Include and withdraw check the form,
 * ask for confirmation, call BookingGrants and then rerun listGrants, which reselects the first
 * row of the owner whose code is in the form. Fields refused by a check are painted yellow until
 * an edit loses focus while they hold text.
 */
#include "scheduling/BookingGrantsTab.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/BookingGrants.h"
#include "scheduling/TfrmPesquisa.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"
#include "widgets/UserAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Set by refuse on the field at fault and removed by eventFilter.
const QString markedStyle = QStringLiteral("background-color: yellow;");

// Within one owner the newest grant comes first: its rank among the owner's
// grants that count, newest 0, orders the list in place of a descending time.
const QString newestFirst = QStringLiteral(
    "(SELECT count(*) FROM Agendamento_especial n WHERE n.Id_Proprietario = a.Id_Proprietario "
    "AND n.Ind_Registro_Excluido = 'FALSE' AND (n.Inserido_Em > a.Inserido_Em "
    "OR (n.Inserido_Em = a.Inserido_Em AND n.Id_Agendamento_Especial > a.Id_Agendamento_Especial)))");

// Numeric entry of at most `length` characters. The pattern \d* accepts empty text, so an empty
// field passes the validator and callers must check emptiness themselves. The validator is
// parented to the edit and is deleted with it.
QLineEdit *digitsEdit(int length)
{
    auto *edit = new QLineEdit;
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    edit->setMaxLength(length);
    return edit;
}

} // namespace

BookingGrantsTab::BookingGrantsTab(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_code(digitsEdit(9)), m_name(new QLineEdit),
      m_taxNumber(new QLineEdit), m_quantity(digitsEdit(3)), m_total(new QLineEdit),
      m_information(new QPlainTextEdit), m_grid(new QTableView)
{
    const Dialect &dialect = module.dialect();
    // Only the date column has a formatter. It reads the stored value through the module's
    // dialect, which it reaches by pointer, and shows it as dd/MM/yyyy HH:mm:ss.
    m_grants = new PagedListModel(
        module.orva(),
        {{"Código do proprietário", "proprietario", "a.Id_Proprietario", {}, 10},
         {"Proprietário", "nome", {}, {}, 40},
         {"Qt. acrecido", "quantidade", {}, {}, 6},
         {"Data da inserção", "inserido_em", {},
          [d = &dialect](const PagedListModel &m, int row) {
              return d->readDateTime(m.value(row, "inserido_em")).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
          },
          19}},
        this);
    UpperCaseEntry::apply(m_name, 50);
    m_taxNumber->setMaxLength(15);
    // The total is filled by showOwner and is never typed by the user.
    m_total->setReadOnly(true);
    m_information->setReadOnly(true);
    m_information->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *ownerBox = new QGroupBox(QStringLiteral("Proprietário "));
    auto *fields = new QGridLayout(ownerBox);
    FieldRows::add(fields, 0, 0, QStringLiteral("Código: "), m_code);
    FieldRows::add(fields, 1, 0, QStringLiteral("Nome:"), m_name);
    FieldRows::add(fields, 2, 0, QStringLiteral("CPF/CNPJ:"), m_taxNumber);
    FieldRows::add(fields, 3, 0, QStringLiteral("Qt. agend.:"), m_quantity);
    FieldRows::add(fields, 4, 0, QStringLiteral("Total acrecido:"), m_total);
    // Each caption is paired with the member slot it triggers. The array order is the button order
    // from left to right, and each & marks a keyboard mnemonic.
    const std::pair<QString, void (BookingGrantsTab::*)()> actions[] = {
        {QStringLiteral("&Pesquisar proprietário"), &BookingGrantsTab::searchOwner},
        {QStringLiteral("&Incluir"), &BookingGrantsTab::include},
        {QStringLiteral("&Excluir"), &BookingGrantsTab::withdraw},
        {QStringLiteral("&Limpar"), &BookingGrantsTab::clear},
    };
    auto *buttons = new QHBoxLayout;
    for (const auto &[caption, action] : actions) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    fields->addLayout(buttons, 5, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *informationBox = new QGroupBox(QStringLiteral("Informações adicionais:"));
    (new QVBoxLayout(informationBox))->addWidget(m_information);

    auto *top = new QHBoxLayout;
    top->addWidget(ownerBox, 1);
    top->addWidget(informationBox, 1);
    ReadOnlyGrid::setUp(m_grid, m_grants);
    m_grants->sizeColumns(m_grid);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // Only the four editable fields can be marked by refuse, so only they need the focus-out
    // filter. The read-only total is left out.
    for (QLineEdit *field : {m_code, m_name, m_taxNumber, m_quantity})
        field->installEventFilter(this);
    // Moving the current row loads that row's owner into the form. The list is filled at the end
    // of construction, so the grid starts populated.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { selectGrant(current.row()); });
    listGrants();
}

// Reopens the list from its first page, then makes current the first loaded row whose owner equals
// the code in the form. Through currentRowChanged, that reloads the owner. An empty code selects
// nothing.
void BookingGrantsTab::listGrants()
{
    PagedListModel::Query q;
    q.select = "a.Id_Agendamento_Especial AS chave, a.Id_Proprietario AS proprietario, p.Nome AS nome, "
               "a.Qt_Agendamento_Reservado AS quantidade, a.Inserido_Em AS inserido_em";
    q.from = "Agendamento_especial a LEFT JOIN proprietario p ON p.Id_Proprietario = a.Id_Proprietario";
    q.where = "a.Ind_Registro_Excluido = 'FALSE'";
    q.key = {newestFirst, "a.Id_Agendamento_Especial"};
    UserAction::run([&] { m_grants->open(q, 0); });
    // Column resizing is skipped for an empty list, so the widths set by sizeColumns stay.
    if (m_grants->rowCount() > 0)
        m_grid->resizeColumnsToContents();
    for (int row = 0; row < m_grants->rowCount(); ++row) {
        if (!m_code->text().isEmpty() && m_grants->value(row, "proprietario").toString() == m_code->text())
            return m_grid->setCurrentIndex(m_grants->index(row, 0));
    }
}

// Rows without an owner value are ignored. Name, tax number, quantity and total are cleared before
// showOwner, so the lookup goes by code alone and no value of the previous owner lingers. The
// information text stays until a single matching owner replaces it.
void BookingGrantsTab::selectGrant(int row)
{
    const QVariant owner = m_grants->value(row, "proprietario");
    if (owner.isNull())
        return;
    m_code->setText(owner.toString());
    for (QLineEdit *field : {m_name, m_taxNumber, m_quantity, m_total})
        field->clear();
    showOwner();
}

// Runs the search dialog modally and then takes whatever TfrmPesquisa::lastChoice holds as the
// code. Name and tax number are cleared so that showOwner looks up by that code.
void BookingGrantsTab::searchOwner()
{
    TfrmPesquisa search(m_module, this);
    search.exec();
    m_code->setText(QString::number(TfrmPesquisa::lastChoice().id));
    m_name->clear();
    m_taxNumber->clear();
    showOwner();
}

// Looks the owner up by code and upper-cased name. Only a single match overwrites code, name, tax
// number and information. The granted total is refreshed from BookingGrants::standing whenever a
// code is present, even when no single owner matched.
void BookingGrantsTab::showOwner()
{
    UserAction::run([this] {
        BookingGrants::Owner owner;
        const QStringList lines =
            BookingGrants::summary(m_module, m_code->text(), m_name->text().toUpper(), &owner);
        if (owner.id) {
            m_code->setText(QString::number(owner.id));
            m_name->setText(owner.name);
            m_taxNumber->setText(owner.taxNumber);
            m_information->setPlainText(lines.join('\n'));
        }
        if (!m_code->text().isEmpty())
            m_total->setText(QString::number(BookingGrants::standing(m_module, m_code->text().toLongLong()).granted));
    });
}

// Marks the field yellow, gives it focus and tells the user why. The mark stays until eventFilter
// sees a focus-out while the field holds text.
void BookingGrantsTab::refuse(QLineEdit *field, const QString &message)
{
    field->setStyleSheet(markedStyle);
    field->setFocus();
    Messages::information(message);
}

// Checks run in form order and stop at the first failure, so only one field is marked at a time.
// The quantity check also covers empty text, since toInt gives 0 for it. The list is refreshed
// only when the grant succeeded.
void BookingGrantsTab::include()
{
    if (m_code->text().isEmpty())
        return refuse(m_code, QStringLiteral("Código do proprietário não informado. Por favor, realize uma nova pesquisa."));
    if (m_name->text().isEmpty())
        return refuse(m_name, QStringLiteral("Falta informa o nome do proprietário."));
    if (m_taxNumber->text().isEmpty())
        return refuse(m_taxNumber, QStringLiteral("Falta informa o nçumero do CPF/CNPJ."));
    if (m_quantity->text().toInt() <= 0)
        return refuse(m_quantity, QStringLiteral("Falta informar a quantidade."));
    bool known = false;
    // When the existence check fails inside UserAction::run, the action ends here.
    if (!UserAction::run([&] { known = BookingGrants::ownerExists(m_module, m_code->text().toLongLong()); }))
        return;
    if (!known)
        return refuse(m_code, BookingGrants::notFoundMessage);
    if (!Messages::confirm("Você está preste a inserir " + m_quantity->text() + " vagas para " + m_name->text()
                           + " deseja continuar?"))
        return;
    if (UserAction::run([this] {
            BookingGrants::grant(m_module, m_code->text().toLongLong(), m_quantity->text().toLongLong());
        }))
        listGrants();
}

// Works on the grid's current row; with no current row, row is -1 and nothing happens. A refusal
// from withdrawalRefusal, computed from the row's quantity and the owner's present standing, is
// shown before any confirmation. That way the user is never asked to confirm a withdrawal that
// cannot go.
void BookingGrantsTab::withdraw()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    const qint64 key = m_grants->value(row, "chave").toLongLong();
    const qint64 owner = m_grants->value(row, "proprietario").toLongLong();
    QString refusal;
    if (!UserAction::run([&] {
            refusal = BookingGrants::withdrawalRefusal(m_grants->value(row, "quantidade").toLongLong(),
                                                           BookingGrants::standing(m_module, owner));
        }))
        return;
    if (!refusal.isEmpty())
        return Messages::information(refusal);
    if (!Messages::confirm(QStringLiteral("Deseja realmente excluir o registro?")))
        return;
    // BookingGrants::withdraw checks again, because the standing can change between the pre-check
    // and the confirmation. A refusal is shown as information; a concurrent change or a lost
    // connection is shown as an error with its own message. Any other DbError gives a generic
    // error, and the specific handlers must stay above it.
    try {
        BookingGrants::withdraw(m_module, key);
    } catch (const RefusedError &e) {
        Messages::information(e.message());
    } catch (const ConcurrentChangeError &e) {
        Messages::error(e.message());
    } catch (const ConnectionLostError &e) {
        Messages::error(e.message());
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao tentar excluir o registro."));
    }
    // The list is reloaded whatever the outcome, which drops a grant withdrawn here or elsewhere.
    listGrants();
}

// The list is refreshed before the fields are cleared. listGrants may reselect the owner still in
// the code field and refill the form; clearing afterwards leaves the form empty.
void BookingGrantsTab::clear()
{
    listGrants();
    for (QLineEdit *field : {m_code, m_name, m_taxNumber, m_quantity, m_total})
        field->clear();
    m_information->clear();
}

// Leaving any of the four edits gives every filled one back its colour.
bool BookingGrantsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Any focus-out of a watched edit unmarks every filled field, not only the edit that lost
    // focus.
    if (event->type() == QEvent::FocusOut) {
        for (QLineEdit *field : {m_code, m_name, m_taxNumber, m_quantity}) {
            if (!field->text().isEmpty())
                field->setStyleSheet({});
        }
    }
    // The event is never consumed here, so the edit still receives its focus-out.
    return QWidget::eventFilter(watched, event);
}
