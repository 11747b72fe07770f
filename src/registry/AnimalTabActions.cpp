/*
 * Builds the animal tab's toolbar and carries out each button's work on two record sets, m_animals
 * and m_address, which are opened, edited, checked and saved as a pair. Almost every action first
 * asks isEditing(), and updateActions enables the buttons on the same rule: browsing buttons work
 * only while no row is open, and Gravar and Cancelar only while one is. A save runs the typed
 * checks of AnimalChecks and then writes through AnimalWriter inside one Transaction. After that
 * it either reopens the animals on the saved key or ends editing. Information, booking and
 * occurrences read the current animal's key and pass it to a query or to another window.
 */
#include "registry/AnimalTab.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalChecks.h"
#include "registry/AnimalWriter.h"
#include "registry/AppointmentRequest.h"
#include "registry/TfrmCalcula_Idade.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmRegistroOcorrencia.h"
#include "shell/FunctionLauncher.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldBinder.h"
#include "widgets/FunctionWindow.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QCheckBox>
#include <QToolBar>

// The animal tab's toolbar and what its buttons do: "Novo", "Alterar", the
// checks and the save, "Cancelar", "Excluir", navigation, information,
// booking and occurrences.

namespace {

// Shown after each successful save or delete.
const QString success = QStringLiteral("Operação realizada com sucesso!");
// Shown when a save fails with any exception other than a concurrent change or a lost connection.
const QString saveFailed = QStringLiteral("Erro ao tentar gravar registro, saia e faça novamente o login.");

} // namespace

void AnimalTab::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The list order is the toolbar order, and an empty caption stands for a separator with no
    // handler. The captions are also the keys into m_actions, so the names that updateActions
    // passes to action() must match them exactly, accents and ampersands included.
    const QList<std::pair<QString, std::function<void()>>> handlers = {
        {"Novo", [this] { appendAnimal(); }},
        {"Alterar", [this] { editAnimal(); }},
        {"Excluir", [this] { deleteAnimal(); }},
        {"Atualizar", [this] { refreshAnimals(); }},
        {"", nullptr},
        {"Gravar", [this] { postAnimal(); }},
        {"Cancelar", [this] { cancelAnimal(); }},
        {"", nullptr},
        {"Primeiro", [this] { move(Move::First); }},
        {"Anterior", [this] { move(Move::Prior); }},
        {"Próximo", [this] { move(Move::Next); }},
        {"Último", [this] { move(Move::Last); }},
        {"", nullptr},
        {"&Informação...", [this] { showInformation(); }},
        {"&Marca atendimento...", [this] { bookAppointment(); }},
        {"Ocorrencias...", [this] { openOccurrences(); }},
    };
    // Only the three captions with an accelerator ampersand have their own tooltip; every other
    // action falls back to its caption.
    const QHash<QString, QString> hints = {{"&Informação...", "Informação..."},
                                           {"&Marca atendimento...", "Marca atendimento."},
                                           {"Ocorrencias...", "Ocorrencias..."}};
    for (const auto &[caption, handler] : handlers) {
        if (caption.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *action = m_toolbar->addAction(caption);
        action->setIconText(caption);  // a tool button would drop the "..." of the caption
        action->setToolTip(hints.value(caption, caption));
        connect(action, &QAction::triggered, this, handler);
        m_actions.insert(caption, action);
    }
}

void AnimalTab::updateActions()
{
    const bool editing = isEditing();
    // An animal counts as present only when a row is selected and its key is not null.
    const bool hasAnimal = m_animals->currentIndex() >= 0 && !m_animals->key().isNull();
    FunctionWindow::enable(action("Novo"), !editing);
    FunctionWindow::enable(action("Alterar"), !editing && hasAnimal);
    FunctionWindow::enable(action("Excluir"), !editing && hasAnimal);
    FunctionWindow::enable(action("Atualizar"), !editing);
    FunctionWindow::enable(action("Gravar"), editing);
    FunctionWindow::enable(action("Cancelar"), editing);
    // First and Prior share one condition, as do Next and Last, so on the first row both backward
    // buttons go off together.
    FunctionWindow::enable(action("Primeiro"), !editing && hasAnimal && !m_animals->atFirst());
    FunctionWindow::enable(action("Anterior"), !editing && hasAnimal && !m_animals->atFirst());
    FunctionWindow::enable(action("Próximo"), !editing && hasAnimal && !m_animals->atLast());
    FunctionWindow::enable(action("Último"), !editing && hasAnimal && !m_animals->atLast());
}

void AnimalTab::appendAnimal()
{
    // Only one animal row may be open at a time.
    if (isEditing())
        return;
    // An owner counts as loaded only when its Nome is not blank, so a name of spaces alone is
    // refused as well.
    if (m_window.owners().value("Nome").toString().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Você deve localizar o proprietário para inserir um novo animal!"));
        return;
    }
    try {
        // The condition 1 = 2 matches no row, so the set opens with the table's columns and no
        // data, and the appended row becomes its only row.
        m_animals->open("SELECT * FROM animal WHERE 1 = 2");
        m_address->openEmpty();
        // The animal row and its address row are appended together, so that the save always finds
        // a pair.
        m_animals->append();
        m_address->append();
        m_birthDate->clear();
        presetDefaults();
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    // A new animal starts with the same-address box ticked, and copyOwnerAddress is called
    // explicitly after that.
    m_sameAddress->setChecked(true);
    copyOwnerAddress();
    m_name->setFocus();
}

void AnimalTab::editAnimal()
{
    if (isEditing())
        return;
    // A null key means no animal is selected, which includes an empty list.
    if (m_animals->key().isNull()) {
        Messages::information(QStringLiteral("Falta localizar o animal!"));
        return;
    }
    m_animals->edit();
    // An animal that has lost its address row is given a new one to fill in.
    if (m_address->currentIndex() >= 0)
        m_address->edit();
    else
        m_address->append();
    // The address fields are opened for the change whatever their earlier state.
    m_addressGroup->setEnabled(true);
}

bool AnimalTab::postAnimal()
{
    // Returns false when nothing is being inserted or changed, so a stray save does nothing.
    if (!isEditing())
        return false;
    // Marks left by an earlier failed save are cleared before the checks set new ones.
    clearMarks();
    QDate today;
    // Today's date comes from the server clock. If that read fails, UserAction::run returns false
    // and the save stops before any check is made.
    if (!UserAction::run([&] { today = ServerClock::now(m_module.orva()).date(); }))
        return false;
    // The checks receive the birth date as typed text, a way to ask whether a column's value is in
    // its look-up list, and the server's date.
    const AnimalEntry entry{m_birthDate->text(), [this](const QString &column) { return listed(column); }, today};
    if (const auto failure = AnimalChecks::typed(*m_animals, *m_address, entry)) {
        Messages::information(failure->message);
        // A failing column that has a control in the address group but no field in the animal
        // binder is marked and focused there; any other column is marked among the animal fields.
        if (m_addressGroup->control(failure->column) && !m_fields->widgetFor(failure->column)) {
            // The group is enabled first so that the marked control can take focus.
            m_addressGroup->setEnabled(true);
            m_addressGroup->mark(failure->column);
            if (QWidget *w = m_addressGroup->control(failure->column))
                w->setFocus();
        } else {
            mark(failure->column);
        }
        return false;
    }
    return saveAnimal();
}

bool AnimalTab::saveAnimal()
{
    // The state is read before the write because the reopen after an insert replaces the rows.
    const bool inserting = m_animals->state() == RecordSet::State::Inserting;
    // Only a change asks for confirmation; an insert goes straight to the write. The \r characters
    // break the message into lines.
    if (!inserting
        && !Messages::confirm(QStringLiteral("Esta alteração não vale para mudança de endereço e/ou novo grupo do "
                                             "animal.\rVoce deve ir em \"Mudar o endereço do animal\" ou \"\"\r"
                                             "Deseja continuar assim mesmo?")))
        return false;
    QVariant saved;
    try {
        Transaction tx(m_module);
        // Only insert returns the new animal's key, which is used below to select that animal
        // after the reopen.
        if (inserting)
            saved = AnimalWriter::insert(tx, *m_animals, *m_address, m_window.ownerKey());
        else
            AnimalWriter::change(tx, *m_animals, *m_address);
        // Nothing is committed unless both writes return; an exception skips the commit and goes
        // to the catches.
        tx.commit();
    } catch (const ConcurrentChangeError &e) {
        Messages::error(e.message());
        return false;
    } catch (const ConnectionLostError &e) {
        Messages::error(e.message());
        return false;
    } catch (const std::exception &) {
        Messages::information(saveFailed);
        return false;
    }
    if (inserting) {
        // After an insert the address row is cancelled and the animals are read again, selecting
        // the saved key, so the new animal is shown as stored.
        m_address->cancel();
        reopenAnimals(saved);
    } else {
        // After a change the tab goes back to browsing on the same rows.
        endEditing();
    }
    Messages::information(success);
    return true;
}

void AnimalTab::endEditing()
{
    // Only the address row is cancelled here; the animal row is left as it is.
    if (m_address->isEditing())
        m_address->cancel();
    m_addressGroup->setEnabled(true);
    m_sameAddress->setChecked(false);
    clearMarks();
    // Called last, after the box and the marks have been reset.
    currentAnimalChanged();
}

// The owner's animals are read again, the one being changed staying chosen.
void AnimalTab::cancelAnimal()
{
    // Only a change keeps its key. A cancelled insert passes a null value, as reopenAnimals does
    // by default.
    const QVariant changed = m_animals->state() == RecordSet::State::Editing ? m_animals->key() : QVariant();
    m_animals->cancel();
    if (m_address->isEditing())
        m_address->cancel();
    m_sameAddress->setChecked(false);
    clearMarks();
    reopenAnimals(changed);
}

void AnimalTab::refreshAnimals()
{
    if (isEditing())
        return;
    // The current key is passed so that the same animal stays selected after the reread.
    reopenAnimals(m_animals->key());
    // The neighbourhood list of the address group is reread together with the animals.
    m_addressGroup->reloadNeighbourhoods();
}

void AnimalTab::move(Move where)
{
    if (isEditing())
        return;
    switch (where) {
    case Move::First: m_animals->first(); break;
    case Move::Prior: m_animals->prior(); break;
    case Move::Next: m_animals->next(); break;
    case Move::Last: m_animals->last(); break;
    }
}

bool AnimalTab::deleteAnimal()
{
    // Neither the refusal check nor the delete runs while editing or when no animal is selected.
    const QVariant key = m_animals->key();
    if (isEditing() || key.isNull())
        return false;
    try {
        // A non-empty text means the animal may not be deleted and is shown as a notice; an empty
        // text lets the delete go on.
        const QString refused = AnimalWriter::refusal(m_module.orva(), key);
        if (!refused.isEmpty()) {
            Messages::notice(refused);
            return false;
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // Confirmation is asked only after the refusal check passes, so the clerk is never asked about
    // an animal that cannot be removed.
    if (!Messages::confirm(QStringLiteral("O registro será excluído definitivamente e todo histórico do animal será "
                                          "perdido alterando analises realizada anteriormente.\rDeseja continuar?")))
        return false;
    try {
        Transaction tx(m_module);
        AnimalWriter::remove(tx, key);
        tx.commit();
    } catch (const RefusedError &e) {
        Messages::notice(e.message());
        return false;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // Reopens with nothing selected because the deleted animal is gone.
    reopenAnimals();
    Messages::information(success);
    return true;
}

void AnimalTab::showInformation()
{
    const QVariant key = m_animals->key();
    QString text;
    try {
        // With no animal selected the query is skipped and the text stays empty, which shows "Sem
        // informação.".
        if (!key.isNull()) {
            // The b.Nome condition drops any animal whose inserting user is not found, so such an
            // animal also shows no information.
            Statement info(m_module.orva(),
                           "SELECT b.Nome, c.Nome, a.Inserido_Em, a.Modificado_Em, a.Modificado_por FROM animal a "
                           "LEFT JOIN usuario b ON (a.Inserido_Por = b.Id_Usuario) "
                           "LEFT JOIN usuario c ON (a.Modificado_por = c.Id_Usuario) "
                           "WHERE b.Nome IS NOT NULL AND a.Id_Animal = :animal");
            info.bind(":animal", key).exec();
            if (info.next()) {
                // Timestamps are shown day first with a 24-hour clock and seconds.
                const auto stamp = [&info](int i) { return info.dateTime(i).toString("dd/MM/yyyy HH:mm:ss"); };
                text = "Usuário que inseriu o registro:" + info.value(0).toString().trimmed()
                       + "Data da inserção:" + stamp(2) + "\r";
                // The modification line is added only when Modificado_por is set; the user's name
                // comes from column 1, the second join.
                if (!info.value(4).isNull())
                    text += "Usuário que Modificou o registro:" + info.value(1).toString().trimmed()
                            + "Data de modificação:" + stamp(3);
            }
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    Messages::information(text.trimmed().isEmpty() ? QStringLiteral("Sem informação.") : text);
}

void AnimalTab::bookAppointment()
{
    // The shared request is cleared before the checks, so a refused booking leaves it empty.
    AppointmentRequest &request = AppointmentRequest::current();
    request.clear();
    // Booking needs a loaded owner, no open edit and a saved animal with a non-blank name.
    if (m_window.owners().value("Nome").toString().trimmed().isEmpty() || isEditing()
        || m_animals->key().isNull() || m_animals->value("Nome").toString().trimmed().isEmpty()) {
        Messages::error(QStringLiteral("É preciso que o animal esteja cadastrado."));
        return;
    }
    request.mode = AppointmentRequest::BookForAnimal;
    request.ownerId = m_window.ownerKey();
    request.animalId = m_animals->key();
    request.unit = m_window.owners().value("Id_Unidade_Trabalho");
    // The function window is opened only after every field of the request has been filled.
    FunctionLauncher::openFrom(this, m_module, "023-novo");
}

void AnimalTab::openOccurrences()
{
    // When the launcher returns no occurrence window, the cast gives null and nothing is placed.
    if (auto *occurrences = qobject_cast<TfrmRegistroOcorrencia *>(FunctionLauncher::openFrom(this, m_module, "022")))
        occurrences->placeOn(m_window.ownerKey(), m_animals->key());
}

QWidget *AnimalTab::openAgeCalculator()
{
    // Each call creates a new calculator parented to the tab and hands it to the caller.
    auto *calculator = new TfrmCalcula_Idade(m_module, this);
    calculator->show();
    return calculator;
}
