/*
 * Tests the temporary slot workflow: entries are validated by TemporarySlots::check, written with
 * insert, change and remove, and published into the availability map by transfer, which refuses
 * slots that clash with published or pending ones. init gives every test function a fresh database
 * and cleanup drops it, so no rows carry over between cases. The helpers build slots for one
 * clinic, procedure and day, and turn a refused write into its message so refusals compare as
 * text. Later cases drive the same rules through the quota report, the TfrmMapaRascunho window and
 * two threads transferring at once.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/QuotaScheduleReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportRunner.h"
#include "scheduling/AvailabilitySlots.h"
#include "scheduling/TemporarySlots.h"
#include "scheduling/TfrmMapaRascunho.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <mutex>
#include <thread>

using TemporarySlots::Slot;
Q_DECLARE_METATYPE(AvailabilitySlots::Slot)

namespace {

// Species keys as stored; the quota report prints 1 as CANINA and 2 as FELINA, and only dog
// entries may carry large-female vacancies.
constexpr int dog = 1;
constexpr int cat = 2;
// Unit and procedure keys shared by every Slot and Entry here; the report prints them as the north
// municipal clinic and CASTRAÇÃO.
constexpr int northClinic = 2;
constexpr int sterilisation = 12;
// Text the window shows after a successful save or transfer.
const QString saved = QStringLiteral("Operação realizada com sucesso.");
// Expected refusal texts come from TemporarySlots itself, so the tests check which refusal fires
// rather than a copied wording.
QString inProduction()
{
    return TemporarySlots::publishedDuplicateMessage();
}
QString pendingTwin()
{
    return TemporarySlots::pendingDuplicateMessage();
}
// Taken once from a default ConcurrentChangeError; every write that meets a row changed or gone
// since it was loaded is expected to fail with this text.
const QString concurrent = ConcurrentChangeError().message();

// Every slot falls on the same day, so the hour, species, kind of vacancy and area decide whether
// two slots clash.
QDateTime at(int hour)
{
    return Dialect::wallClock(QDate(2026, 3, 10), QTime(hour, 0));
}

// The key is left as a default Slot has it, so the result can be handed to insert; general and
// largeFemale are the two vacancy counts.
Slot slot(int species, int hour, int general, int largeFemale)
{
    Slot s;
    s.unit = northClinic;
    s.procedure = sterilisation;
    s.species = species;
    s.at = at(hour);
    s.general = general;
    s.largeFemale = largeFemale;
    return s;
}

// Runs a write and gives the message it was refused with; empty when it went through.
QString refusal(const std::function<void()> &write)
{
    // Only DbError is turned into text; any other exception escapes and fails the test.
    try {
        write();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestTemporaryMap : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Publishes straight into the availability map without a temporary row and returns the first
    // key create gives back; an empty area list ties the slot to no area.
    qint64 published(int species, int hour, int general, int largeFemale, const QList<int> &areas = {})
    {
        return AvailabilitySlots::create(*db, slot(species, hour, general, largeFemale), areas).first();
    }
    QVariant scalar(const QString &sql, qint64 key = 0)
    {
        // Reads through the orva connection and binds :key only when the SQL names it, so key-free
        // counts can share this helper.
        Statement q(db->orva(), sql);
        if (sql.contains(":key"))
            q.bind(":key", key);
        return q.scalar();
    }
    // Status and map key of a temporary slot.
    QString stateOf(qint64 pendingKey)
    {
        // The result is the status, a space, then the map key: "INATIVO 2" once published as map
        // row 2, "ATIVO " while pending, and empty when no row has that key.
        Statement q(db->orva(), "SELECT Status_Registro, Id_mapa_disponibilidade_agenda FROM Mapa_rascunho "
                                "WHERE Id_Mapa_rascunho = :key");
        q.bind(":key", pendingKey).exec();
        if (!q.next())
            return {};
        return q.value(0).toString() + " " + (q.value(1).isNull() ? QString() : q.value(1).toString());
    }
    int publishedCount() { return scalar("SELECT count(*) FROM Mapa_disponibilidade_agenda").toInt(); }

private slots:
    // QtTest calls init before each test function, so each one starts on a new database.
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    // Each row fills the fields up to the one under test, so the rows together fix the order of
    // the checks; largeFemaleAfter is the large-female text after check, which may rewrite it.
    void postChecksInOrder_data()
    {
        QTest::addColumn<bool>("unit");
        QTest::addColumn<int>("species");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("largeFemale");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("largeFemaleAfter");

        const QString day = "10/03/2026";
        // With every field blank the unit message comes first, so the unit is checked before the
        // species.
        QTest::newRow("no unit") << false << 0 << "  /  /    " << "  :  " << "" << "" << "Falta informar a unidade para onde as vagas são destinadas." << "";
        QTest::newRow("no species") << true << 0 << day << "08:00" << "1" << "0" << "Falta informar a especie." << "0";
        QTest::newRow("no date") << true << dog << "  /  /    " << "  :  " << "" << "" << "Falta informar a data." << "";
        QTest::newRow("no hour") << true << dog << day << "  :  " << "" << "" << "Falta informar o horario." << "";
        QTest::newRow("no general") << true << dog << day << "08:00" << "" << "" << "Falta informar a quantidade de vaga geral." << "";
        QTest::newRow("dog without large females")
            << true << dog << day << "08:00" << "1" << ""
            << "Informe a quantidade de vaga para fêmea grande.\rCaso deseje inserir vagas do tipo geral, mantenha o campo de fêmea grande com o valor zero(0)."
            << "";
        // The date 99/99/9999 is also invalid, yet the sign message wins: negative counts are
        // refused before the date is parsed.
        QTest::newRow("negative general") << true << dog << "99/99/9999" << "08:00" << "-1" << "-1" << "Não pode haver valor negativo no campo \"Qt. vagas geral\"." << "-1";
        QTest::newRow("negative large females") << true << dog << day << "08:00" << "1" << "-1" << "Não pode haver valor negativo no campo \"Qt.vaga fêmea grande\"." << "-1";
        // The hour 25:00 is also invalid, yet the date message wins, so the date is parsed before
        // the hour.
        QTest::newRow("invalid date") << true << dog << "31/02/2026" << "25:00" << "1" << "0" << "Data invalida ou vazia" << "0";
        QTest::newRow("invalid hour") << true << dog << day << "25:00" << "1" << "0" << "Hora invalida ou vazia." << "0";
        // 100 general vacancies would also be too many, but the both-kinds refusal comes first and
        // clears the large-female field to "0".
        QTest::newRow("dog of both kinds")
            << true << dog << day << "08:00" << "100" << "2"
            << "Para vaga de cães fêmeas de porte grande, o registro deve ser criado separadamente." << "0";
        // A cat may not offer large-female vacancies, and the refused value stays as typed.
        QTest::newRow("cat with large females") << true << cat << day << "08:00" << "1" << "1" << "No caso de FELINA não pode haver fêmea grande." << "1";
        QTest::newRow("100 general")
            << true << dog << day << "08:00" << "100" << "0"
            << "Valor inválido no campo \"Qt. vagas geral\".\rNão deve ultrapassar 99 vagas." << "0";
        QTest::newRow("100 large females")
            << true << dog << day << "08:00" << "0" << "100"
            << "Valor inválido no campo \"Qt.vaga fêmea grande\".\rNão deve ultrapassar 99 vagas." << "100";
        // Two zeros pass the sign and limit checks but still leave nothing to offer.
        QTest::newRow("nothing offered") << true << dog << day << "08:00" << "0" << "0" << "Pelo menos uma vaga deve ser disponibilizada para gravar o registro." << "0";
        // A blank large-female field passes for a cat and is rewritten to "0", while a dog with a
        // blank field is refused.
        QTest::newRow("cat with blank large females") << true << cat << day << "08:00" << "3" << "" << "" << "0";
        // 99 is the largest count accepted, and 24:00 is taken as an hour; the date check in
        // postChecksInOrder shows the slot stays on 10 March.
        QTest::newRow("99 at 24:00") << true << dog << day << "24:00" << "99" << "0" << "" << "0";
    }

    void postChecksInOrder()
    {
        QFETCH(bool, unit);
        QFETCH(int, species);
        QFETCH(QString, largeFemale);
        TemporarySlots::Entry e;
        // An empty QVariant stands for a unit not chosen; species 0 likewise leaves the species
        // empty.
        e.unit = unit ? QVariant(northClinic) : QVariant();
        e.procedure = sterilisation;
        e.species = species ? QVariant(species) : QVariant();
        e.speciesName = species == dog ? "CANINA" : "FELINA";
        QFETCH(QString, date);
        QFETCH(QString, hour);
        QFETCH(QString, general);
        e.date = date;
        e.hour = hour;
        e.general = general;
        e.largeFemale = largeFemale;
        // check may rewrite e.largeFemale, which is why e is compared after the call rather than
        // before.
        const TemporarySlots::Verdict v = TemporarySlots::check(e);
        QTEST(v.message, "message");
        QTEST(e.largeFemale, "largeFemaleAfter");
        // Only an accepted entry is turned into a Slot, and its date must come out as the typed
        // day, even for 24:00.
        if (v.passed())
            QCOMPARE(TemporarySlots::fromEntry(e).at.date(), QDate(2026, 3, 10));
    }

    // A negative quantity marks its field; too many vacancies are only told.
    void tooManyVacanciesMarkNoField_data()
    {
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("largeFemale");
        QTest::addColumn<int>("field");
        using Field = TemporarySlots::Verdict::Field;
        // The negative count marks the general field, while 100 in either field marks Field::None.
        QTest::newRow("negative general") << "-1" << "0" << int(Field::General);
        QTest::newRow("100 general") << "100" << "0" << int(Field::None);
        QTest::newRow("100 large females") << "0" << "100" << int(Field::None);
    }
    void tooManyVacanciesMarkNoField()
    {
        QFETCH(QString, general);
        QFETCH(QString, largeFemale);
        TemporarySlots::Entry e;
        e.unit = northClinic;
        e.procedure = sterilisation;
        e.species = dog;
        e.speciesName = "CANINA";
        e.date = "10/03/2026";
        e.hour = "08:00";
        e.general = general;
        e.largeFemale = largeFemale;
        const TemporarySlots::Verdict v = TemporarySlots::check(e);
        QVERIFY(!v.passed());
        QTEST(int(v.field), "field");
    }

    // Each candidate meets the rows set up in duplicates: dog at 8 published with 4 general, dog
    // at 9 published for area 11 only, cat at 10 pending, and cat at 11 pending then removed.
    void duplicates_data()
    {
        QTest::addColumn<Slot>("candidate");
        QTest::addColumn<QString>("message");
        QTest::newRow("published") << slot(dog, 8, 3, 0) << inProduction();
        // A large-female slot at the same time as a published general one is not a twin, so the
        // kind of vacancy counts.
        QTest::newRow("published, other kind") << slot(dog, 8, 0, 2) << "";
        // A published slot tied to an area does not block the same slot without one.
        QTest::newRow("published with an area only") << slot(dog, 9, 2, 0) << "";
        QTest::newRow("pending") << slot(cat, 10, 1, 0) << pendingTwin();
        // A removed pending slot no longer counts as a twin.
        QTest::newRow("deleted pending") << slot(cat, 11, 1, 0) << "";
    }

    void duplicates()
    {
        QFETCH(Slot, candidate);
        published(dog, 8, 4, 0);
        // Area 11 is written on the padrao connection so that the published slot at 9 can refer to
        // it.
        Statement(db->padrao(), "INSERT INTO areaAbrang (cod_area_abrn, des_area_abrn, cod_ditr_sani, sit_regt) "
                                "VALUES (11, 'UBS', 1, 'A')").exec();
        published(dog, 9, 2, 0, {11});
        TemporarySlots::insert(*db, slot(cat, 10, 5, 0));
        TemporarySlots::remove(*db, TemporarySlots::insert(*db, slot(cat, 11, 5, 0)));
        QTEST(refusal([&] { TemporarySlots::insert(*db, candidate); }), "message");
    }

    // change receives the slot as loaded and the new values; it looks for twins the same way
    // insert does, leaving out the slot's own row.
    void aChangeKeepsItsOwnTimeAndMeetsTheSameRefusals()
    {
        published(dog, 8, 4, 0);
        Slot mine = slot(cat, 10, 5, 0);
        mine.key = TemporarySlots::insert(*db, mine);
        Slot other = slot(cat, 11, 5, 0);
        other.key = TemporarySlots::insert(*db, other);

        Slot fewer = mine;
        fewer.general = 2;
        // Keeping the time but lowering the count is accepted, so the slot is not taken as its own
        // twin; the stored row now holds 2.
        QCOMPARE(refusal([&] { TemporarySlots::change(*db, mine, fewer); }), QString());
        // Moving other onto mine's time meets the pending twin, and onto the published dog at 8
        // meets the published one.
        QCOMPARE(refusal([&] { TemporarySlots::change(*db, other, slot(cat, 10, 1, 0)); }), pendingTwin());
        QCOMPARE(refusal([&] { TemporarySlots::change(*db, other, slot(dog, 8, 1, 0)); }), inProduction());
        // Written as loaded, not as it was before this change.
        QCOMPARE(refusal([&] { TemporarySlots::change(*db, mine, slot(cat, 12, 1, 0)); }), concurrent);
    }

    void aSlotGoneMeanwhileRefusesTheChange_data()
    {
        QTest::addColumn<bool>("transferred");
        QTest::newRow("transferred") << true;
        QTest::newRow("deleted") << false;
    }

    void aSlotGoneMeanwhileRefusesTheChange()
    {
        QFETCH(bool, transferred);
        // The slot is pending at first, then published by transfer or removed before the change is
        // tried.
        Slot mine = slot(dog, 10, 5, 0);
        mine.key = TemporarySlots::insert(*db, mine);
        if (transferred)
            TemporarySlots::transfer(*db);
        else
            TemporarySlots::remove(*db, mine.key);
        // In both cases change and remove see the row as no longer what was loaded and refuse with
        // the concurrency message.
        QCOMPARE(refusal([&] { TemporarySlots::change(*db, mine, slot(dog, 10, 1, 0)); }), concurrent);
        QCOMPARE(refusal([&] { TemporarySlots::remove(*db, mine.key); }), concurrent);
        // Only the status is compared, since a transferred row also has a map key and a removed
        // one has none; both end as INATIVO.
        QCOMPARE(stateOf(mine.key).section(' ', 0, 0), QString("INATIVO"));
    }

    // The published dog at 8 takes map key 1, so the pending slots get 2 and 3 in insert order;
    // the removed one is never published.
    void theTransferPublishesEveryPendingSlotOnce()
    {
        published(dog, 8, 4, 0);
        const qint64 first = TemporarySlots::insert(*db, slot(dog, 9, 3, 0));
        // The second and the removed slot are written as user 7 and the transfer runs as user 1;
        // Inserido_por on map row 3 still shows 7, so the author comes from the pending row.
        db->currentUser().userId = "7";
        const qint64 second = TemporarySlots::insert(*db, slot(cat, 9, 2, 0));
        const qint64 deleted = TemporarySlots::insert(*db, slot(dog, 10, 1, 0));
        TemporarySlots::remove(*db, deleted);
        db->currentUser().userId = "1";

        const QList<TemporarySlots::Published> done = TemporarySlots::transfer(*db);
        QCOMPARE(done.size(), 2);
        QCOMPARE(stateOf(first), QString("INATIVO 2"));
        QCOMPARE(stateOf(second), QString("INATIVO 3"));
        QCOMPARE(stateOf(deleted), QString("INATIVO "));
        Statement q(db->orva(), "SELECT Id_Mapa_disponibilidade_agenda, Id_Especie, Qt_vaga_disponivel_geral, "
                                "Qt_vaga_usada_geral, Inserido_por, coalesce(COD_AREA_ABRN, -1) FROM Mapa_disponibilidade_agenda "
                                "WHERE Id_Mapa_disponibilidade_agenda > 1 ORDER BY 1");
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}.join(',');
        // Each row reads map key, species, general vacancies, vacancies used, author and area,
        // with -1 for no area: "2,1,3,0,1,-1" is the dog at 9 by user 1.
        QCOMPARE(rows, QStringList({"2,1,3,0,1,-1", "3,2,2,0,7,-1"}));
        // A second transfer finds nothing pending and publishes nothing.
        QVERIFY(TemporarySlots::transfer(*db).isEmpty());
    }

    // Three dog slots are pending when one at 10 is published, so only the middle one clashes.
    void aPendingTwinOfAPublishedSlotRefusesTheWholeTransfer()
    {
        const qint64 fine = TemporarySlots::insert(*db, slot(dog, 9, 3, 0));
        const qint64 twin = TemporarySlots::insert(*db, slot(dog, 10, 3, 0));
        TemporarySlots::insert(*db, slot(dog, 11, 3, 0));
        published(dog, 10, 1, 0);  // published after the temporary slot was typed
        try {
            TemporarySlots::transfer(*db);
            QFAIL("transferred");
        } catch (const TemporarySlots::TransferRefusedError &e) {
            // The error names the clashing pending row and carries the published-duplicate
            // message.
            QCOMPARE(e.pendingKey(), twin);
            QCOMPARE(e.message(), inProduction());
        }
        // Only the directly published row exists and even the slot at 9, keyed before the twin,
        // stays pending: one clash stops the whole transfer.
        QCOMPARE(publishedCount(), 1);
        QCOMPARE(stateOf(fine), QString("ATIVO "));
        QCOMPARE(stateOf(twin), QString("ATIVO "));
    }

    // Three pending slots and one removed one; the removed slot's 40 vacancies must not reach the
    // rows or the totals.
    void theQuotaPlanPrintsThePendingSlotsAndTheirTotals()
    {
        TemporarySlots::insert(*db, slot(dog, 9, 3, 0));
        TemporarySlots::insert(*db, slot(dog, 10, 0, 2));
        TemporarySlots::insert(*db, slot(cat, 0, 12, 0));
        TemporarySlots::remove(*db, TemporarySlots::insert(*db, slot(cat, 11, 40, 0)));
        const PageModel model = ReportRunner::run(*db, QuotaScheduleReport::pending());
        const QStringList lines = ReportExport::csv(model).split('\n', Qt::SkipEmptyParts);
        // The first CSV line holds the report title, its code and the system name; value(0) gives
        // an empty string if no line came out.
        QCOMPARE(lines.value(0).section(',', 0, 1), QString("Programação de cotas ,REL51"));
        QCOMPARE(lines.value(0).section(',', 2, 2), QString("Orvalume - ORVA"));
        // Rows run in slot time order, the midnight cat slot printing its date alone; totals are
        // 3+0+12 = 15 general and 0+2+0 = 2 large-female.
        QCOMPARE(lines.mid(1), QStringList({
            "Unidade trabalho,Procedimento,Especie,Data/Hora,Qt. Geral,Qt. Fêmea grande",
            "CLÍNICA VETERINÁRIA MUNICIPAL NORTE,CASTRAÇÃO,FELINA,10/03/2026,12,0",
            "CLÍNICA VETERINÁRIA MUNICIPAL NORTE,CASTRAÇÃO,CANINA,10/03/2026 09:00:00,3,0",
            "CLÍNICA VETERINÁRIA MUNICIPAL NORTE,CASTRAÇÃO,CANINA,10/03/2026 10:00:00,0,2",
            "Totais:,15,2",
            "Pag.: 1",
        }));
    }

    void theWindowSavesRefusesAndTransfers()
    {
        published(dog, 8, 4, 0);
        Messages::Recorder messages;
        TfrmMapaRascunho window(*db);
        // The date field stays disabled until append starts a new row.
        QVERIFY(!window.dateEdit()->isEnabled());
        // Fills a whole entry; speciesLeft is called after the species is chosen so the window
        // applies its species rules to the large-female field.
        const auto type = [&](int species, const QString &hour, const QString &general) {
            window.unitList()->setCurrentIndex(window.unitList()->findData(northClinic));
            window.procedureList()->setCurrentIndex(window.procedureList()->findData(sterilisation));
            window.speciesList()->setCurrentIndex(window.speciesList()->findData(species));
            window.speciesLeft();
            window.dateEdit()->setText("10/03/2026");
            window.hourEdit()->setText(hour);
            window.generalEdit()->setText(general);
            window.largeFemaleEdit()->setText("0");
        };

        window.append();
        // Right after append the large-female field is read-only.
        QVERIFY(window.largeFemaleEdit()->isReadOnly());
        type(dog, "08:00", "2");
        // The dog at 8 clashes with the published slot; the window shows the refusal and stays in
        // Insert, so a new hour can be posted from the same entry.
        window.post();
        QCOMPARE(messages.lastText(), inProduction());
        QCOMPARE(window.mode(), TfrmMapaRascunho::Mode::Insert);

        window.hourEdit()->setText("09:00");
        window.post();
        QCOMPARE(messages.lastText(), saved);
        window.append();
        type(cat, "10:00", "3");
        // For a cat the large-female field is disabled.
        QVERIFY(!window.largeFemaleEdit()->isEnabled());
        window.post();
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(window.grid()->model()->rowCount(), 2);
        // The grid's seventh column shows who wrote the row, ADMIN here.
        QCOMPARE(window.grid()->model()->index(1, 6).data().toString(), QString("ADMIN"));

        // Deleted on another workstation while being changed: refused, still in change.
        window.grid()->setCurrentIndex(window.grid()->model()->index(1, 0));
        const qint64 catKey = window.currentKey();
        window.edit();
        QCOMPARE(window.hourEdit()->text(), QString("10:00"));
        // The removal goes through a second workstation's connection, as another user's desk
        // would.
        TemporarySlots::remove(*TestDatabase::anotherWorkstation("desk"), catKey);
        window.generalEdit()->setText("1");
        window.post();
        QCOMPARE(messages.lastText(), concurrent);
        // After the concurrency refusal the window stays in Change, and transfer is refused while
        // a row is being edited or inserted.
        QCOMPARE(window.mode(), TfrmMapaRascunho::Mode::Change);
        window.transfer();
        QCOMPARE(messages.lastText(),
                 QString("Um registro esta sendo editado ou inserido. Finalise a operação para continuar."));
        window.cancel();

        // Published meanwhile: the pending twin becomes the current row, nothing is written.
        window.append();
        type(dog, "11:00", "1");
        window.post();
        // The newest pending key is the dog at 11 just saved, which the next publish turns into a
        // twin.
        const qint64 twinKey = scalar("SELECT max(Id_Mapa_rascunho) FROM Mapa_rascunho").toLongLong();
        published(dog, 11, 5, 0);
        window.transfer();
        QCOMPARE(messages.lastText(), inProduction());
        // The refused transfer selects the clashing pending row in the grid, and the two published
        // rows stay as they were.
        QCOMPARE(window.currentKey(), twinKey);
        QCOMPARE(publishedCount(), 2);

        // Removing map row 2, the dog published at 11, clears the clash.
        Statement(db->orva(), "DELETE FROM Mapa_disponibilidade_agenda WHERE Id_Mapa_disponibilidade_agenda = 2")
            .exec();
        // The next question the window asks is answered no, so that transfer writes nothing.
        messages.answerNext(false);
        window.transfer();
        QCOMPARE(publishedCount(), 1);
        // The dog at 9 and the dog at 11 are published, giving three map rows, and the grid
        // empties once nothing is pending.
        window.transfer();
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(publishedCount(), 3);
        QCOMPARE(window.grid()->model()->rowCount(), 0);
    }

    // Six pending dog slots from 8 to 13, each offering as many general vacancies as its hour.
    void twoTransfersAtOnce()
    {
        for (int hour = 8; hour < 14; ++hour)
            TemporarySlots::insert(*db, slot(dog, hour, hour, 0));
        QList<QList<qint64>> keys;
        std::mutex guard;
        std::vector<std::thread> desks;
        for (int i = 0; i < 2; ++i) {
            // Each thread uses its own workstation connection, and the mutex guards the shared
            // list of results.
            desks.emplace_back([&, i] {
                auto desk = TestDatabase::anotherWorkstation(QString("desk%1").arg(i));
                QList<qint64> mine;
                for (const TemporarySlots::Published &p : TemporarySlots::transfer(*desk))
                    mine << p.mapKey;
                std::lock_guard lock(guard);
                keys << mine;
            });
        }
        for (std::thread &desk : desks)
            desk.join();
        // Sorting puts the empty list first, so the check holds whichever thread wins.
        std::sort(keys.begin(), keys.end());
        // One transfer publishes all six slots as map keys 1 to 6 and the other publishes none.
        QCOMPARE(keys, QList<QList<qint64>>({{}, {1, 2, 3, 4, 5, 6}}));
        QCOMPARE(publishedCount(), 6);
        // Each transferred row is linked to its own map key, so no slot was published twice.
        QCOMPARE(scalar("SELECT count(DISTINCT Id_mapa_disponibilidade_agenda) FROM Mapa_rascunho "
                        "WHERE Status_Registro = 'INATIVO'").toInt(), 6);
    }
};

QTEST_MAIN(TestTemporaryMap)
#include "tst_temporary_map.moc"
