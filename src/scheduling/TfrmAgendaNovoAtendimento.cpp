/*
 * Edits rows of the "atendimento" table through a RecordSet: the Identification tab shows the
 * current row, the item and prescription tabs show what was done in it, and the summary tab the
 * day of the chosen unit. The status and unit lists are bound to columns by the FieldBinder, while
 * date, hour, owner, animal and authorisation are shown by appointmentChanged() and written by
 * hand in save() or by the choice handlers. m_showing is raised while a row is being shown, so the
 * handlers do not write the shown values back into the row. m_listWhere and m_listBound remember
 * the last list, which refresh() and a cancelled insert reopen. An AppointmentRequest with owner
 * and animal narrows the window to that animal, and destruction clears the request's owner and
 * animal.
 */
#include "scheduling/TfrmAgendaNovoAtendimento.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AppointmentRequest.h"
#include "reports/PrescriptionReports.h"
#include "reports/SurgeryAuthorisationForm.h"
#include "scheduling/AppointmentDaySummary.h"
#include "scheduling/AppointmentItemsTab.h"
#include "scheduling/AppointmentNotification.h"
#include "scheduling/AppointmentPrescriptionsTab.h"
#include "scheduling/AppointmentWriter.h"
#include "widgets/ActionButton.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/OwnerLookup.h"
#include "widgets/StandardToolbar.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString saved = QStringLiteral("Operação realizada com sucesso!");
const QString editingRefusal = QStringLiteral(
    "Você esta cadastrando ou alterando um atendimento, é necessário concluir esta operação clicando primeiramente "
    "em \"GRAVAR\" antes de imprimir a autorização para cirurgia.");

QVariant keyOf(const QComboBox *list)
{
    // Null when nothing is chosen, otherwise the key stored with the item.
    return list->currentIndex() < 0 ? QVariant() : list->currentData();
}

// " 12 " gives 12; blank or non-numeric text gives null.
QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

void fill(QComboBox *list, const Connection &connection, const QString &sql)
{
    // The choice is kept by key across the refill; a key no longer listed leaves the list with no
    // choice.
    const QVariant chosen = keyOf(list);
    // Blocked so refilling does not fire the list's change handlers.
    QSignalBlocker quiet(list);
    list->clear();
    Statement q(connection, sql);
    q.exec();
    while (q.next())
        list->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
    list->setCurrentIndex(chosen.isNull() ? -1 : list->findData(chosen));
}

} // namespace

TfrmAgendaNovoAtendimento::TfrmAgendaNovoAtendimento(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_appointments(new RecordSet(module, "atendimento", this)),
      m_binder(new FieldBinder(*m_appointments, this))
{
    setWindowTitle(QStringLiteral("Novo atendimento."));
    // The window starts with no rows until a request or showAppointments() opens a list.
    m_appointments->openEmpty();
    auto *layout = new QVBoxLayout(this);
    buildToolbar();
    // buildToolbar() parents the bar to this window, which is how it is found here.
    layout->addWidget(findChild<QToolBar *>());

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildIdentification(), QStringLiteral("Identificação"));
    m_professionals = new AppointmentItemsTab(module, AppointmentItemsTab::Kind::Professionals, this);
    m_procedures = new AppointmentItemsTab(module, AppointmentItemsTab::Kind::Procedures, this);
    m_medicines = new AppointmentItemsTab(module, AppointmentItemsTab::Kind::Medicines, this);
    // The prescriptions tab asks for the current row's values only when it needs them, so it
    // always sees the current row.
    m_prescriptions = new AppointmentPrescriptionsTab(module, [this] { return prescriptionValues(); }, this);
    // The summary follows the unit list and the date edit as they stand when it asks.
    m_summary = new AppointmentDaySummary(module, [this] {
        return std::pair(keyOf(m_unit), m_date->date());
    }, this);
    m_tabs->addTab(m_professionals, QStringLiteral("Profissionais"));
    m_tabs->addTab(m_procedures, QStringLiteral("Procedimentos"));
    m_tabs->addTab(m_medicines, QStringLiteral("Medicamento gasto"));
    m_tabs->addTab(m_prescriptions, QStringLiteral("Receituários"));
    m_tabs->addTab(m_summary, QStringLiteral("Resumo atend."));
    layout->addWidget(m_tabs, 1);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The professionals' choices are reloaded each time their tab is shown.
        if (m_tabs->widget(index) == m_professionals)
            UserAction::run([this] { m_professionals->reloadChoices(); });
        if (m_tabs->widget(index) != m_summary)
            m_summary->closeList();
    });
    EnterAsTab::install(this);

    connect(m_appointments, &RecordSet::currentChanged, this, &TfrmAgendaNovoAtendimento::appointmentChanged);
    connect(m_appointments, &RecordSet::rowsReset, this, &TfrmAgendaNovoAtendimento::appointmentChanged);
    connect(m_appointments, &RecordSet::stateChanged, this, &TfrmAgendaNovoAtendimento::stateChanged);

    UserAction::run([this] {
        loadChoices();
        const AppointmentRequest &request = AppointmentRequest::current();
        // Only a request naming both owner and animal opens a new appointment; otherwise the owner
        // list is just loaded.
        if (request.mode == AppointmentRequest::BookForAnimal && !request.ownerId.isNull()
            && !request.animalId.isNull())
            openForRequest();
        else
            m_owner->reload();
    });
    // Sets the actions and fields for a window that may have no row.
    stateChanged();
}

TfrmAgendaNovoAtendimento::~TfrmAgendaNovoAtendimento()
{
    AppointmentRequest &request = AppointmentRequest::current();
    // With these null, the next window built does not open for the same animal again.
    request.ownerId.clear();
    request.animalId.clear();
}

void TfrmAgendaNovoAtendimento::buildToolbar()
{
    auto *bar = new QToolBar(this);
    m_actions = StandardToolbar::build(this, bar, {
        {"Novo", [this] { append(); }},
        {"Alterar", [this] { edit(); }},
        {"Excluir", [this] { remove(); }},
        {"Atualizar", [this] { refresh(); }},
        {"Gravar", [this] { save(); }},
        {"Cancelar", [this] { cancel(); }},
        {"Primeiro", [this] { m_appointments->first(); }},
        {"Anterior", [this] { m_appointments->prior(); }},
        {"Próximo", [this] { m_appointments->next(); }},
        {"Último", [this] { m_appointments->last(); }},
        {"Sair", [this] { close(); }},
    });
    // This window searches nothing: "Imprimir..." keeps the key and does nothing.
    QAction *search = m_actions.take("Pesquisar");
    // Taken from m_actions as well, so stateChanged() and actionsGatedBy() never reach the deleted
    // action.
    bar->removeAction(search);
    removeAction(search);
    delete search;
    m_actions.value("Imprimir...")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
}

QWidget *TfrmAgendaNovoAtendimento::buildIdentification()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Code boxes show keys only: no focus, wide enough for 14 digits.
    const auto codeBox = [page](QLineEdit *&box) {
        box = new QLineEdit(page);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000")));
    };
    codeBox(m_animalCode);
    codeBox(m_ownerCode);
    codeBox(m_key);
    m_binder->bindText(m_animalCode, "Id_Animal", true);
    m_binder->bindText(m_ownerCode, "Id_Proprietario", true);
    m_binder->bindText(m_key, "Id_Atendimento", true);

    m_animal = new QComboBox(page);
    m_owner = new OwnerLookup(m_module.orva(), page);
    // Only active owners are listed.
    m_owner->setActiveOnly(true);
    for (QComboBox *list : {static_cast<QComboBox *>(m_owner), m_animal}) {
        list->setMinimumContentsLength(40);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    m_date = new QDateEdit(page);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setDateRange(QDate(2000, 1, 1), QDate(2050, 1, 1));
    m_hour = new QLineEdit(page);
    // The system's time mask; save() reads the hour from this text.
    m_hour->setInputMask(EditMask::fromSystem(QStringLiteral("!90:00;1;_")).inputMask);
    m_hour->setMaximumWidth(m_hour->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    m_status = new QComboBox(page);
    m_unit = new QComboBox(page);
    for (QComboBox *list : {m_status, m_unit}) {
        list->setMinimumContentsLength(30);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // Only these two lists follow their columns through the binder; the other fields are shown and
    // written by hand.
    m_binder->bindLookup(m_status, "Id_Atendimento_Status");
    m_binder->bindLookup(m_unit, "Id_Unidade_Agendada");
    m_sterilised = new QComboBox(page);
    // Starts with no choice; animalChosen() sets it from the animal's flag, and save() passes its
    // text on.
    m_sterilised->addItems({QStringLiteral("SIM"), QStringLiteral("NAO")});
    m_sterilised->setCurrentIndex(-1);

    auto *authorisation = new QGroupBox(QStringLiteral("Autorizado cirurgia:"), page);
    auto *choices = new QHBoxLayout(authorisation);
    m_authorisedYes = new QRadioButton(QStringLiteral("Sim"), authorisation);
    m_authorisedNo = new QRadioButton(QStringLiteral("Não"), authorisation);
    choices->addWidget(m_authorisedYes);
    choices->addWidget(m_authorisedNo);
    choices->addStretch();
    // Exclusive, so choosing one answer unchecks the other; appointmentChanged() lifts this
    // briefly to show neither.
    m_authorised = new QButtonGroup(authorisation);
    m_authorised->addButton(m_authorisedYes);
    m_authorised->addButton(m_authorisedNo);

    FieldRows::add(grid, 0, 0, QStringLiteral("Cód. animal:"), m_animalCode);
    FieldRows::add(grid, 0, 2, QStringLiteral("Animal:"), m_animal);
    FieldRows::add(grid, 1, 0, QStringLiteral("Cód. prop.:"), m_ownerCode);
    FieldRows::add(grid, 1, 2, QStringLiteral("Proprietário:"), m_owner);
    FieldRows::add(grid, 2, 0, QStringLiteral("Data:"), m_date);
    FieldRows::add(grid, 2, 2, QStringLiteral("Hora:"), m_hour);
    FieldRows::add(grid, 3, 0, QStringLiteral("Cód. atend.:"), m_key);
    FieldRows::add(grid, 3, 2, QStringLiteral("Status atendimento:"), m_status);
    FieldRows::add(grid, 4, 2, QStringLiteral("Unidade de Trabalho:"), m_unit);
    FieldRows::add(grid, 5, 2, QStringLiteral("Esterilizado:"), m_sterilised);
    grid->addWidget(authorisation, 6, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    // Kept in m_actions beside the toolbar's actions, so they are found by caption like the
    // others.
    m_actions.insert("&Autor. cirurgia...", ActionButton::add(buttons, QStringLiteral("&Autor. cirurgia..."), this,
                                                               [this] { printAuthorisation(); }));
    m_actions.insert("&Receituário...", ActionButton::add(buttons, QStringLiteral("&Receituário..."), this,
                                                           [this] { printPrescription(); }));
    buttons->addStretch();
    grid->addLayout(buttons, 7, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);

    connect(m_owner, &OwnerLookup::ownerChosen, this, &TfrmAgendaNovoAtendimento::ownerChosen);
    connect(m_animal, &QComboBox::currentIndexChanged, this, &TfrmAgendaNovoAtendimento::animalChosen);
    connect(m_authorised, &QButtonGroup::buttonToggled, this, &TfrmAgendaNovoAtendimento::authorisationChosen);
    return page;
}

QList<QAction *> TfrmAgendaNovoAtendimento::actionsGatedBy(Flag flag) const
{
    return StandardToolbar::gatedBy(m_actions, flag);
}

void TfrmAgendaNovoAtendimento::loadChoices()
{
    // Inactive units cannot be chosen for a new appointment, while every status is listed,
    // inactive ones included.
    fill(m_unit, m_module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho "
                                  "WHERE upper(coalesce(Ind_Status, '')) <> 'INATIVO' ORDER BY Nome");
    fill(m_status, m_module.orva(), "SELECT Id_Atendimento_Status, Nome FROM Atendimento_Status ORDER BY Nome");
    m_procedures->reloadChoices();
    m_medicines->reloadChoices();
    // Refilled lists lose the bound values, so the binder shows the current row again.
    m_binder->refresh();
}

// A new appointment of the requested animal at the requested unit, dated by
// the server; the owner list holds the requested owner only.
void TfrmAgendaNovoAtendimento::openForRequest()
{
    const AppointmentRequest &request = AppointmentRequest::current();
    m_requestedOwner = request.ownerId;
    m_requestedAnimal = request.animalId;
    // The owner list holds the requested owner only.
    m_owner->restrictTo(m_requestedOwner);
    // The date comes from the server, not from this machine.
    m_date->setDate(ServerClock::now(m_module.orva()).date());
    // What "Atualizar" and a cancelled insert list: the animal's appointments.
    m_listWhere = QStringLiteral("Id_Animal = :animal");
    m_listBound = {{":animal", m_requestedAnimal}};
    // The row starts with the requested unit; append() starts further appointments with none.
    startNew(m_requestedOwner, m_requestedAnimal, request.unit);
}

void TfrmAgendaNovoAtendimento::showAppointments(const QDate &day, const QVariant &appointment)
{
    // Set first, so a row with no time still shows the chosen day.
    m_date->setDate(day);
    UserAction::run([&] {
        // Half-open range: from 00:00 of day D up to but excluding 00:00 of D+1, which holds every
        // time of D once.
        if (appointment.isNull())
            openList("Data_Hora_Atendimento >= :from AND Data_Hora_Atendimento < :to",
                     {{":from", Dialect::wallClock(day, QTime(0, 0))},
                      {":to", Dialect::wallClock(day.addDays(1), QTime(0, 0))}});
        else
            openList("Id_Atendimento = :key", {{":key", appointment}}, appointment);
    });
}

void TfrmAgendaNovoAtendimento::openList(const QString &where, const RowValues &bound, const QVariant &select)
{
    // Remembered so refresh() and a cancelled insert reopen this same list.
    m_listWhere = where;
    m_listBound = bound;
    m_appointments->open("SELECT * FROM atendimento WHERE " + where + " ORDER BY Data_Hora_Atendimento, Id_Atendimento",
                         bound);
    // Moves to the given appointment when it is listed; otherwise the set's own current row stays.
    if (!select.isNull())
        m_appointments->locate("Id_Atendimento", select);
    // Called explicitly so the fields follow the new list whatever the set emitted.
    appointmentChanged();
}

void TfrmAgendaNovoAtendimento::startNew(const QVariant &owner, const QVariant &animal, const QVariant &unit)
{
    // Emptied first, so the new row is the only one and a cancel leaves no list until refresh()
    // reopens m_listWhere.
    m_appointments->openEmpty();
    m_appointments->append();
    m_appointments->setValue("Id_Proprietario", owner);
    m_appointments->setValue("Id_Animal", animal);
    m_appointments->setValue("Id_Unidade_Agendada", unit);
    // The values are set before showing, so the owner and animal lists follow them.
    appointmentChanged();
    // appointmentChanged() keeps the hour while editing, so the new row's hour is cleared here.
    m_hour->clear();
    m_tabs->setCurrentIndex(0);
    m_unit->setFocus();
}

// Shows the current appointment: its day and hour, owner, animal and the
// animal's flag, its authorisation, and what was done in it.
void TfrmAgendaNovoAtendimento::appointmentChanged()
{
    // Raised so the list and button signals fired while showing do not write into the row.
    m_showing = true;
    m_binder->refresh();
    // A current row or a row being inserted; with neither, owner and animal are left as they are.
    const bool any = m_appointments->currentIndex() >= 0 || m_appointments->isEditing();
    const QDateTime at = m_appointments->value("Data_Hora_Atendimento").toDateTime();
    if (at.isValid()) {
        m_date->setDate(at.date());
        m_hour->setText(at.toString("HH:mm"));
    } else if (!m_appointments->isEditing()) {
        m_hour->clear();
    }
    const QString authorised = m_appointments->value("Ind_Autoriza_Cirurgia").toString().trimmed().toUpper();
    // An exclusive group cannot uncheck its checked button, so exclusivity is lifted to show
    // neither answer when the column is neither "SIM" nor "NAO".
    m_authorised->setExclusive(false);
    m_authorisedYes->setChecked(authorised == QLatin1String("SIM"));
    m_authorisedNo->setChecked(authorised == QLatin1String("NAO"));
    m_authorised->setExclusive(true);
    UserAction::run([&] {
        if (any)
            showOwnerAndAnimal(m_appointments->value("Id_Proprietario"), m_appointments->value("Id_Animal"));
        // A row being inserted has no key yet, so the item tabs are given null and show nothing.
        const QVariant key = m_appointments->isEditing() && m_appointments->state() == RecordSet::State::Inserting
                                 ? QVariant()
                                 : m_appointments->key();
        for (AppointmentItemsTab *tab : {m_professionals, m_procedures, m_medicines})
            tab->showAppointment(key);
        m_prescriptions->showAppointment(key);
    });
    m_showing = false;
    stateChanged();
}

void TfrmAgendaNovoAtendimento::showOwnerAndAnimal(const QVariant &owner, const QVariant &animal)
{
    // A request already narrowed the owner list in openForRequest(); otherwise it is narrowed to
    // this row's owner.
    if (!isOwnRequest())
        m_owner->restrictTo(owner);
    m_owner->reload(owner);
    reloadAnimals(animal);
}

void TfrmAgendaNovoAtendimento::reloadAnimals(const QVariant &select)
{
    {
        // Blocked while refilling, then animalChosen() runs once below for the final choice.
        QSignalBlocker quiet(m_animal);
        m_animal->clear();
        const QVariant owner = m_owner->currentOwner();
        // Under a request only the requested animal is listed; otherwise the owner's animals by
        // name, and with no owner none.
        if (isOwnRequest()) {
            Statement q(m_module.orva(), "SELECT Id_Animal, Nome FROM animal WHERE Id_Animal = :animal");
            q.bind(":animal", m_requestedAnimal).exec();
            while (q.next())
                m_animal->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
        } else if (!owner.isNull()) {
            Statement q(m_module.orva(), "SELECT Id_Animal, Nome FROM animal WHERE Id_Proprietario = :owner ORDER BY Nome");
            q.bind(":owner", owner).exec();
            while (q.next())
                m_animal->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
        }
        // Items hold qlonglong keys, so the wanted key is converted before searching; a key not
        // listed leaves no choice.
        m_animal->setCurrentIndex(select.isNull() ? -1 : m_animal->findData(select.toLongLong()));
    }
    animalChosen();
}

void TfrmAgendaNovoAtendimento::ownerChosen()
{
    if (m_showing)
        return;
    if (m_appointments->state() == RecordSet::State::Inserting)
        m_appointments->setValue("Id_Proprietario", m_owner->currentOwner());
    // The row's animal stays chosen only when it is among the new owner's animals.
    UserAction::run([this] { reloadAnimals(m_appointments->value("Id_Animal")); });
}

void TfrmAgendaNovoAtendimento::animalChosen()
{
    const QVariant animal = keyOf(m_animal);
    // Only a row being inserted takes the chosen animal; a stored row keeps its own.
    if (!m_showing && m_appointments->state() == RecordSet::State::Inserting)
        m_appointments->setValue("Id_Animal", animal);
    QString flag;
    if (!animal.isNull()) {
        Statement q(m_module.orva(), "SELECT Esterilizado FROM animal WHERE Id_Animal = :animal");
        flag = q.bind(":animal", animal).scalar().toString().trimmed().toUpper();
    }
    // A flag other than "SIM" or "NAO", or no animal, finds nothing and leaves the sterilised list
    // blank.
    m_sterilised->setCurrentIndex(m_sterilised->findText(flag));
}

void TfrmAgendaNovoAtendimento::authorisationChosen()
{
    if (m_showing || !m_appointments->isEditing())
        return;
    const QAbstractButton *chosen = m_authorised->checkedButton();
    // Neither answer checked writes null.
    m_appointments->setValue("Ind_Autoriza_Cirurgia", !chosen              ? QVariant()
                                                      : chosen == m_authorisedYes ? QVariant(QStringLiteral("SIM"))
                                                                                  : QVariant(QStringLiteral("NAO")));
}

void TfrmAgendaNovoAtendimento::stateChanged()
{
    const bool editing = m_appointments->isEditing();
    const bool inserting = m_appointments->state() == RecordSet::State::Inserting;
    const bool current = !editing && m_appointments->currentIndex() >= 0;
    // FunctionWindow::enable receives a null action when a caption is missing from the map.
    const auto enable = [this](const QString &caption, bool on) { FunctionWindow::enable(m_actions.value(caption), on); };
    enable("Novo", !editing);
    enable("Alterar", current);
    enable("Excluir", !editing);
    enable("Atualizar", !editing);
    enable("Gravar", editing);
    enable("Cancelar", editing);
    // Moving between rows needs at least two rows.
    for (const char *caption : {"Primeiro", "Anterior", "Próximo", "Último"})
        enable(caption, !editing && m_appointments->rowCount() > 1);
    // Owner and animal can only be chosen for a new row without a request; a stored row keeps
    // them.
    m_owner->setEnabled(inserting && !isOwnRequest());
    m_animal->setEnabled(inserting && !isOwnRequest());
    // The fields written by hand are enabled only while editing.
    for (QWidget *field : std::initializer_list<QWidget *>{m_date, m_hour, m_sterilised, m_authorisedYes, m_authorisedNo})
        field->setEnabled(editing);
}

bool TfrmAgendaNovoAtendimento::append()
{
    // A row already being edited must be saved or cancelled first.
    if (m_appointments->isEditing())
        return false;
    // A new appointment starts with no unit: the clerk chooses where it takes place.
    if (isOwnRequest()) {
        startNew(m_requestedOwner, m_requestedAnimal, {});
        return true;
    }
    // Any active owner may be chosen, found by the start of the name.
    m_owner->restrictTo({});
    // Raised so reloading the lists does not run ownerChosen() and write into the current row.
    m_showing = true;
    const bool listed = UserAction::run([this] {
        m_owner->reload({});
        reloadAnimals({});
    });
    m_showing = false;
    // When the lists could not be loaded, no new row is started.
    if (!listed)
        return false;
    startNew({}, {}, {});
    return true;
}

bool TfrmAgendaNovoAtendimento::edit()
{
    // Only a current, stored row can be edited.
    if (m_appointments->isEditing() || m_appointments->currentIndex() < 0)
        return false;
    m_appointments->edit();
    return true;
}

void TfrmAgendaNovoAtendimento::cancel()
{
    // Read before cancelling, since cancel() ends the insert state.
    const bool inserting = m_appointments->state() == RecordSet::State::Inserting;
    m_appointments->cancel();
    // A cancelled insert leaves the emptied set of startNew(), so the remembered list is reopened;
    // any other cancel only shows the restored row.
    if (inserting && !m_listWhere.isEmpty())
        refresh();
    else
        appointmentChanged();
}

bool TfrmAgendaNovoAtendimento::refresh()
{
    if (m_appointments->isEditing())
        return false;
    // The current key is kept so the reopened list selects the same appointment.
    const QVariant current = m_appointments->currentIndex() >= 0 ? m_appointments->key() : QVariant();
    return UserAction::run([&] {
        loadChoices();
        if (m_listWhere.isEmpty())
            appointmentChanged();
        else
            openList(m_listWhere, m_listBound, current);
    });
}

QWidget *TfrmAgendaNovoAtendimento::fieldOf(int checkedField) const
{
    // In the order of AppointmentWriter::Field.
    QWidget *const fields[] = {m_hour, m_authorisedYes, m_status, m_owner, m_animal, m_unit};
    // `checkedField` must lie in 0..5: 0 focuses the hour, 1 the "Sim" button, 5 the unit list.
    return fields[checkedField];
}

bool TfrmAgendaNovoAtendimento::save()
{
    if (!m_appointments->isEditing())
        return false;
    const bool isNew = m_appointments->state() == RecordSet::State::Inserting;
    AppointmentEntry entry;
    entry.hour = m_hour->text();
    // Stored rows are checked with their own owner and animal; new rows with the lists' choices.
    entry.surgeryAuthorised = m_appointments->value("Ind_Autoriza_Cirurgia").toString().trimmed();
    entry.status = m_appointments->value("Id_Atendimento_Status");
    entry.owner = isNew ? m_owner->currentOwner() : m_appointments->value("Id_Proprietario");
    entry.animal = isNew ? keyOf(m_animal) : m_appointments->value("Id_Animal");
    entry.unit = m_appointments->value("Id_Unidade_Agendada");
    // The first refusal is shown and its field takes the focus; the row stays in editing.
    if (const auto refusal = AppointmentWriter::check(entry)) {
        Messages::information(refusal->message);
        fieldOf(int(refusal->field))->setFocus();
        return false;
    }

    // The date edit's day and the typed hour become one wall-clock time.
    m_appointments->setValue("Data_Hora_Atendimento",
                             Dialect::wallClock(m_date->date(), *AppointmentWriter::readHour(entry.hour)));
    if (isNew) {
        m_appointments->setValue("Id_Proprietario", entry.owner);
        m_appointments->setValue("Id_Animal", entry.animal);
        // The user's own work unit, distinct from the scheduled unit the clerk chose; a
        // non-numeric value is written as null.
        m_appointments->setValue("Id_Unidade_Trabalho", numberOrNull(m_module.currentUser().workUnitId));
    }
    QVariant key;
    // A failed save leaves the row in editing, so the clerk can correct it.
    if (!UserAction::run([&] { key = AppointmentWriter::save(m_module, *m_appointments, m_sterilised->currentText()); }))
        return false;
    if (isNew)
        UserAction::run([&] { openList("Id_Animal = :animal", {{":animal", entry.animal}}, key); });
    else
        appointmentChanged();
    if (isNew) {
        // For a new appointment the success message waits for the notification's result, which may
        // be an error instead.
        AppointmentNotification::sendInBackground(m_module, key, [](const NoticeResult &notice) {
            if (notice.error.isEmpty())
                Messages::information(saved);
            else
                Messages::error(notice.error);
        });
    } else {
        Messages::information(saved);
    }
    return true;
}

bool TfrmAgendaNovoAtendimento::remove()
{
    if (m_appointments->isEditing())
        return false;
    // Nothing current, or a row with no key, cannot be deleted.
    if (m_appointments->currentIndex() < 0 || m_appointments->key().isNull()) {
        Messages::information(QStringLiteral("Não há registro!"));
        return false;
    }
    if (!Messages::confirm(QStringLiteral(" Você esta preste a excluir definitivamente o registro deste animal.\r"
                                          "Deseja continuar?")))
        return false;
    const QVariant key = m_appointments->key();
    // The list is refreshed whether or not the delete succeeded; success alone is reported.
    const bool removed = UserAction::run([&] { AppointmentWriter::remove(m_module, key); });
    refresh();
    if (removed)
        Messages::information(saved);
    return removed;
}

bool TfrmAgendaNovoAtendimento::printAuthorisation()
{
    if (m_appointments->isEditing()) {
        // The authorisation is printed from the stored row, so a row still being edited is
        // refused.
        Messages::information(editingRefusal);
        return false;
    }
    const QVariant key = m_appointments->currentIndex() < 0 ? QVariant() : m_appointments->key();
    // A row without key, owner or animal is refused silently.
    if (key.isNull() || m_appointments->value("Id_Proprietario").isNull() || m_appointments->value("Id_Animal").isNull())
        return false;
    return SurgeryAuthorisationForm::preview(m_module, key, this) != nullptr;
}

bool TfrmAgendaNovoAtendimento::printPrescription()
{
    return m_prescriptions->print();
}

PrescriptionPrint TfrmAgendaNovoAtendimento::prescriptionValues() const
{
    PrescriptionPrint values;
    values.appointment = m_appointments->key();
    values.appointmentAt = m_appointments->value("Data_Hora_Atendimento").toDateTime();
    values.scheduledUnit = m_appointments->value("Id_Unidade_Agendada");
    values.owner = m_appointments->value("Id_Proprietario");
    // The names are taken from the lists as shown, the keys from the current row.
    values.ownerName = m_owner->currentText();
    values.animal = m_appointments->value("Id_Animal");
    values.animalName = m_animal->currentText();
    return values;
}
