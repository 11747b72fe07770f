/*
 * The owner tab's methods share one guard and one set of state: most actions first return when
 * pendingChange() reports an unsaved owner, and they all work on the record sets m_owners and
 * m_address. loadOwner reopens m_owners on one active key, while move() either steps through
 * whatever set is open or, when m_browsingAll is set, runs one keyed single-row query per step and
 * records m_hasPrior and m_hasNext for updateActions. postOwner runs OwnerChecks::typed on the
 * typed values, then saveOwner repeats the registry checks inside the write's transaction, writes
 * through OwnerWriter::save and reloads the saved key. m_passwordAsked decides whether the typed
 * password is checked and sent with the web account.
 */
#include "registry/TfrmPropAnimal.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalTab.h"
#include "registry/OwnerWriter.h"
#include "registry/TaxNumber.h"
#include "registry/TfrmConsultaProprietario.h"
#include "reports/ReportOpener.h"
#include "widgets/ChildWindows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The owner tab's actions: loading, "Novo", "Alterar", the checks and the
// save, "Cancelar", "Excluir", the walk through the owners, search and print.

namespace {

const QString success = QStringLiteral("Operação realizada com sucesso!");

} // namespace

// A new owner whose name is already registered may be that owner.
void TfrmPropAnimal::nameLeft()
{
    // Only a new owner with a non-blank name is looked up; editing an existing owner never asks.
    const QString name = m_name->text().trimmed();
    if (m_owners->state() != RecordSet::State::Inserting || name.isEmpty())
        return;
    try {
        // With ORDER BY and LIMIT 1, only the lowest-keyed owner with exactly this name is
        // offered.
        Statement same(m_module.orva(),
                       "SELECT a.Id_Proprietario, a.Nome, a.Telefone_Residencial, a.Telefone_Celular, "
                       "a.Telefone_Recado, b.TIP_LOGR, b.NOM_LOGR, b.NUM_IMOV_LOGR, b.DES_CMPL_ENDR "
                       "FROM proprietario a LEFT JOIN endereco b ON (a.Id_Endereco = b.Id_Endereco) "
                       "WHERE a.Nome = :name ORDER BY a.Id_Proprietario LIMIT 1");
        same.bind(":name", name).exec();
        if (!same.next())
            return;
        // Address columns from the LEFT JOIN can be null when the owner has no address row; they
        // then show as empty text.
        auto text = [&same](int i) { return same.value(i).toString().trimmed(); };
        const qint64 found = same.value(0).toLongLong();
        const QString question =
            QString("Um Proprietário com o mesmo nome foi localizado. Click em \"SIM\" se o proprietário for o mesmo "
                    "ou \"NÂO\" caso não seja.\rNome: %1\rTelefones: %2 / %3 / %4\rEndereço: %5:%6,%7 %8")
                .arg(text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8));
        // The statement is finished before the modal question and before cancelOwner and loadOwner
        // run their own queries.
        same.finish();
        if (!Messages::confirm(question))
            return;
        // cancelOwner must come first: loadOwner refuses while pendingChange() holds, so the new
        // row is dropped before the found owner is loaded.
        cancelOwner();
        loadOwner(found);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// A taxpayer number already registered brings that owner instead.
void TfrmPropAnimal::taxNumberLeft()
{
    if (!m_owners->isEditing())
        return;
    // A number whose stored form is empty is not looked up.
    const QString stored = TaxNumber::storedForm(m_taxNumber->text());
    if (stored.isEmpty())
        return;
    try {
        // While editing, the owner's own key is excluded so its unchanged number does not match
        // itself; while inserting, a null key lets any owner match.
        const QVariant except = m_owners->state() == RecordSet::State::Editing ? m_owners->key() : QVariant();
        const qint64 found = OwnerChecks::ownerWithTaxNumber(m_module.orva(), stored, except);
        // Zero means no other owner has this number.
        if (!found)
            return;
        Messages::information(QStringLiteral("Usuário já cadastrado!"));
        cancelOwner();
        loadOwner(found);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmPropAnimal::loadOwner(qint64 ownerId, qint64 animalId)
{
    // The animal tab's unsaved edit blocks loading as well, since loading replaces the owner that
    // tab works on.
    if (pendingChange() || m_animalTab->isEditing()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "proprietário antes de prosseguir!"));
        return false;
    }
    // The animal is only remembered here, not selected.
    m_pendingAnimalId = animalId;
    // Loading one owner ends the key walk, so move() goes back to stepping through the open set.
    m_browsingAll = false;
    try {
        // An inactive or unknown key opens an empty set, and the method still returns true.
        m_owners->open("SELECT * FROM proprietario WHERE Id_Proprietario = :key AND Status_Registro = 'ATIVO'",
                       {{":key", ownerId}});
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

void TfrmPropAnimal::appendOwner()
{
    if (pendingChange())
        return;
    m_browsingAll = false;
    try {
        // The always-false condition opens an empty set with the table's columns, so append() has
        // a row shape without reading any owner.
        m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
        m_address->openEmpty();
        m_addressGroup->showAllNeighbourhoods();
        m_address->append();
        // The new address row is appended before the owner row and marked as given.
        m_address->setValue("Ind_Endereco_Informado", "SIM");
        m_owners->append();
        m_owners->setValue("Tipo_Pessoa", QStringLiteral("FÍSICA"));
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    // These account controls are cleared here, and the password will be asked for the new owner.
    m_taxNumber->clear();
    m_login->clear();
    m_password->clear();
    setPasswordAsked(true);
    setAccountEditable(true);
    m_ownerStatus->clear();
    m_unit->setFocus();
}

void TfrmPropAnimal::editOwner()
{
    // Editing needs a loaded owner; an empty set has a null key.
    if (pendingChange() || m_owners->key().isNull())
        return;
    try {
        Statement digest(m_module.orva(), "SELECT senha_crip FROM usuario WHERE Id_proprietario = :owner "
                                          "AND Status_Registro = 'ATIVO' AND Id_Unidade_Trabalho = 15");
        // A non-blank stored digest means the owner already has a password, so
        // setPasswordAsked(false) below leaves it unasked.
        const bool hasPassword = !digest.bind(":owner", m_owners->key()).scalar().toString().trimmed().isEmpty();
        m_owners->edit();
        // An owner without an address row gets a new one, so the address group always has a row in
        // edit.
        if (m_address->currentIndex() >= 0)
            m_address->edit();
        else
            m_address->append();
        setPasswordAsked(!hasPassword);
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    setAccountEditable(true);
}

bool TfrmPropAnimal::postOwner()
{
    if (!pendingChange())
        return false;
    // Marks left by an earlier failed attempt are cleared before checking again.
    clearMarks();
    const OwnerEntry entry{m_personType->currentText(), m_password->text(), m_passwordAsked};
    if (const auto failure = OwnerChecks::typed(*m_owners, *m_address, entry)) {
        failWith(*failure);
        return false;
    }
    return saveOwner();
}

bool TfrmPropAnimal::saveOwner()
{
    // Taken before the write, because the reload afterwards replaces the row whose state this
    // reads; it picks the messages below.
    const bool inserting = m_owners->state() == RecordSet::State::Inserting;
    // The password is sent only when it was asked for; otherwise an empty string goes to the
    // writer.
    WebAccount account{TaxNumber::storedForm(m_owners->value("Num_CPF_CNPJ").toString()),
                       m_passwordAsked ? m_password->text() : QString(), m_blockWeb->isChecked(), false};
    const QVariant key = inserting ? QVariant() : m_owners->key();
    // The number and e-mail checks run before the question about the web
    // block, and again under the locks of the write.
    const auto registryRefuses = [&](Transaction &tx) {
        const auto failure = OwnerChecks::registry(tx, *m_owners, key);
        if (failure) {
            tx.rollback();
            failWith(*failure);
        }
        return failure.has_value();
    };
    try {
        // This transaction runs only the checks and is never committed; it ends with the if, so no
        // lock is held while the web-block question below waits for the user.
        if (Transaction checks(m_module); registryRefuses(checks))
            return false;
        if (!inserting && OwnerWriter::accountBlock(m_module, key) == QStringLiteral("WEB"))
            account.keepWebBlock =
                Messages::confirm(QStringLiteral("Este tutor está bloqueado pelo sistema web deseja manter este bloqueio?"));
        // The checks run again under the write's own transaction, since another workstation may
        // have saved the same number or e-mail in the meantime.
        Transaction tx(m_module);
        if (registryRefuses(tx))
            return false;
        const QVariant saved = OwnerWriter::save(tx, *m_owners, *m_address, account);
        tx.commit();
        setAccountEditable(false);
        loadOwner(saved.toLongLong());
    } catch (const RefusedError &e) {
        Messages::information(e.message());
        return false;
    } catch (const DbError &e) {
        // A failed insert shows the database message alone; a failed change adds a prefix.
        Messages::error(inserting ? e.message() : QStringLiteral("Um erro ocorreu ao tentar alterar o registro.\r") + e.message());
        return false;
    }
    if (!inserting) {
        Messages::information(success);
        return true;
    }
    Messages::information(QStringLiteral("Proprietário cadastrado com sucesso.\rCadastre o(s) animal(s)."));
    // After an insert the window moves to the animal tab.
    showTab(1);
    return true;
}

void TfrmPropAnimal::cancelOwner()
{
    m_owners->cancel();
    if (m_address->isEditing())
        m_address->cancel();
    setPasswordAsked(true);
    setAccountEditable(false);
    clearMarks();
    ownerLoaded();
}

// Every active owner: a city holds a million, so the list is walked by its
// key one owner at a time (the key's index finds each neighbour at once), and
// counted once.
void TfrmPropAnimal::refreshOwners()
{
    if (pendingChange())
        return;
    setPasswordAsked(true);
    try {
        m_addressGroup->openAreas();
        m_animalTab->addressGroup().openAreas();
        // The count is read once here; later moves never recount it.
        const int count = Statement(m_module.orva(), "SELECT count(*) FROM proprietario WHERE Status_Registro = 'ATIVO'")
                              .scalar()
                              .toInt();
        m_otherStatus->setText(QString("Qt. registro: %1").arg(count));
        // Set before move() so that move() takes the keyed path.
        m_browsingAll = true;
        move(Move::First);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmPropAnimal::move(Move where)
{
    if (pendingChange())
        return;
    if (!m_browsingAll) {
        switch (where) {
        case Move::First: m_owners->first(); break;
        case Move::Prior: m_owners->prior(); break;
        case Move::Next: m_owners->next(); break;
        case Move::Last: m_owners->last(); break;
        }
        return;
    }
    // First is ascending with LIMIT 1. Example: on key 42, Next opens the smallest active key
    // above 42 and Prior the largest below it; at either end the set opens empty.
    QString step = "ORDER BY Id_Proprietario";
    if (where == Move::Prior)
        step = "AND Id_Proprietario < :key ORDER BY Id_Proprietario DESC";
    else if (where == Move::Next)
        step = "AND Id_Proprietario > :key ORDER BY Id_Proprietario";
    else if (where == Move::Last)
        step = "ORDER BY Id_Proprietario DESC";
    const QString active = "SELECT * FROM proprietario WHERE Status_Registro = 'ATIVO' ";
    RowValues key;
    // Only Prior and Next contain the :key placeholder.
    if (where == Move::Prior || where == Move::Next)
        key.set(":key", m_owners->key());
    try {
        m_owners->open(active + step + " LIMIT 1", key);
        // With an empty set the key is null, so both flags become false.
        m_hasPrior = hasNeighbour("<");
        m_hasNext = hasNeighbour(">");
        m_browsingAll = true;  // opening the list ended it; the walk goes on
        updateActions();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmPropAnimal::hasNeighbour(const char *side)
{
    if (m_owners->key().isNull())
        return false;
    // side is spliced into the SQL text; the callers pass only "<" or ">".
    Statement q(m_module.orva(), QString("SELECT 1 FROM proprietario WHERE Status_Registro = 'ATIVO' "
                                         "AND Id_Proprietario %1 :key LIMIT 1").arg(side));
    return !q.bind(":key", m_owners->key()).scalar().isNull();
}

bool TfrmPropAnimal::deleteOwner()
{
    if (pendingChange() || m_owners->key().isNull())
        return false;
    const QVariant key = m_owners->key();
    try {
        // A non-empty text names the reference that forbids deleting this owner.
        const QString refused = Deletion::refusal(m_module.orva(), OwnerWriter::deletionChecks(), key);
        if (!refused.isEmpty()) {
            Messages::information(refused);
            return false;
        }
        if (!Messages::confirm(QString(" Você irá excluir definitivamente o proprietário %1\r deseje continuar?")
                                   .arg(m_owners->value("Nome").toString().trimmed())))
            return false;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // A false result from UserAction::run ends without the success message.
    const bool deleted = UserAction::run([&] {
        Transaction tx(m_module);
        // The address key is read before the set is reopened empty below.
        OwnerWriter::remove(tx, key, m_owners->value("Id_Endereco"));
        tx.commit();
        m_browsingAll = false;
        m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
    });
    if (!deleted)
        return false;
    Messages::information(success);
    return true;
}

void TfrmPropAnimal::searchOwner()
{
    if (pendingChange())
        return;
    setPasswordAsked(true);
    auto *consult = new TfrmConsultaProprietario(m_module);
    // The receiver returns loadOwner's result, so the search window learns when the owner could
    // not be loaded.
    consult->setReceiver(this, [this](qint64 ownerId, qint64 animalId) { return loadOwner(ownerId, animalId); });
    // This receiver only stores the animal key without loading any owner.
    consult->setPendingAnimalReceiver([this](qint64 animalId) { m_pendingAnimalId = animalId; });
    ChildWindows::showBeside(this, consult);
}

void TfrmPropAnimal::printOwner()
{
    if (m_code->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Localize um tutor para gerar o relatório."));
        return;
    }
    ReportParameters parameters;
    // The key comes from the displayed code; non-numeric text converts to 0.
    parameters.owner = m_code->text().toLongLong();
    ReportOpener::showModal(m_module, QStringLiteral("049"), parameters, this);
}
