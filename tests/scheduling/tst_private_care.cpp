/*
 * Drives the private-care window TfrmAtendimentoParticular and PrivateCare::add against a fresh
 * database per test, seeded with two owners, the two animals of ANA D'ÁVILA and three care
 * records. openOn finds the owner and animal as a clerk would. Each test then calls include,
 * remove or refreshProcedures and checks the returned flag, what Messages::Recorder captured, the
 * grid and the stored rows. Other workstations' connections write meanwhile to show that the list
 * is reread, and two threads adding at once must draw consecutive keys.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/PrivateCare.h"
#include "scheduling/TfrmAtendimentoParticular.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"
#include "widgets/OwnerLookup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QtTest>
#include <mutex>
#include <thread>

namespace {

// Expected texts of the save notice and of the delete question, compared character for character.
const QString saved = QStringLiteral("operação realizada com sucesso!");
const QString confirmation = QStringLiteral("O registro será excluido definitivamente.\rDeseja continuar?");
// Procedure type keys that the tests pick by item data, so the fresh database must already hold
// them.
const int consultation = 1, vaccination = 2;
// The fixture's owner and her two animals: PAÇOCA, vaccinated and seen once,
// and TOTÓ, vaccinated once.
const qint64 ana = 9001, pacoca = 9001, toto = 9002;

} // namespace

class TestPrivateCare : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Kept as a member so that cleanup destroys the window before the database it was built on.
    std::unique_ptr<TfrmAtendimentoParticular> window;

    // Binds every placeholder/value pair in values before running, so a statement with no
    // placeholders takes an empty set.
    void exec(const QString &sql, const RowValues &values = {})
    {
        Statement q(db->orva(), sql);
        for (const auto &[placeholder, value] : values.items())
            q.bind(placeholder, value);
        q.exec();
    }
    // Binds :a only when bound is non-null, so counts over the whole table pass nothing.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    int recordsOf(qint64 animal)
    {
        return scalar("SELECT count(*) FROM atendimento_particular WHERE Id_Animal = :a", animal).toInt();
    }
    // Writes through the given workstation's connection, so a second connection can add rows while
    // the window is open. The care date is written as midnight of that day.
    void addRecord(TdtmPrincipal &workstation, qint64 key, qint64 animal, int procedure, const QDate &date)
    {
        Statement(workstation.orva(), "INSERT INTO atendimento_particular (Id_Atendimento_Particular, Id_Animal, "
                                      "Id_Tipo_Procedimento, dt_Atendimento) VALUES (:k, :a, :p, :d)")
            .bind(":k", key).bind(":a", animal).bind(":p", procedure)
            .bind(":d", Dialect::wallClock(date, QTime(0, 0))).exec();
    }

    // Found as a clerk finds her: the start of her name typed in the look-up.
    TfrmAtendimentoParticular &openOn(qint64 animal)
    {
        // Each call replaces any earlier window.
        window = std::make_unique<TfrmAtendimentoParticular>(*db);
        window->show();
        // "ana d" matches only ANA D'ÁVILA and not ANTÔNIO, which leaves one owner at index 0.
        QTest::keyClicks(window->ownerList()->lineEdit(), "ana d");
        choose(window->ownerList(), 0);
        // The animal is picked by its key, stored as item data, not by its row.
        choose(window->animalList(), window->animalList()->findData(animal));
        return *window;
    }
    // Row -1 leaves the combo box with no selection, which the include checks treat as nothing
    // chosen.
    static void choose(QComboBox *list, int row) { list->setCurrentIndex(row); }
    static QString cell(TfrmAtendimentoParticular &w, int row, int column)
    {
        return w.grid()->model()->index(row, column).data().toString();
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        // Inserido_Por of a new record takes this user id, as the include test checks.
        db->currentUser().userId = "2";
        // The doubled quote is SQL for the apostrophe in D'ÁVILA.
        exec("INSERT INTO proprietario (Id_Proprietario, Nome) VALUES (9000, 'ANTÔNIO'), (9001, 'ANA D''ÁVILA')");
        exec("INSERT INTO animal (Id_Animal, Id_Proprietario, Nome) VALUES (9001, 9001, 'PAÇOCA'), "
             "(9002, 9001, 'TOTÓ')");
        // Keys 1 to 3 are taken here. The next record written gets key 4, and a fully used
        // sequence ends at 3 plus the rows added.
        addRecord(*db, 1, pacoca, vaccination, QDate(2024, 1, 5));
        addRecord(*db, 2, pacoca, consultation, QDate(2024, 2, 10));
        addRecord(*db, 3, toto, vaccination, QDate(2024, 3, 15));
    }
    void cleanup()
    {
        window.reset();
        db.reset();
    }

    void theTypedNameFindsTheOwnerAndEachAnimalShowsOnlyItsRecords()
    {
        TfrmAtendimentoParticular &w = openOn(pacoca);
        QCOMPARE(w.windowTitle(), QString("008 - Atendimento particular."));
        QCOMPARE(w.ownerList()->count(), 1);
        QCOMPARE(w.ownerCodeBox()->text(), QString::number(ana));
        QCOMPARE(w.animalCodeBox()->text(), QString::number(pacoca));
        QCOMPARE(w.records().rowCount(), 2);
        // PAÇOCA has the vaccination of 5 Jan and the consultation of 10 Feb 2024. Row 1 shows the
        // key, animal, procedure key, date and procedure name.
        QCOMPARE(QStringList({cell(w, 1, 0), cell(w, 1, 1), cell(w, 1, 2), cell(w, 1, 3), cell(w, 1, 4)}),
                 QStringList({"2", "9001", "1", "10/02/2024", "CONSULTA"}));
        // Switching the animal refills the grid with TOTÓ's single vaccination.
        choose(w.animalList(), w.animalList()->findData(toto));
        QCOMPARE(w.records().rowCount(), 1);
        QCOMPARE(cell(w, 0, 1), QString::number(toto));
    }

    // The first failing check speaks, takes the focus and nothing is written.
    void includeChecksInOrder_data()
    {
        QTest::addColumn<bool>("withAnimal");
        QTest::addColumn<int>("procedure");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // Each row pairs an incomplete form with the check expected to fail first. A missing
        // animal wins over everything else, and a missing procedure wins over a future date.
        QTest::newRow("nothing") << false << 0 << "" << "Falta selecionar o animal!" << "animal";
        QTest::newRow("no animal") << false << vaccination << "05/03/25" << "Falta selecionar o animal!" << "animal";
        QTest::newRow("no procedure") << true << 0 << "05/03/25" << "Falta selecionar o procedimento!" << "procedure";
        QTest::newRow("no date") << true << vaccination << "" << "Falta preencher a data de realização!" << "date";
        QTest::newRow("incomplete date") << true << vaccination << "05/03/2" << "Data de realização inválida!" << "date";
        // 2025 is not a leap year, so 29 February does not exist.
        QTest::newRow("no such day") << true << vaccination << "29/02/25" << "Data de realização inválida!" << "date";
        QTest::newRow("no such month") << true << vaccination << "05/13/25" << "Data de realização inválida!" << "date";
        QTest::newRow("tomorrow") << true << vaccination << "tomorrow" << "Data de realização inválida!" << "date";
        QTest::newRow("no procedure, tomorrow") << true << 0 << "tomorrow" << "Falta selecionar o procedimento!"
                                                << "procedure";
    }
    void includeChecksInOrder()
    {
        QFETCH(bool, withAnimal);
        QFETCH(int, procedure);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TfrmAtendimentoParticular &w = openOn(toto);
        if (!withAnimal)
            choose(w.animalList(), -1);
        choose(w.procedureList(), procedure ? w.procedureList()->findData(procedure) : -1);
        // Tomorrow is taken from ServerClock on the same connection, so it is a future date by the
        // database's clock.
        const QDate tomorrow = ServerClock::now(db->orva()).date().addDays(1);
        w.dateBox()->setText(date == "tomorrow" ? tomorrow.toString("dd/MM/yy") : date);
        // Messages shown while the recorder lives are captured for the checks below.
        Messages::Recorder messages;
        QVERIFY(!w.include());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), message);
        const QHash<QString, QWidget *> fields = {
            {"animal", w.animalList()}, {"procedure", w.procedureList()}, {"date", w.dateBox()}};
        // Focus must land on the field that the message names.
        QCOMPARE(w.focusWidget(), fields.value(field));
        // Still only the three seeded rows.
        QCOMPARE(scalar("SELECT count(*) FROM atendimento_particular").toInt(), 3);
    }

    // A two-digit year is the latest such year not after the current one: the
    // care was given, so its date is never later than today.
    void includeWritesTheRecordAndListsIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("last year") << "05/03/25" << QDate(2025, 3, 5);
        QTest::newRow("year 00") << "01/01/00" << QDate(2000, 1, 1);
        QTest::newRow("year 99") << "31/12/99" << QDate(1999, 12, 31);
        // Today comes from the local clock and is the latest date a typed year may resolve to.
        // 31/12/99 resolves to 1999 because 2099 would be later.
        const QDate today = QDate::currentDate();
        QTest::newRow("today") << today.toString("dd/MM/yy") << today;
    }
    void includeWritesTheRecordAndListsIt()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        TfrmAtendimentoParticular &w = openOn(toto);
        choose(w.procedureList(), w.procedureList()->findText("VACINAÇÃO"));
        w.dateBox()->setText(typed);
        Messages::Recorder messages;
        QVERIFY(w.include());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), saved);

        // Key 4 follows the seeded keys 1 to 3.
        Statement q(db->orva(), "SELECT Id_Animal, Id_Tipo_Procedimento, dt_Atendimento, Inserido_Por, Inserido_Em, "
                                "Modificado_Por, Modificado_Em FROM atendimento_particular "
                                "WHERE Id_Atendimento_Particular = 4");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), toto);
        QCOMPARE(q.value(1).toInt(), vaccination);
        // The typed day is stored at midnight UTC, with no time of day.
        QCOMPARE(q.dateTime(2), QDateTime(stored, QTime(0, 0), Qt::UTC));
        QCOMPARE(q.value(3).toString(), QString("2"));
        QVERIFY(q.dateTime(4).isValid());
        // A new record has no modifier and no modification time yet.
        QVERIFY(q.value(5).isNull() && q.value(6).isNull());

        // TOTÓ now lists the seeded vaccination and the new record, with the new record in row 1.
        QCOMPARE(w.records().rowCount(), 2);
        QCOMPARE(QStringList({cell(w, 1, 0), cell(w, 1, 3), cell(w, 1, 4)}),
                 QStringList({"4", stored.toString("dd/MM/yyyy"), "VACINAÇÃO"}));
    }

    void aFailedWriteSaysSoAndLeavesNothing()
    {
        TfrmAtendimentoParticular &w = openOn(toto);
        choose(w.procedureList(), w.procedureList()->findData(vaccination));
        w.dateBox()->setText("05/03/25");
        // TOTÓ's seeded record is removed too, so that recordsOf can show the failed write left no
        // row at all.
        exec("DELETE FROM atendimento_particular WHERE Id_Animal = 9002");
        exec("DELETE FROM animal WHERE Id_Animal = 9002");  // by another workstation, meanwhile
        Messages::Recorder messages;
        QVERIFY(!w.include());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QString("Erro ao gravar!\rOperação cancelada."));
        QCOMPARE(recordsOf(toto), 0);
    }

    void deletingWithAnEmptyListSaysSo()
    {
        // With TOTÓ's only record gone the grid opens empty, and remove refuses with a notice
        // instead of asking.
        exec("DELETE FROM atendimento_particular WHERE Id_Animal = 9002");
        TfrmAtendimentoParticular &w = openOn(toto);
        Messages::Recorder messages;
        QVERIFY(!w.remove());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QString("Registro não encontrado para exclusão."));
    }

    // After the deletion the list is read again, so it also shows what other
    // workstations recorded meanwhile.
    void deletingAsksThenDeletesTheCurrentRowAndRereadsTheList()
    {
        TfrmAtendimentoParticular &w = openOn(pacoca);
        w.grid()->selectRow(1);
        Messages::Recorder messages;
        // The first question is answered no: the call returns false and both records stay.
        messages.answerNext(false);
        QVERIFY(!w.remove());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Confirmation);
        QCOMPARE(messages.lastText(), confirmation);
        QCOMPARE(recordsOf(pacoca), 2);

        // Key 7 is added by another connection after the grid was filled, so it can only appear if
        // remove rereads the list.
        addRecord(*TestDatabase::anotherWorkstation("other"), 7, pacoca, vaccination, QDate(2025, 3, 5));
        QVERIFY(w.remove());
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(scalar("SELECT count(*) FROM atendimento_particular WHERE Id_Atendimento_Particular = 2").toInt(), 0);
        // After key 2 is deleted, the reread list holds key 1 and the other workstation's key 7 of
        // 5 Mar 2025.
        QCOMPARE(w.records().rowCount(), 2);
        QCOMPARE(QStringList({cell(w, 0, 0), cell(w, 1, 0), cell(w, 1, 3)}), QStringList({"1", "7", "05/03/2025"}));
    }

    void aRowDeletedElsewhereLeavesTheListAsItNowIs()
    {
        TfrmAtendimentoParticular &w = openOn(pacoca);
        // Key 1 is removed by another connection behind the window. remove then reports an error,
        // and the reread grid shows only key 2.
        exec("DELETE FROM atendimento_particular WHERE Id_Atendimento_Particular = 1");
        Messages::Recorder messages;
        QVERIFY(!w.remove());
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(w.records().rowCount(), 1);
        QCOMPARE(cell(w, 0, 0), QString("2"));
    }

    void workstationsRecordingAtOnceTakeConsecutiveKeys()
    {
        constexpr int workstations = 2;
        constexpr int recordsEach = 20;
        std::mutex guard;
        QStringList failures;
        std::vector<std::thread> desks;
        // Each thread opens its own workstation connection and adds 20 records, for TOTÓ on one
        // thread and PAÇOCA on the other.
        for (int d = 0; d < workstations; ++d) {
            desks.emplace_back([&, d] {
                try {
                    auto desk = TestDatabase::anotherWorkstation(QString("desk%1").arg(d));
                    for (int i = 0; i < recordsEach; ++i)
                        PrivateCare::add(*desk, d ? pacoca : toto, vaccination, QDate(2025, 3, 5));
                } catch (const DbError &e) {
                    // Failures are collected under the mutex and asserted only after join, on the
                    // test's own thread, because the list is shared by both workers.
                    std::lock_guard lock(guard);
                    failures << e.message();
                }
            });
        }
        for (std::thread &desk : desks)
            desk.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        Statement summary(db->orva(), "SELECT count(*), count(DISTINCT Id_Atendimento_Particular), "
                                      "max(Id_Atendimento_Particular) FROM atendimento_particular");
        summary.exec();
        QVERIFY(summary.next());
        // 3 + 2 × 20 = 43 rows. An equal count, distinct count and maximum key mean the keys run
        // from 1 to 43 with no gap and no repeat.
        const int total = 3 + workstations * recordsEach;
        QCOMPARE(summary.value(0).toInt(), total);
        QCOMPARE(summary.value(1).toInt(), total);
        QCOMPARE(summary.value(2).toInt(), total);
    }

    // Opened from the menu: the profile's row of form 5 takes "&Incluir"
    // away; the context menu offers the main window's procedure types.
    void theMenuOpensItWithTheRowOfForm5()
    {
        TdtmPrincipal &module = *db;
        // Registers how the launcher builds window 008, so that the menu entry can open it on this
        // database.
        FunctionLauncher::registerWindow("008", [&module] { return new TfrmAtendimentoParticular(module); });
        db->currentUser().profileId = "1000";
        // Profile 1000's row for form 5 denies only inclusion.
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, Imprimir) "
             "VALUES (1000, 5, 'S', 'N', 'S', 'S', 'S')");
        TfrmMenuPrincipal main(*db);
        QVERIFY(main.permissionRoutine());
        main.entry("008")->trigger();
        // The window opens inside the main window's MDI workspace.
        auto *w = main.workspace()->findChild<TfrmAtendimentoParticular *>();
        QVERIFY(w);
        QVERIFY(!w->action("&Incluir")->isVisible());
        QVERIFY(w->action("&Excluir")->isVisible());
        // Only one shortcut, and it leads to form 017.
        QCOMPARE(w->functionShortcuts().size(), 1);
        QCOMPARE(w->functionShortcuts().first()->text(), QString("017 - &Procedimento medico..."));
    }

    void refreshingRereadsTheProcedures()
    {
        TfrmAtendimentoParticular &w = openOn(toto);
        const int before = w.procedureList()->count();
        // Added after the window filled its list, so it shows only once refreshProcedures rereads
        // the procedure types.
        exec("INSERT INTO tipo_procedimento (Id_Tipo_Procedimento, Nome) VALUES (90, 'ACUPUNTURA')");
        QVERIFY(w.refreshProcedures());
        QCOMPARE(w.procedureList()->count(), before + 1);
        QCOMPARE(w.procedureList()->itemText(0), QString("ACUPUNTURA"));
    }
};

QTEST_MAIN(TestPrivateCare)
#include "tst_private_care.moc"
