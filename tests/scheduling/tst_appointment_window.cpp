/*
 * Exercises the appointment window and its writer against a fresh test database for each test.
 * init seeds an owner, her animal, a professional and a medicine, and cleanup clears the shared
 * appointment request and the mail settings. Tests drive the window's widgets directly, then check
 * the messages captured by Messages::Recorder and the rows read back on the test's own connection.
 * book and add write through AppointmentWriter without any window, so state can be prepared before
 * a window opens. atOnce runs the writer from extra workstations on separate threads to provoke
 * races.
 */
#include "TestDatabase.h"

#include "app/FunctionWindows.h"
#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AnimalWriter.h"
#include "registry/AppointmentRequest.h"
#include "reports/TfrmSelAgendaProfissional.h"
#include "scheduling/AppointmentDaySummary.h"
#include "scheduling/AppointmentItemsTab.h"
#include "scheduling/AppointmentPrescriptionsTab.h"
#include "scheduling/AppointmentWriter.h"
#include "scheduling/TfrmAgenda.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "widgets/Messages.h"
#include "widgets/OwnerLookup.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QButtonGroup>
#include <QTableView>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The exact text shown after a successful save or delete; tests compare recorded messages to it
// verbatim.
const QString saved = QStringLiteral("Operação realizada com sucesso!");
// One refusal text covers every malformed hour, so the empty, short and out-of-range rows of
// saveChecksInOrder all expect it.
const QString hourRefusal = QStringLiteral("Falta preencher a hora do atendimento ou hora invalida!");
// Read from the error class itself, so the tests follow its wording instead of repeating it.
const QString concurrentChange = ConcurrentChangeError().message();
// The fixture's owner with her animal PAÇOCA, a professional and a medicine.
const qint64 ana = 9001, pacoca = 9001, juliana = 50, meloxicam = 5;
// Status, unit and procedure keys used both in rows and in combo lookups; booked and confirmed
// differ so an edit's status change is visible, and southClinic lets a booking sit at a unit other
// than the one openForPacoca requests.
const int booked = 1, confirmed = 2, northClinic = 2, southClinic = 3, castration = 12, consultation = 1;
// Every booking lands on this one day, so showAppointments(day, ...) lists them all.
const QDate day(2027, 5, 10);

// Chooses which of the writer's three add calls add makes; Q_DECLARE_METATYPE below lets it travel
// as a data-driven column.
enum class Item { Professional, Procedure, Medicine };

// A relay that nobody answers: the port of a listener already closed.
int closedPort()
{
    // The zeroed address has port 0, so bind asks the system for any free loopback port and
    // getsockname reads back which one was given.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr *>(&address), length);
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    // Once the listener is closed nothing accepts on that port, so a connection attempt is refused
    // at once rather than waiting; the animal-tab test relies on that to make the notice fail.
    close(listener);
    // sin_port is in network byte order, so it is converted before being returned as a plain
    // number.
    return ntohs(address.sin_port);
}

// A positive port points mail at the loopback relay on that port and sets a notification mailbox;
// zero or less installs default settings, which init and cleanup use so no test inherits a relay.
void useRelay(int port)
{
    SiteSettings site;
    if (port > 0) {
        site.mailRelay = QStringLiteral("127.0.0.1");
        site.mailPort = port;
        site.notificationMailbox = QStringLiteral("castracao@prefeitura.local");
    }
    // The settings are process-wide, so whatever is installed here applies to every window and
    // writer until replaced.
    SiteSettings::setCurrent(site);
}

// The appointment a workstation books through the writer, as the window does.
QVariant book(TdtmPrincipal &workstation, const QTime &at, int unit = northClinic, const QString &sterilised = {})
{
    // Fills one new row on the given workstation's connection and hands it to
    // AppointmentWriter::save, whose result is used as the appointment's key. Each booking is for
    // the fixture owner and animal on the test day, with status booked and surgery authorised;
    // sterilised is passed straight to save. Because it takes the workstation as a parameter,
    // threads can book on their own connections.
    RecordSet rows(workstation, "atendimento");
    rows.openEmpty();
    rows.append();
    rows.setValue("Id_Proprietario", ana);
    rows.setValue("Id_Animal", pacoca);
    // Work unit is fixed here while the scheduled unit varies; bookings made through the window
    // instead take the work unit from the current user.
    rows.setValue("Id_Unidade_Trabalho", 1);
    rows.setValue("Id_Unidade_Agendada", unit);
    // The same wallClock conversion is used when reading Data_Hora_Atendimento back, so stored and
    // expected values compare equal.
    rows.setValue("Data_Hora_Atendimento", Dialect::wallClock(day, at));
    rows.setValue("Id_Atendimento_Status", booked);
    rows.setValue("Ind_Autoriza_Cirurgia", "SIM");
    return AppointmentWriter::save(workstation, rows, sterilised);
}

// Adds one item to an existing appointment; the medicine goes in with quantity 1.5, the other two
// need only their keys.
void add(TdtmPrincipal &workstation, Item item, const QVariant &appointment)
{
    switch (item) {
    case Item::Professional:
        AppointmentWriter::addProfessional(workstation, appointment, juliana);
        break;
    case Item::Procedure:
        AppointmentWriter::addProcedure(workstation, appointment, castration);
        break;
    case Item::Medicine:
        AppointmentWriter::addMedicine(workstation, appointment, meloxicam, 1.5);
        break;
    }
}

// What workstations working at the same moment were told.
struct AtOnce {
    // A desk's exception lands in at most one list, because the RefusedError handler is tried
    // before the DbError one.
    QStringList refusals;
    QStringList failures;
};

// Starts one thread per desk, each with its own workstation named desk0, desk1 and so on, and
// passes the desk number to work so each can vary its input. All threads are joined before
// returning, so the outcome is complete when read.
AtOnce atOnce(int desks, const std::function<void(TdtmPrincipal &, int)> &work)
{
    // Threads append to the shared lists, so each append happens under this lock.
    std::mutex guard;
    AtOnce outcome;
    std::vector<std::thread> threads;
    for (int d = 0; d < desks; ++d) {
        // d is copied because the loop variable moves on; the rest is captured by reference and
        // outlives the threads since all are joined below.
        threads.emplace_back([&, d] {
            try {
                work(*TestDatabase::anotherWorkstation(QString("desk%1").arg(d)), d);
            } catch (const RefusedError &e) {
                std::lock_guard lock(guard);
                outcome.refusals << e.message();
            } catch (const DbError &e) {
                std::lock_guard lock(guard);
                outcome.failures << e.message();
            }
        });
    }
    // Joining here also keeps guard and outcome alive for as long as any thread can touch them.
    for (std::thread &t : threads)
        t.join();
    return outcome;
}

// True when the focused widget is the field or one of its children, such as the editor inside an
// editable combo; with no focused widget it returns false.
bool holdsFocus(QWidget *field)
{
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == field || field->isAncestorOf(focused));
}

} // namespace

// Lets QTest::addColumn<Item> and QFETCH carry the enum through data-driven tests.
Q_DECLARE_METATYPE(Item)

class TestAppointmentWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Runs a one-value query on the test's own connection; :a is bound only for a non-null value,
    // so queries without that placeholder are called with no argument.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    // One-shot statement for seeding and for changes made behind the window's back.
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }
    // Counts every appointment, so a zero proves a refused save wrote nothing.
    int appointments() { return scalar("SELECT count(*) FROM atendimento").toInt(); }

    // Opened from the animal tab on PAÇOCA, booking at the north clinic.
    std::unique_ptr<TfrmAgendaNovoAtendimento> openForPacoca()
    {
        // The request is shared state filled before the window is built; the window's opening
        // values checked in newAppointmentFromTheAnimalTab come from these fields, and cleanup
        // clears them again.
        AppointmentRequest &request = AppointmentRequest::current();
        request.clear();
        request.mode = AppointmentRequest::BookForAnimal;
        request.ownerId = ana;
        request.animalId = pacoca;
        request.unit = northClinic;
        auto w = std::make_unique<TfrmAgendaNovoAtendimento>(*db);
        w->show();
        // Making the window active lets focus move into it, which the focus checks depend on.
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // findData gives -1 for a key the list lacks, which leaves no selection; the rows of
    // saveChecksInOrder with status or unit 0 rely on that to leave the field empty.
    static void choose(QComboBox *list, const QVariant &key) { list->setCurrentIndex(list->findData(key)); }
    // Sets the four fields every save needs; authorised picks the Yes or the No button, either of
    // which passes the authorisation check.
    static void fill(TfrmAgendaNovoAtendimento &w, const QString &hour, int status, const QString &sterilised,
                     bool authorised)
    {
        w.hourBox()->setText(hour);
        choose(w.statusList(), status);
        w.sterilisedList()->setCurrentIndex(w.sterilisedList()->findText(sterilised));
        w.authorisedButton(authorised)->click();
    }

private slots:
    // Applied once for the run; later checks expect a decimal comma such as "1,5" and dates as
    // dd/MM/yyyy.
    void initTestCase() { RegionalFormats::apply(); }
    void init()
    {
        // Each test starts on a fresh database with no relay; the seeded keys 9001, 50 and 5 match
        // the constants ana, pacoca, juliana and meloxicam.
        db = TestDatabase::fresh();
        useRelay(0);
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Status_Registro) VALUES (9001, 'ANA DIAS', 'ATIVO')");
        // The animal starts as SIM, so a save that writes NAO shows up as a change.
        exec("INSERT INTO animal (Id_Animal, Id_Proprietario, Nome, Id_Especie, Esterilizado) "
             "VALUES (9001, 9001, 'PACOCA', 1, 'SIM')");
        exec("INSERT INTO profissional (Id_Profissional, Nome) VALUES (50, 'JULIANA FERREIRA LIMA')");
        exec("INSERT INTO medicamento (Id_Medicamento, Nome, Id_Unidade_Medida) VALUES (5, 'MELOXICAM 0,2%', 1)");
    }
    void cleanup()
    {
        // The request and the relay are reset before the database is dropped, so the next test
        // opens with neither.
        AppointmentRequest::current().clear();
        useRelay(0);
        db.reset();
    }

    // "Gravar" stops at the first check that fails, with its field in focus,
    // and writes nothing.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<int>("authorisation");  // 1 Sim, 0 Não, -1 none
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("animal");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        const QString noAuthorisation = QStringLiteral("Falta marcar a autorização para cirurgia!");
        // With everything empty, the hour refusal proves the hour is checked before every other
        // field.
        QTest::newRow("no hour") << "" << -1 << 0 << false << false << 0 << hourRefusal << "hour";
        QTest::newRow("7:5") << "7:5" << 1 << booked << true << true << northClinic << hourRefusal << "hour";
        QTest::newRow("12:60") << "12:60" << 1 << booked << true << true << northClinic << hourRefusal << "hour";
        QTest::newRow("24:00") << "24:00" << 1 << booked << true << true << northClinic << hourRefusal << "hour";
        QTest::newRow("24:30") << "24:30" << 1 << booked << true << true << northClinic << hourRefusal << "hour";
        // 23:59 is a valid hour, so the next check in line, authorisation, is the one that fails.
        QTest::newRow("23:59, no authorisation")
            << "23:59" << -1 << 0 << false << false << 0 << noAuthorisation << "authorisation";
        // From here authorisation is No, which passes; each later row fills one more field than
        // the one before, so status, owner, animal and unit fail in that order.
        QTest::newRow("no status") << "09:30" << 0 << 0 << false << false << 0
                                   << QStringLiteral("Falta selecionar o status.") << "status";
        QTest::newRow("no owner") << "09:30" << 0 << booked << false << false << 0
                                  << QStringLiteral("Falta selecionar o proprietário!") << "owner";
        QTest::newRow("no animal") << "09:30" << 0 << booked << true << false << 0
                                   << QStringLiteral("Falta selecionar o animal!") << "animal";
        QTest::newRow("no unit") << "09:30" << 0 << booked << true << true << 0
                                 << QStringLiteral("Falta selecionar a unidade!") << "unit";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, hour);
        QFETCH(int, authorisation);
        QFETCH(int, status);
        QFETCH(bool, owner);
        QFETCH(bool, animal);
        QFETCH(int, unit);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        // The agenda's opening: anyone's appointment, the owner found by name.
        TfrmAgendaNovoAtendimento w(*db);
        w.show();
        QApplication::setActiveWindow(&w);
        // An empty key shows the day without selecting any appointment, so append starts a new row
        // from the agenda's opening rather than from a request.
        w.showAppointments(day, {});
        QVERIFY(w.append());
        if (owner) {
            // findByPrefix fills the list with matching owners; index 0 takes the first match.
            w.ownerList()->findByPrefix("ANA");
            w.ownerList()->setCurrentIndex(0);
        }
        if (animal)
            choose(w.animalList(), pacoca);
        choose(w.unitList(), unit);
        choose(w.statusList(), status);
        w.hourBox()->setText(hour);
        // -1 leaves both authorisation buttons unclicked.
        if (authorisation >= 0)
            w.authorisedButton(authorisation == 1)->click();

        // Only messages after this point are recorded; exactly one proves the checks stop at the
        // first failure.
        Messages::Recorder messages;
        QVERIFY(!w.save());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), refusal);
        const QHash<QString, QWidget *> fields{{"hour", w.hourBox()},
                                                {"authorisation", w.authorisedButton(true)},
                                                {"status", w.statusList()},
                                                {"owner", w.ownerList()},
                                                {"animal", w.animalList()},
                                                {"unit", w.unitList()}};
        // QTRY_VERIFY retries while events are processed, since the focus may move only after the
        // refusal is dismissed.
        QTRY_VERIFY(holdsFocus(fields[field]));
        // The row stays in editing so the user can correct it, and the table stays empty.
        QVERIFY(w.appointments().isEditing());
        QCOMPARE(appointments(), 0);
    }

    // Boundary counterparts of the refused rows: 23:59 against 24:00, 00:00 as the lowest hour,
    // and the two-digit 07:05 against 7:5.
    void validHoursPass_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QTime>("time");
        QTest::newRow("23:59") << "23:59" << QTime(23, 59);
        QTest::newRow("00:00") << "00:00" << QTime(0, 0);
        QTest::newRow("07:05") << "07:05" << QTime(7, 5);
    }
    void validHoursPass()
    {
        QFETCH(QString, hour);
        QFETCH(QTime, time);
        // readHour returns an engaged optional holding the parsed time when it accepts the text.
        QCOMPARE(AppointmentWriter::readHour(hour), std::optional<QTime>(time));
    }

    // Booked from the animal tab: the choices as made, the flag in the same
    // save, the list on the appointment just written; the notice's failure
    // in place of the success, and the appointment kept.
    void newAppointmentFromTheAnimalTab()
    {
        // The relay points at a port nobody answers, so the notice sent on a new booking fails;
        // the save must still succeed and report the connection error instead of the success text.
        useRelay(closedPort());
        auto w = openForPacoca();
        QCOMPARE(w->windowTitle(), QStringLiteral("Novo atendimento."));
        // Opened from the animal tab, the window starts straight in inserting, with the request's
        // owner, animal and unit and the animal's current sterilised flag.
        QCOMPARE(w->appointments().state(), RecordSet::State::Inserting);
        QCOMPARE(w->ownerList()->currentOwner().toLongLong(), ana);
        QCOMPARE(w->animalList()->currentData().toLongLong(), pacoca);
        QCOMPARE(w->unitList()->currentData().toLongLong(), northClinic);
        QCOMPARE(w->sterilisedList()->currentText(), QStringLiteral("SIM"));
        w->dateBox()->setDate(day);
        // NAO differs from the seeded SIM, so the animal's flag shows whether the same save
        // updated it.
        fill(*w, "09:30", booked, "NAO", false);

        Messages::Recorder messages;
        QVERIFY(w->save());
        // QTRY_COMPARE waits, as the failed notice may be reported only after the event loop runs.
        QTRY_COMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].kind, Messages::Kind::Error);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("Erro de conexão"));

        const QVariant key = w->appointments().key();
        // The key box shows the key the save just assigned.
        QCOMPARE(w->keyBox()->text(), key.toString());
        Statement row(db->orva(), "SELECT Ind_Autoriza_Cirurgia, Id_Unidade_Agendada, Id_Unidade_Trabalho, "
                                  "Data_Hora_Atendimento, Id_Animal FROM atendimento WHERE Id_Atendimento = :k");
        row.bind(":k", key).exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("NAO"));
        QCOMPARE(row.value(1).toInt(), northClinic);
        // The work unit comes from the logged-in user, not from the unit in the request.
        QCOMPARE(row.value(2).toString(), db->currentUser().workUnitId);
        QCOMPARE(row.dateTime(3), Dialect::wallClock(day, QTime(9, 30)));
        QCOMPARE(scalar("SELECT Esterilizado FROM animal WHERE Id_Animal = :a", pacoca).toString(),
                 QStringLiteral("NAO"));
        // After the save the window leaves editing, shows only the new appointment and displays
        // the hour as typed.
        QVERIFY(!w->appointments().isEditing());
        QCOMPARE(w->appointments().rowCount(), 1);
        QCOMPARE(w->hourBox()->text(), QStringLiteral("09:30"));

        // A change sends nothing and leaves an empty flag alone.
        QVERIFY(w->edit());
        choose(w->statusList(), confirmed);
        // Index -1 empties the flag; the animal must keep the NAO written before.
        w->sterilisedList()->setCurrentIndex(-1);
        messages.clear();
        QVERIFY(w->save());
        // A single plain success message shows that the edit sent no notice, since the closed
        // relay would have produced an error again.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(scalar("SELECT Id_Atendimento_Status FROM atendimento WHERE Id_Atendimento = :a", key).toInt(),
                 confirmed);
        QCOMPARE(scalar("SELECT Esterilizado FROM animal WHERE Id_Animal = :a", pacoca).toString(),
                 QStringLiteral("NAO"));
    }

    void closingClearsTheRequest()
    {
        // Destroying the window at once stands for closing it; the request must be empty
        // afterwards.
        openForPacoca().reset();
        QVERIFY(AppointmentRequest::current().ownerId.isNull());
        QVERIFY(AppointmentRequest::current().animalId.isNull());
    }

    // Two workstations change one appointment: the first is written, the
    // second refused with nothing of it written, the sterilised flag included.
    void twoChangesOfOneAppointment()
    {
        // Both windows load the same committed appointment before either one saves.
        const QVariant key = book(*db, QTime(9, 30));
        auto otherDesk = TestDatabase::anotherWorkstation("other");
        TfrmAgendaNovoAtendimento first(*db), second(*otherDesk);
        first.showAppointments(day, key);
        second.showAppointments(day, key);
        QVERIFY(first.edit());
        QVERIFY(second.edit());
        choose(first.statusList(), confirmed);
        first.sterilisedList()->setCurrentIndex(first.sterilisedList()->findText("NAO"));
        // The second window sets a different status and the opposite flag, so any of its values
        // reaching the database would show below.
        choose(second.statusList(), 7);
        second.sterilisedList()->setCurrentIndex(second.sterilisedList()->findText("SIM"));

        Messages::Recorder messages;
        QVERIFY(first.save());
        // The second save, made after the first committed, is refused with the concurrent-change
        // error.
        QVERIFY(!second.save());
        QCOMPARE(messages.lastText(), concurrentChange);
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        // The refused window stays in editing, keeping the user's values.
        QVERIFY(second.appointments().isEditing());
        QCOMPARE(scalar("SELECT Id_Atendimento_Status FROM atendimento WHERE Id_Atendimento = :a", key).toInt(),
                 confirmed);
        // The animal keeps the first save's NAO, not the second's SIM.
        QCOMPARE(scalar("SELECT Esterilizado FROM animal WHERE Id_Animal = :a", pacoca).toString(),
                 QStringLiteral("NAO"));
    }

    // Workstations booking at the same moment each get the key of their own
    // appointment.
    void newAppointmentsAtOnce()
    {
        // Desk d books at d+8 o'clock, so four desks take 08:00 to 11:00, each hour unique to its
        // desk.
        constexpr int desks = 4;
        std::mutex guard;
        QList<std::pair<QVariant, QTime>> keys;
        const AtOnce outcome = atOnce(desks, [&](TdtmPrincipal &desk, int d) {
            const QTime at(8 + d, 0);
            const QVariant key = book(desk, at);
            std::lock_guard lock(guard);
            keys.append({key, at});
        });
        // QVERIFY2 prints every collected failure if any desk hit a database error.
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(keys.size(), desks);
        // Each returned key must read back its own desk's hour, which fails if two desks got the
        // same key or a key of another desk's row.
        for (const auto &[key, at] : keys) {
            Statement q(db->orva(), "SELECT Data_Hora_Atendimento FROM atendimento WHERE Id_Atendimento = :k");
            q.bind(":k", key).exec();
            QVERIFY(q.next());
            QCOMPARE(q.dateTime(0), Dialect::wallClock(day, at));
        }
    }

    // The same professional, procedure or medicine added at once: one row, and
    // the other workstation is told with the system's text.
    void sameItemAddedAtOnce_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("professional") << Item::Professional << "atendimento_profissional"
                                      << QStringLiteral("Este profissional já foi incluído.");
        QTest::newRow("procedure") << Item::Procedure << "procedimento"
                                   << QStringLiteral("Este procedimento já foi incluído neste atendimento.");
        QTest::newRow("medicine") << Item::Medicine << "medicamento_Gasto"
                                  << QStringLiteral("Este procedimento já foi incluído neste atendimento.");
    }
    void sameItemAddedAtOnce()
    {
        QFETCH(Item, item);
        QFETCH(QString, table);
        QFETCH(QString, refusal);
        const QVariant key = book(*db, QTime(9, 30));
        // Both desks add the same item to one appointment at once; one must succeed and exactly
        // one be refused.
        const AtOnce outcome = atOnce(2, [&](TdtmPrincipal &desk, int) { add(desk, item, key); });
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(outcome.refusals, QStringList{refusal});
        // Only one row of the item exists for the appointment, whichever desk won.
        QCOMPARE(scalar("SELECT count(*) FROM " + table + " WHERE Id_Atendimento = :a", key).toInt(), 1);
    }

    // A medicine added while another workstation deletes the appointment:
    // either it goes with the appointment or it is refused; never left behind.
    void medicineAddedWhileTheAppointmentIsDeleted()
    {
        const QVariant key = book(*db, QTime(9, 30));
        // A procedure is added first so the delete has child rows to take, checked by the
        // procedimento count below.
        AppointmentWriter::addProcedure(*db, key, castration);
        // The main thread waits until the other desk has its workstation, so the delete starts
        // while the add is under way or about to be.
        std::atomic<bool> started = false;
        QString addFailure;
        std::thread adding([&] {
            auto desk = TestDatabase::anotherWorkstation("desk");
            started = true;
            try {
                AppointmentWriter::addMedicine(*desk, key, meloxicam, 0.5);
            } catch (const DbError &e) {
                addFailure = e.message();
            }
        });
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        AppointmentWriter::remove(*db, key);
        adding.join();
        // Either the add finished first and was deleted with the appointment, or it was refused
        // with the concurrent-change message; no other error is accepted.
        QVERIFY(addFailure.isEmpty() || addFailure == concurrentChange);
        QCOMPARE(scalar("SELECT count(*) FROM medicamento_Gasto").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM procedimento").toInt(), 0);
        // Once the appointment is gone, an add on the test's own connection must throw
        // ConcurrentChangeError and write nothing.
        QVERIFY_THROWS_EXCEPTION(ConcurrentChangeError, AppointmentWriter::addMedicine(*db, key, meloxicam, 0.5));
        QCOMPARE(scalar("SELECT count(*) FROM medicamento_Gasto").toInt(), 0);
    }

    // The tabs of what was done: a repeated professional refused, names in the
    // grids, the quantity read with a decimal comma.
    void itemsOfAnAppointment()
    {
        const QVariant key = book(*db, QTime(9, 30));
        TfrmAgendaNovoAtendimento w(*db);
        w.show();
        w.showAppointments(day, key);
        Messages::Recorder messages;
        w.tabs()->setCurrentWidget(&w.professionals());
        choose(w.professionals().choiceList(), juliana);
        QVERIFY(w.professionals().include());
        // A second include of the same professional is refused.
        QVERIFY(!w.professionals().include());
        QCOMPARE(messages.lastText(), QStringLiteral("Este profissional já foi incluído."));
        QCOMPARE(w.professionals().grid()->model()->index(0, 0).data().toString(),
                 QStringLiteral("JULIANA FERREIRA LIMA"));

        choose(w.procedures().choiceList(), castration);
        QVERIFY(w.procedures().include());
        // Column 3 of the procedures grid shows the procedure's name.
        QCOMPARE(w.procedures().grid()->model()->index(0, 3).data().toString(), QStringLiteral("CASTRAÇÃO"));

        AppointmentItemsTab &medicines = w.medicines();
        // With no medicine chosen, the missing-medicine check fails before the quantity is looked
        // at.
        medicines.choiceList()->setCurrentIndex(-1);
        QVERIFY(!medicines.include());
        QCOMPARE(messages.lastText(), QStringLiteral("Falta selecionar o medicamento."));
        choose(medicines.choiceList(), meloxicam);
        // An empty and a non-numeric quantity each get their own refusal.
        for (const auto &[typed, refusal] : {std::pair{"", "Informe a quantidade do medicamento a ser usado!"},
                                             std::pair{"abc", "Quantidade invalida!"}}) {
            medicines.quantityBox()->setText(typed);
            QVERIFY(!medicines.include());
            QCOMPARE(messages.lastText(), QString(refusal));
        }
        // Under the regional formats the decimal comma reads as 1.5, as the stored quantity shows.
        medicines.quantityBox()->setText("1,5");
        QVERIFY(medicines.include());
        QCOMPARE(scalar("SELECT Quantidade FROM medicamento_Gasto WHERE Id_Atendimento = :a", key).toDouble(), 1.5);
        const QAbstractItemModel *grid = medicines.grid()->model();
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("MELOXICAM 0,2%"));
        QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("1,5"));
        QCOMPARE(grid->index(0, 2).data().toString(), QStringLiteral("ML"));

        // Queues a Yes for the confirmation that remove asks, shown as a Confirmation message.
        messages.answerNext(true);
        medicines.grid()->selectRow(0);
        QVERIFY(medicines.remove());
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Confirmation);
        QCOMPARE(medicines.rows().rowCount(), 0);
    }

    // A prescription written while another workstation deletes its
    // appointment is refused like the other items: no prescription is left
    // without its appointment.
    void prescriptionOfAnAppointmentDeletedElsewhere()
    {
        const QVariant key = book(*db, QTime(9, 30));
        auto otherDesk = TestDatabase::anotherWorkstation("other");
        TfrmAgendaNovoAtendimento w(*db);
        w.showAppointments(day, key);
        QVERIFY(w.prescriptions().append());
        w.prescriptions().textBox()->setPlainText("USO ORAL");
        // The appointment is deleted and committed elsewhere after the prescription is started but
        // before it is posted.
        AppointmentWriter::remove(*otherDesk, key);

        Messages::Recorder messages;
        QVERIFY(!w.prescriptions().post());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), concurrentChange);
        // The refused prescription stays in editing and no receituario row exists.
        QVERIFY(w.prescriptions().rows().isEditing());
        QCOMPARE(scalar("SELECT count(*) FROM receituario").toInt(), 0);
    }

    // An animal deleted at another workstation while its appointment is typed
    // is told in plain words; nothing is written.
    void anAnimalDeletedElsewhereIsNotBooked()
    {
        auto w = openForPacoca();
        w->dateBox()->setDate(day);
        fill(*w, "10:00", booked, "SIM", true);
        {
            auto otherDesk = TestDatabase::anotherWorkstation("other");
            // The deletion commits in its own transaction, and the other desk is released when the
            // block ends, before the save.
            Transaction tx(*otherDesk);
            AnimalWriter::remove(tx, pacoca);
            tx.commit();
        }
        Messages::Recorder messages;
        QVERIFY(!w->save());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(),
                 QString("O animal foi excluído em outra estação de trabalho.\rO atendimento não foi gravado."));
        QCOMPARE(appointments(), 0);
    }

    // Opened from the agenda, only active owners are offered; an owner who is
    // no longer active by the save is refused, from either opening, and no
    // appointment is written that the agenda would never show.
    void onlyActiveOwnersAreBooked()
    {
        // An inactive owner sharing the prefix, so the search shows whether inactive owners are
        // offered.
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Status_Registro) VALUES (9002, 'ANA ANTIGA', 'INATIVO')");
        TfrmAgendaNovoAtendimento w(*db);
        w.show();
        w.showAppointments(day, {});
        QVERIFY(w.append());
        w.ownerList()->findByPrefix("ANA");
        QCOMPARE(w.ownerList()->count(), 1);
        w.ownerList()->setCurrentIndex(0);
        QCOMPARE(w.ownerList()->currentOwner().toLongLong(), ana);
        choose(w.animalList(), pacoca);
        choose(w.unitList(), northClinic);
        fill(w, "09:30", booked, "SIM", true);

        // The owner is deactivated after being chosen, so only the check at save time can catch
        // it.
        exec("UPDATE proprietario SET Status_Registro = 'INATIVO' WHERE Id_Proprietario = 9001");
        Messages::Recorder messages;
        QVERIFY(!w.save());
        QCOMPARE(messages.shown().size(), 1);
        // The refusal is an Information message, not an Error.
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), AppointmentWriter::inactiveOwnerMessage);
        QVERIFY(w.appointments().isEditing());

        // The animal-tab opening books the same owner and is refused the same way; neither opening
        // writes anything.
        auto fromTheAnimalTab = openForPacoca();
        fromTheAnimalTab->dateBox()->setDate(day);
        fill(*fromTheAnimalTab, "10:00", booked, "SIM", true);
        QVERIFY(!fromTheAnimalTab->save());
        QCOMPARE(messages.lastText(), AppointmentWriter::inactiveOwnerMessage);
        QCOMPARE(appointments(), 0);
    }

    // "&Agenda prof." opens the professionals' agenda as the menu does: a
    // dialog fixed in the workspace, without the frame's system buttons; so
    // does the agenda's report "Por profissional".
    void professionalAgendaOpensAsFromTheMenu()
    {
        // Registers the function windows so the actions below can open them in the workspace.
        FunctionWindows::registerAll(*db);
        QMdiArea workspace;
        workspace.resize(1400, 900);
        workspace.show();
        // Counts subwindows before open runs, then expects exactly one more, the newest in
        // creation order, holding the professionals' agenda dialog, visible and with none of the
        // close, minimise, maximise or system-menu hints.
        const auto opensTheDialog = [&](const std::function<void()> &open) {
            const int before = int(workspace.subWindowList().size());
            open();
            const QList<QMdiSubWindow *> frames = workspace.subWindowList(QMdiArea::CreationOrder);
            QCOMPARE(int(frames.size()), before + 1);
            QMdiSubWindow *frame = frames.last();
            QVERIFY(qobject_cast<TfrmSelAgendaProfissional *>(frame->widget()));
            QVERIFY(frame->isVisible());
            QVERIFY(!frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!frame->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
            QVERIFY(!frame->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        };

        // addSubWindow gives the workspace ownership, so the window is deleted with it.
        auto *appointment = new TfrmAgendaNovoAtendimento(*db);
        workspace.addSubWindow(appointment)->show();
        // The action is looked up by its text, mnemonic included.
        QAction *agenda = appointment->professionals().action("&Agenda prof.");
        QVERIFY(agenda->isEnabled());
        opensTheDialog([&] { agenda->trigger(); });

        auto *agendaWindow = new TfrmAgenda(*db);
        workspace.addSubWindow(agendaWindow)->show();
        // The "Por profissional" option is checked before generateReport, which opens the same
        // dialog.
        for (QAbstractButton *option : agendaWindow->reportButtons()->buttons())
            if (option->text() == QStringLiteral("Por profissional"))
                option->setChecked(true);
        opensTheDialog([&] { agendaWindow->generateReport(); });
    }

    // "Novo" starts with no unit and the focus on it, whatever the appointment
    // shown before was booked at, from either opening.
    void newStartsWithoutAUnit()
    {
        // Booked at the south clinic, so a unit carried over into "Novo" would show as south.
        const QVariant south = book(*db, QTime(9, 30), southClinic);
        TfrmAgendaNovoAtendimento w(*db);
        w.show();
        QApplication::setActiveWindow(&w);
        w.showAppointments(day, south);
        QCOMPARE(w.unitList()->currentData().toInt(), southClinic);
        // append is called with the procedures tab showing, and the focus still has to end on the
        // unit list.
        w.tabs()->setCurrentWidget(&w.procedures());
        QVERIFY(w.append());
        QCOMPARE(w.unitList()->currentIndex(), -1);
        QVERIFY(w.appointments().value("Id_Unidade_Agendada").isNull());
        QTRY_VERIFY(holdsFocus(w.unitList()));

        auto fromTheAnimalTab = openForPacoca();
        fromTheAnimalTab->dateBox()->setDate(day);
        fill(*fromTheAnimalTab, "10:00", booked, "SIM", true);
        Messages::Recorder messages;
        // After a save, append on the same window clears the unit but keeps the request's owner
        // and animal.
        QVERIFY(fromTheAnimalTab->save());
        QVERIFY(fromTheAnimalTab->append());
        QCOMPARE(fromTheAnimalTab->unitList()->currentIndex(), -1);
        QVERIFY(fromTheAnimalTab->appointments().value("Id_Unidade_Agendada").isNull());
        QCOMPARE(fromTheAnimalTab->ownerList()->currentOwner().toLongLong(), ana);
        QCOMPARE(fromTheAnimalTab->animalList()->currentData().toLongLong(), pacoca);
    }

    // Nothing is added to an appointment not saved yet.
    void itemsWaitForTheSave()
    {
        auto w = openForPacoca();
        // Include is disabled while the appointment is unsaved, and calling include directly is
        // refused as well.
        QVERIFY(!w->professionals().action("&Incluir")->isEnabled());
        Messages::Recorder messages;
        QVERIFY(!w->professionals().include());
        QVERIFY(!w->prescriptions().append());
        QCOMPARE(messages.lastText(), QStringLiteral("Registro não reconhecido.\rReceituário não pode ser criado."));
        // Printing the authorisation is refused while an appointment is being inserted or changed.
        QVERIFY(!w->printAuthorisation());
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Você esta cadastrando ou alterando um atendimento, é necessário concluir esta "
                                "operação clicando primeiramente em \"GRAVAR\" antes de imprimir a autorização "
                                "para cirurgia."));
        QCOMPARE(scalar("SELECT count(*) FROM atendimento_profissional").toInt(), 0);
    }

    // "Excluir" takes the appointment with everything recorded for it.
    void deletionTakesEverything()
    {
        // Two appointments each get all three items; kept shows the deletion is limited to one
        // appointment.
        const QVariant key = book(*db, QTime(9, 30));
        const QVariant kept = book(*db, QTime(10, 0));
        for (Item item : {Item::Professional, Item::Procedure, Item::Medicine}) {
            add(*db, item, key);
            add(*db, item, kept);
        }
        TfrmAgendaNovoAtendimento w(*db);
        w.showAppointments(day, key);
        QVERIFY(w.prescriptions().append());
        w.prescriptions().textBox()->setPlainText("USO ORAL");
        Messages::Recorder messages;
        QVERIFY(w.prescriptions().post());
        // The count label reflects the prescription just posted.
        QCOMPARE(w.prescriptions().countLabel()->text(), QStringLiteral("Total de receituário: 1"));

        messages.clear();
        // Declining the prompt leaves everything in place and remove returns false; the second
        // call is expected to go ahead.
        messages.answerNext(false);
        QVERIFY(!w.remove());
        QCOMPARE(messages.lastText(),
                 QStringLiteral(" Você esta preste a excluir definitivamente o registro deste animal.\rDeseja continuar?"));
        QVERIFY(w.remove());
        QCOMPARE(messages.lastText(), saved);
        for (const QString &table : QStringList{"atendimento", "atendimento_profissional", "procedimento",
                                                "medicamento_Gasto", "receituario"})
            QCOMPARE(scalar("SELECT count(*) FROM " + table + " WHERE Id_Atendimento = :a", key).toInt(), 0);
        // The other appointment's procedure is untouched.
        QCOMPARE(scalar("SELECT count(*) FROM procedimento WHERE Id_Atendimento = :a", kept).toInt(), 1);
        QCOMPARE(w.appointments().rowCount(), 0);
        // With no appointment left, remove refuses with "Não há registro!".
        QVERIFY(!w.remove());
        QCOMPARE(messages.lastText(), QStringLiteral("Não há registro!"));
    }

    // The unit's day, with the procedures of each appointment; a column that
    // cannot order the list leaves it as it was.
    void daySummary()
    {
        // Two north bookings at 08:00 and 09:00 and one south booking; the summary for the unit of
        // the shown appointment lists the two north ones.
        const QVariant early = book(*db, QTime(8, 0));
        book(*db, QTime(9, 0));
        book(*db, QTime(9, 0), southClinic);
        AppointmentWriter::addProcedure(*db, early, castration);
        AppointmentWriter::addProcedure(*db, early, consultation);
        TfrmAgendaNovoAtendimento w(*db);
        w.showAppointments(day, early);
        w.tabs()->setCurrentWidget(&w.daySummary());
        AppointmentDaySummary &summary = w.daySummary();
        QVERIFY(summary.refresh());
        QCOMPARE(summary.rows().rowCount(), 2);
        const QAbstractItemModel *grid = summary.grid()->model();
        // The first row is the 08:00 booking, its date shown as dd/MM/yyyy followed by the time.
        QCOMPARE(grid->index(0, 0).data().toString(), day.toString("dd/MM/yyyy") + " 08:00");
        QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("CANINA"));
        QCOMPARE(grid->index(0, 2).data().toString(), QStringLiteral("AGENDADO"));
        // The appointment's procedures are listed in one cell, joined by ", ".
        QCOMPARE(grid->index(0, 3).data().toString(), QStringLiteral("CASTRAÇÃO, CONSULTA"));
        QVERIFY(summary.sortBy(0));
        Messages::Recorder messages;
        // Column 3, the joined procedures, cannot order the list; the refusal is an Error and the
        // rows stay as they were.
        QVERIFY(!summary.sortBy(3));
        QCOMPARE(messages.lastText(), QStringLiteral("Não pode ser ordenado por este campo!"));
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(summary.rows().rowCount(), 2);
        // Leaving the tab empties the summary's rows.
        w.tabs()->setCurrentIndex(0);
        QCOMPARE(summary.rows().rowCount(), 0);
    }
};

// QTEST_MAIN creates the application the widgets need and runs every private slot, with init
// before and cleanup after each test.
QTEST_MAIN(TestAppointmentWindow)
#include "tst_appointment_window.moc"
