/*
 * Tests the scheduling code against a fresh test database for each test: availability slots,
 * coverage areas, the monthly summary, map cloning and booking grants. Most tests call the library
 * functions directly, and some drive the windows. The helpers write rows straight into the tables,
 * for example raising the used counters the way the booking service does. The refusal helper turns
 * each refused write into a string a test can compare. onTwoDesks runs an action on two
 * workstations at once to check that only one of two conflicting writes succeeds.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "scheduling/AvailabilitySlots.h"
#include "scheduling/CloneSource.h"
#include "scheduling/CoverageAreas.h"
#include "scheduling/MapCloning.h"
#include "scheduling/TfrmClonagemAgenda.h"
#include "scheduling/MonthlySummary.h"
#include "scheduling/SelectedCoverageAreas.h"
#include "scheduling/BookingGrants.h"
#include "scheduling/BookingGrantsTab.h"
#include "scheduling/TfrmAreaAbrangencia.h"
#include "scheduling/TfrmMapaDisponibilidade.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <mutex>
#include <thread>

using AvailabilitySlots::Slot;
// Registers Slot with the meta-type system so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(AvailabilitySlots::Slot)

namespace {

// Species ids passed as Slot::species and matched against the species combo data.
constexpr int dog = 1;
constexpr int cat = 2;
// Unit and procedure ids shared by every slot the slot() helper builds and every entry typed into
// the map.
constexpr int northClinic = 2;
constexpr int sterilisation = 12;
// Text of the message shown after a successful save or generation.
const QString saved = QStringLiteral("Operação realizada com sucesso.");
// Refusal for a dog entry that offers both general and large-female vacancies; postChecksInOrder
// also uses it to predict largeFemaleLocked.
const QString dogKinds =
    QStringLiteral("Para vaga de cães fêmeas de porte grande, o registro deve ser criado separadamente.");

// A fixed day, so hours, summaries and expected texts do not depend on the current date.
QDate day()
{
    return QDate(2026, 3, 10);
}

// Builds the stored wall-clock time through Dialect so it compares equal to what the library reads
// back.
QDateTime at(int hour, const QDate &date = day())
{
    return Dialect::wallClock(date, QTime(hour, 0));
}

// Builds a northClinic sterilisation slot at 08:00 of day(); a null area means a slot for the
// whole region, and a number means that one coverage area.
Slot slot(int species, int general, int largeFemale, const QVariant &area = {}, int hour = 8)
{
    Slot s;
    s.unit = northClinic;
    s.procedure = sterilisation;
    s.species = species;
    s.at = at(hour);
    s.general = general;
    s.largeFemale = largeFemale;
    s.area = area;
    return s;
}

} // namespace

// Each test gets its own database in db; helpers that take a TdtmPrincipal argument can also work
// on another workstation's connection.
class TestAvailabilityMap : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // A stored slot with the used counters the booking service left.
    qint64 stored(const Slot &s, int usedGeneral = 0, int usedLargeFemale = 0)
    {
        // With no area the list passed is empty and create still returns one key, because
        // duplicates expects exactly one row after storing; the first key is the stored slot.
        const qint64 key = AvailabilitySlots::create(*db, s, s.area.isNull() ? QList<int>{} : QList<int>{s.area.toInt()})
                               .first();
        // With zero use this adds nothing, so a plain stored(s) leaves the counters as create set
        // them.
        book(*db, key, usedGeneral, usedLargeFemale);
        return key;
    }
    // Static and connection-agnostic so it can run inside another workstation's open transaction,
    // as bookingWhilePlannerWrites does.
    static void book(TdtmPrincipal &desk, qint64 key, int general, int largeFemale)
    {
        // Adds to the counters instead of setting them, so a second call models one more booking;
        // for example 2 used plus book(…, 1, 0) gives 3.
        Statement(desk.orva(), "UPDATE Mapa_disponibilidade_agenda SET Qt_vaga_usada_geral = Qt_vaga_usada_geral + :g, "
                               "Qt_vaga_usada_f_grande_porte = Qt_vaga_usada_f_grande_porte + :f "
                               "WHERE Id_Mapa_disponibilidade_agenda = :key")
            .bind(":g", general).bind(":f", largeFemale).bind(":key", key).exec();
    }
    QVariant scalar(const QString &sql)
    {
        // Reads a single value through the orva connection, where the slot, owner and grant tables
        // live.
        return Statement(db->orva(), sql).scalar();
    }
    // Counts slots on every day and unit, so it checks the whole effect of a write.
    int slotCount() { return scalar("SELECT count(*) FROM Mapa_disponibilidade_agenda").toInt(); }

    // Runs a write and gives the message it was refused with; empty when it went through.
    static QString refusal(const std::function<void()> &write)
    {
        // The narrow error types are tried first; a concurrent change becomes the fixed word
        // "concurrent", so data rows can expect it without knowing its text.
        try {
            write();
        } catch (const RefusedError &e) {
            return e.message();
        } catch (const ConcurrentChangeError &) {
            return QStringLiteral("concurrent");
        } catch (const DbError &e) {
            return e.message();
        }
        // An empty string means the write went through; the refusal strings from the library are
        // never empty.
        return {};
    }

    // Rebuilds districts and coverage areas: district 10 has no areas, and area 22 has situation
    // "I". areaEntries expects both to be left out of the listings.
    void areaFixture()
    {
        Statement(db->orva(), "DELETE FROM distrito").exec();
        // Areas sit behind the padrao connection, while districts sit behind orva.
        Statement(db->padrao(), "DELETE FROM areaAbrang").exec();
        // District names are in mixed case on purpose; the listings are expected to show them in
        // capitals.
        const std::pair<int, const char *> districts[] = {{2, "Norte"}, {1, "centro"}, {10, "FORA"}};
        for (const auto &[id, name] : districts)
            Statement(db->orva(), "INSERT INTO distrito (Id_Distrito, Nome, Ind_Status) VALUES (:i, :n, 'ATIVO')")
                .bind(":i", id).bind(":n", name).exec();
        struct Row { int code; const char *name; int district; const char *situation; };
        const Row areas[] = {{11, "UBS SANTA CRUZ", 1, "A"}, {12, "UBS ALVORADA", 1, "A"},
                             {1105, "UBS ÁGUA FRIA", 1, "A"}, {21, "UBS VILA NOVA", 2, "A"},
                             {22, "UBS FECHADA", 2, "I"}};
        for (const Row &r : areas)
            Statement(db->padrao(), "INSERT INTO areaAbrang (cod_area_abrn, des_area_abrn, cod_ditr_sani, sit_regt) "
                                    "VALUES (:c, :n, :d, :s)")
                .bind(":c", r.code).bind(":n", QString::fromUtf8(r.name)).bind(":d", r.district)
                .bind(":s", r.situation).exec();
    }

    std::unique_ptr<TfrmMapaDisponibilidade> openMap()
    {
        // The window is not listed when it opens, so the day is selected and listed explicitly.
        auto map = std::make_unique<TfrmMapaDisponibilidade>(*db);
        map->calendar()->setSelectedDate(day());
        map->listDay();
        return map;
    }
    // An id that is missing gives findData -1, which clears the combo instead of keeping the old
    // choice.
    static void choose(QComboBox *list, int id) { list->setCurrentIndex(list->findData(id)); }
    // Fills the entry fields as a user would, as text, so post() runs the same checks as
    // AvailabilitySlots::check.
    static void type(TfrmMapaDisponibilidade &map, int species, const QString &hour, const QString &general,
                     const QString &largeFemale)
    {
        choose(map.unitList(), northClinic);
        choose(map.procedureList(), sterilisation);
        choose(map.speciesList(), species);
        map.hourEdit()->setText(hour);
        map.generalEdit()->setText(general);
        map.largeFemaleEdit()->setText(largeFemale);
    }
    // Looks up the row by its "chave" column and makes it current in the grid; making it current
    // is what loads the slot into the edit fields.
    static void selectRowOf(TfrmMapaDisponibilidade &map, qint64 key)
    {
        for (int row = 0; row < map.slotList()->rowCount(); ++row) {
            if (map.slotList()->value(row, "chave").toLongLong() == key)
                return map.grid()->setCurrentIndex(map.slotList()->index(row, 0));
        }
        QFAIL("slot not listed");
    }

    // Every owner gets the same tax number and is inserted at 09:00 of day(); the owner summaries
    // expect that time. The new id is read back as the table's maximum.
    qint64 owner(const QString &name, const QString &kind = QStringLiteral("FÍSICA"))
    {
        Statement(db->orva(), "INSERT INTO proprietario (Nome, Tipo_Pessoa, Num_CPF_CNPJ, Inserido_Em) "
                              "VALUES (:n, :k, '12345678901', :at)")
            .bind(":n", name).bind(":k", kind).bind(":at", at(9)).exec();
        return scalar("SELECT max(Id_Proprietario) FROM proprietario").toLongLong();
    }
    // Appointments start at 08:00 and go one hour later each. Status 1 shows as AGENDADO, and
    // status 7, used by the tests, shows as CANCELADO and is left out of the use count.
    void appointments(qint64 ownerId, int count, int status = 1)
    {
        for (int i = 0; i < count; ++i)
            Statement(db->orva(), "INSERT INTO atendimento (Id_Proprietario, Id_Atendimento_Status, "
                                  "Data_Hora_Atendimento, Id_Unidade_Agendada) VALUES (:o, :s, :at, 2)")
                .bind(":o", ownerId).bind(":s", status).bind(":at", at(8 + i)).exec();
    }
    QString grantFlag(qint64 key)
    {
        // Returns the flag as text; the tests expect "TRUE" once a grant is withdrawn and "FALSE"
        // while it stands.
        return Statement(db->orva(), "SELECT Ind_Registro_Excluido FROM Agendamento_especial "
                                     "WHERE Id_Agendamento_Especial = :k").bind(":k", key).scalar().toString();
    }

    // Runs the action at the same moment on two workstations, each on its own
    // connections and thread, and gives what each returned, sorted.
    template <typename Result>
    static QList<Result> onTwoDesks(const std::function<Result(TdtmPrincipal &, int)> &action)
    {
        // Each desk thread appends here under guard; both threads join before the list is read.
        QList<Result> results;
        std::mutex guard;
        std::vector<std::thread> desks;
        for (int i = 0; i < 2; ++i) {
            // Each thread opens its own workstation, so no connection is shared across threads.
            desks.emplace_back([&, i] {
                auto desk = TestDatabase::anotherWorkstation(QString("desk%1").arg(i));
                Result result = action(*desk, i);
                std::lock_guard lock(guard);
                results << result;
            });
        }
        for (std::thread &desk : desks)
            desk.join();
        // Sorting makes the outcome independent of which thread finished first; for example an
        // empty string sorts before a refusal message.
        std::sort(results.begin(), results.end());
        return results;
    }

private slots:
    void init()
    {
        // Each test starts on an empty schema, so generated keys start at 1, as twoClonesAtOnce
        // and twoGrantsAtOnce expect.
        db = TestDatabase::fresh();
        // The selected coverage areas are process-wide and consumed by post(); they are cleared so
        // ticks from one test cannot reach the next.
        SelectedCoverageAreas::current().clear();
    }
    void cleanup() { db.reset(); }

    // Each row leaves several fields wrong, so the expected message shows which check runs first;
    // for example a dog with both kinds and no unit still gets the dog-kinds message.
    void postChecksInOrder_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("largeFemale");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<int>("species");
        QTest::addColumn<QString>("message");
        // The large-female text after check(), which may rewrite it in place.
        QTest::addColumn<QString>("largeFemaleAfter");

        // The dog-kinds refusal resets the large-female count to "0".
        QTest::newRow("dog with both kinds") << "08:00" << "3" << "2" << true << dog << dogKinds << "0";
        QTest::newRow("dog kinds before a missing unit") << "" << "3" << "2" << false << dog << dogKinds << "0";
        QTest::newRow("feline large female") << "08:00" << "3" << "1" << true << cat
                                             << "No caso de FELINO não pode haver fêmea grande." << "1";
        // An empty large-female field for a cat is rewritten to "0" and the entry passes.
        QTest::newRow("feline empty large female read as 0") << "08:00" << "3" << "" << true << cat << "" << "0";
        QTest::newRow("unit before hour") << "" << "3" << "0" << false << dog
                                          << "O preenchimento do campo \"Unidade\" é obrigatório." << "0";
        QTest::newRow("hour") << ":" << "3" << "0" << true << dog
                              << "O preenchimento do campo \"Hora\" é obrigatório." << "0";
        QTest::newRow("negative") << "08:00" << "-3" << "0" << true << dog
                                  << "Não pode haver valor negativo no campo \"Qt. vagas geral\"." << "0";
        QTest::newRow("species") << "08:00" << "3" << "0" << true << 0 << "Falta elecione a espécie." << "0";
        // General 0 passes the number check, so the unparsable large-female field is reported, and
        // it is left as typed.
        QTest::newRow("not a number") << "08:00" << "0" << "x" << true << cat
                                      << "Valor inválido no campo \"Qt.vaga fêmea grande\"." << "x";
        // The two parts of this message are joined with a carriage return.
        QTest::newRow("over 999") << "08:00" << "1000" << "0" << true << dog
                                  << "Valor inválido no campo \"Qt. vagas geral\".\rNão deve ultrapassar 999 vagas."
                                  << "0";
        QTest::newRow("nothing offered") << "08:00" << "" << "" << true << dog
                                         << "Pelo menos uma vaga deve ser disponibilizada para gravar o registro."
                                         << "0";
        // "24:00" is accepted as an hour, and large females alone count as an offered vacancy.
        QTest::newRow("large females only") << "24:00" << "0" << "2" << true << dog << "" << "2";
    }
    void postChecksInOrder()
    {
        QFETCH(QString, hour);
        QFETCH(QString, general);
        QFETCH(QString, largeFemale);
        QFETCH(bool, unit);
        QFETCH(int, species);
        QFETCH(QString, message);
        QFETCH(QString, largeFemaleAfter);
        // Species 0 leaves the species null and its name empty, which brings out the
        // missing-species message.
        AvailabilitySlots::Entry entry{hour, general, largeFemale, unit ? QVariant(northClinic) : QVariant(),
                                       sterilisation, species ? QVariant(species) : QVariant(),
                                       species == dog ? "CANINA" : species == cat ? "FELINA" : ""};
        const AvailabilitySlots::Verdict verdict = AvailabilitySlots::check(entry);
        QCOMPARE(verdict.message, message);
        QCOMPARE(entry.largeFemale, largeFemaleAfter);
        // Only the dog-kinds refusal locks the large-female field.
        QCOMPARE(verdict.largeFemaleLocked, message == dogKinds);
    }

    void hourAndFieldsLeft()
    {
        // "24:00" maps to 00:00 of the same date, not of the next day: at(0) defaults to day().
        QCOMPARE(AvailabilitySlots::slotTime(day(), "24:00"), at(0));
        QCOMPARE(AvailabilitySlots::hourLeft("24:00"), QString());
        QCOMPARE(AvailabilitySlots::hourLeft("25:00"), QString("A data 25:00 não está em um formato válido."));
        bool clear = false;
        QVERIFY(AvailabilitySlots::quantityLeft("999", &clear).isEmpty());
        // Out of range sets the clear flag and returns a message about the 1 to 999 range.
        QCOMPARE(AvailabilitySlots::quantityLeft("1000", &clear),
                 QString("Valor inválido.\rEste campo permite valores entre 1 a 999."));
        QVERIFY(clear);
    }

    // A duplicate needs the same unit, procedure, species, hour, area and kind. For dogs, general
    // and large-female offers are different kinds; a null area and area 11 are different areas.
    void duplicates_data()
    {
        QTest::addColumn<Slot>("existing");
        QTest::addColumn<Slot>("created");
        QTest::addColumn<bool>("refused");
        QTest::newRow("dog general twice") << slot(dog, 4, 0) << slot(dog, 2, 0) << true;
        QTest::newRow("dog large females twice") << slot(dog, 0, 2) << slot(dog, 0, 1) << true;
        QTest::newRow("dog general beside large females") << slot(dog, 0, 2) << slot(dog, 3, 0) << false;
        QTest::newRow("cat twice") << slot(cat, 6, 0) << slot(cat, 1, 0) << true;
        QTest::newRow("other species") << slot(cat, 6, 0) << slot(dog, 1, 0) << false;
        QTest::newRow("other area") << slot(dog, 4, 0, 11) << slot(dog, 4, 0, 12) << false;
        QTest::newRow("area beside the whole region") << slot(dog, 4, 0, 11) << slot(dog, 4, 0) << false;
        QTest::newRow("same area") << slot(dog, 4, 0, 11) << slot(dog, 1, 0, 11) << true;
        QTest::newRow("other hour") << slot(dog, 4, 0) << slot(dog, 4, 0, {}, 9) << false;
    }
    void duplicates()
    {
        QFETCH(Slot, existing);
        QFETCH(Slot, created);
        QFETCH(bool, refused);
        // The existing slot is stored with no use, so only the duplicate check can refuse.
        stored(existing);
        const QString message = refusal([&] {
            AvailabilitySlots::create(*db, created, created.area.isNull() ? QList<int>{} : QList<int>{created.area.toInt()});
        });
        QCOMPARE(message, refused ? AvailabilitySlots::duplicateMessage : QString());
        // A refused create adds no row, and an accepted one adds exactly one.
        QCOMPARE(slotCount(), refused ? 1 : 2);
    }

    // A change is compared with the other slots, never with itself; every
    // area of one time is its own slot and may change.
    void changeExcludesItself()
    {
        // Three stored groups at 08:00: a dog general slot, a dog large-female slot, and two area
        // slots (11 and 12) from one create.
        const qint64 general = stored(slot(dog, 4, 0));
        const qint64 largeFemale = stored(slot(dog, 0, 2));
        const QList<qint64> areas = AvailabilitySlots::create(*db, slot(dog, 5, 0), {11, 12});
        // Changing a slot into itself with a new quantity is not a duplicate.
        QCOMPARE(refusal([&] { AvailabilitySlots::change(*db, *AvailabilitySlots::read(*db, general), slot(dog, 6, 0)); }),
                 QString());
        const Slot area = *AvailabilitySlots::read(*db, areas.first());
        QCOMPARE(refusal([&] { AvailabilitySlots::change(*db, area, slot(dog, 7, 0)); }), QString());
        // checkChange agrees with change on the same pair.
        QCOMPARE(refusal([&] { AvailabilitySlots::checkChange(*db, area, slot(dog, 7, 0)); }), QString());
        // The large-female slot turned general meets the general one.
        const Slot turned = *AvailabilitySlots::read(*db, largeFemale);
        // The large-female slot, changed into a general offer, would match the general slot at the
        // same time and place.
        QCOMPARE(refusal([&] { AvailabilitySlots::change(*db, turned, slot(dog, 3, 0)); }),
                 AvailabilitySlots::duplicateMessage);
    }

    // Each row changes the slot that floor() stores, and the message names the rule the change
    // breaks.
    void floor_data()
    {
        QTest::addColumn<Slot>("changed");
        QTest::addColumn<QString>("message");
        // The stored slot offers 4 general and 2 large females at 08:00, 2 and 1 of them used.
        QTest::newRow("general below use") << slot(dog, 1, 2)
                                           << AvailabilitySlots::generalBelowUseMessage;
        QTest::newRow("large females below use") << slot(dog, 4, 0) << AvailabilitySlots::largeFemaleBelowUseMessage;
        QTest::newRow("equal to use") << slot(dog, 2, 1) << QString();
        // Moving a used slot to another hour comes back as a concurrent change, not as a quantity
        // refusal.
        QTest::newRow("hour of a used slot") << slot(dog, 4, 2, {}, 9) << QStringLiteral("concurrent");
    }
    void floor()
    {
        QFETCH(Slot, changed);
        QFETCH(QString, message);
        // Stored with 2 of 4 general and 1 of 2 large-female vacancies used.
        const qint64 key = stored(slot(dog, 4, 2), 2, 1);
        const Slot loaded = *AvailabilitySlots::read(*db, key);
        QCOMPARE(refusal([&] { AvailabilitySlots::change(*db, loaded, changed); }), message);
        const Slot after = *AvailabilitySlots::read(*db, key);
        // A refused change leaves the stored quantity at 4 and the hour unchanged; the used count
        // is never written by change.
        QCOMPARE(after.general, message.isEmpty() ? changed.general : 4);
        QCOMPARE(after.at, message.isEmpty() ? changed.at : loaded.at);
        QCOMPARE(after.usedGeneral, 2);
    }

    void deletionOnlyOfUnusedSlots()
    {
        const qint64 used = stored(slot(dog, 4, 0), 1);
        const qint64 unused = stored(slot(cat, 4, 0));
        // A slot with any general use cannot be removed.
        QCOMPARE(refusal([&] { AvailabilitySlots::remove(*db, used); }), AvailabilitySlots::usedDeletionMessage);
        QCOMPARE(refusal([&] { AvailabilitySlots::remove(*db, unused); }), QString());
        // Removing a key that is already gone is reported as a concurrent change.
        QCOMPARE(refusal([&] { AvailabilitySlots::remove(*db, unused); }), QStringLiteral("concurrent"));
        QCOMPARE(slotCount(), 1);
    }

    void areaEntries()
    {
        areaFixture();
        const QList<CoverageAreas::District> districts = CoverageAreas::districts(*db);
        // District 10, which has no area, is left out; entries are "D.S." followed by the name in
        // capitals.
        QCOMPARE(districts.size(), 2);
        QCOMPARE(districts.first().entry, QString("D.S.CENTRO"));

        QStringList entries;
        QList<int> codes;
        for (const CoverageAreas::Area &a : CoverageAreas::areas(*db, districts, std::nullopt)) {
            entries << a.entry;
            codes << a.code;
        }
        // Within a district the codes come in text order: "11" < "1105" < "12", so 1105 sits
        // between 11 and 12. The inactive area 22 is missing.
        QCOMPARE(entries, QStringList({"D.S.CENTRO - 11 - UBS SANTA CRUZ", "D.S.CENTRO - 1105 - UBS ÁGUA FRIA",
                                       "D.S.CENTRO - 12 - UBS ALVORADA", "D.S.NORTE - 21 - UBS VILA NOVA"}));
        QCOMPARE(codes, QList<int>({11, 1105, 12, 21}));
        // Restricting to district 2 leaves only area 21, because 22 is inactive.
        QCOMPARE(CoverageAreas::areas(*db, districts, 2).size(), 1);
        QCOMPARE(CoverageAreas::summary({11, 1105}), QString("Resumo: [11] [1105]"));

        TfrmAreaAbrangencia window(*db);
        // Index 0 of the district list is the entry for all districts, so listAreas(1) lists the
        // first district, CENTRO.
        QCOMPARE(window.districtList()->itemText(0), QString("Todos os distritos"));
        window.listAreas(0);
        window.selectAll()->click();
        window.areaList()->item(2)->setCheckState(Qt::Unchecked);
        // Reaching 3 rows and an unticked first row shows that re-listing rebuilds the items and
        // discards earlier ticks.
        window.listAreas(1);  // another district discards the ticks
        QCOMPARE(window.areaList()->count(), 3);
        QCOMPARE(window.areaList()->item(0)->checkState(), Qt::Unchecked);
        window.areaList()->item(0)->setCheckState(Qt::Checked);
        window.areaList()->item(1)->setCheckState(Qt::Checked);
        // conclude stores the ticked codes in SelectedCoverageAreas, in list order.
        window.conclude();
        QCOMPARE(SelectedCoverageAreas::current().codes, QList<int>({11, 1105}));
    }

    // The month is [first day, first day of the next month); one line per
    // unit, time and area, the kinds of a time added together.
    void monthlySummary()
    {
        // The fixture supplies unit and area names for the summary lines.
        areaFixture();
        stored(slot(dog, 4, 0), 1);
        // Same unit, time and area as the general slot above, so both fold into one line: general
        // 4, large females 2.
        stored(slot(dog, 0, 2));
        Slot cats = slot(cat, 6, 0, {}, 13);
        cats.at = at(13, day().addDays(1));
        stored(cats);
        // 00:00 on the 1st is inside the month, so it is the first line.
        Slot first = slot(cat, 3, 0, {}, 0);
        first.at = at(0, QDate(2026, 3, 1));
        stored(first);
        // The last day before and the first day after the month are both left out.
        for (const QDate &outside : {QDate(2026, 2, 28), QDate(2026, 4, 1)}) {
            Slot s = slot(cat, 9, 0, {}, 0);
            s.at = at(0, outside);
            stored(s);
        }
        // Unit 4 is summarised under its own heading, and its line names the area instead of the
        // whole region.
        Slot mobile = slot(dog, 8, 0, 11);
        mobile.unit = 4;
        stored(mobile);

        // The separator line is 95 dashes long.
        const QString dashes(95, '-');
        const QStringList expected = {
            "==============CLÍNICA VETERINÁRIA MUNICIPAL NORTE=============",
            "Dia 01 de Março de 2026",
            "   *  00:00Hs  Vaga para toda regional, vagas geral:3, vagas para fêmea:0, qt usada geral:0, qt usada fêmea:0",
            "Dia 10 de Março de 2026",
            "   *  08:00Hs  Vaga para toda regional, vagas geral:4, vagas para fêmea:2, qt usada geral:1, qt usada fêmea:0",
            "Dia 11 de Março de 2026",
            "   *  13:00Hs  Vaga para toda regional, vagas geral:6, vagas para fêmea:0, qt usada geral:0, qt usada fêmea:0",
            dashes,
            "Total de vagas geral:13 total de vagas Fêmea:2  qt usada geral: 1 qt usada fêmea:0",
            "  ",
            "==============UNIDADE MÓVEL DE CASTRAÇÃO=============",
            "Dia 10 de Março de 2026",
            "   *  08:00Hs  11 - UBS SANTA CRUZ, vagas geral:8, vagas para fêmea:0, qt usada geral:0, qt usada fêmea:0",
            dashes,
            "Total de vagas geral:8 total de vagas Fêmea:0  qt usada geral: 0 qt usada fêmea:0",
            "  ",
        };
        // Totals per unit add up the lines: 3 + 4 + 6 = 13 general, 2 large females, 1 used.
        QCOMPARE(MonthlySummary::text(MonthlySummary::rows(*db, day())).split('\n'), expected);
        // No rows give an empty text, not a heading.
        QCOMPARE(MonthlySummary::text({}), QString());
    }

    void cloningGrid()
    {
        // Rows are weeks with Sunday in column 0, and 0 marks a cell outside the month; the 1st
        // falls in column 6.
        const QList<QList<int>> august = MapCloning::monthGrid(QDate(2026, 8, 17));  // begins on a Saturday
        QCOMPARE(august.first(), QList<int>({0, 0, 0, 0, 0, 0, 1}));
        // Days 30 and 31 fill Sunday and Monday of the last week.
        QCOMPARE(august.last(), QList<int>({30, 31, 0, 0, 0, 0, 0}));
        QCOMPARE(MapCloning::monthName(4), QString("Abriu"));
    }

    // Copies start unbooked, for every unit but the central level; the month
    // moved to stays for the next opening; a day outside the month is no day.
    void cloningWindow()
    {
        Messages::Recorder messages;
        const qint64 source = stored(slot(dog, 4, 0), 2);
        // The clone window reads its source and month offset from process-wide state, so both are
        // set before it opens.
        CloneSource::current() = {*AvailabilitySlots::read(*db, source), "CANINA", "CASTRAÇÃO"};
        CloneMonthOffset::current() = 0;
        QString shownMonth;
        {
            // This window moves one month ahead and is destroyed at the end of the scope; the next
            // window must open on that same month.
            TfrmClonagemAgenda first(*db, {});
            first.moveMonth(1);
            shownMonth = first.monthLabel()->text();
        }
        int generated = 0;
        TfrmClonagemAgenda cloning(*db, [&] { ++generated; });
        QCOMPARE(cloning.monthLabel()->text(), shownMonth);
        QCOMPARE(shownMonth, MapCloning::monthName(ServerClock::now(db->orva()).date().addMonths(1).month()));
        // The central level is not in this list, so it receives no copies.
        QCOMPARE(cloning.unitList()->count(), 5);  // "Todas unidades" and four units

        QList<std::pair<int, int>> days, outside;
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column)
                (cloning.grid()->item(row, column)->text().isEmpty() ? outside : days) << std::pair(row, column);
        }
        QVERIFY(!outside.isEmpty());
        // Toggling a cell outside the month leaves it empty and picks nothing.
        cloning.toggleDay(outside.first().first, outside.first().second);
        QVERIFY(cloning.grid()->item(outside.first().first, outside.first().second)->text().isEmpty());
        for (int i = 0; i < 3; ++i)
            cloning.toggleDay(days.at(i).first, days.at(i).second);
        // A picked cell shows the day number and the source hour.
        QCOMPARE(cloning.grid()->item(days.first().first, days.first().second)->text(), QString("1  08:00"));
        QCOMPARE(cloning.pickedDays().size(), 3);
        cloning.generate();
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(generated, 1);
        // Three picked days times four units give 12 copies, plus the source row: 13.
        QCOMPARE(slotCount(), 13);
        // All copies carry the source's 4 general vacancies with no use, although the source has 2
        // used.
        QCOMPARE(scalar("SELECT count(*) FROM Mapa_disponibilidade_agenda WHERE Qt_vaga_usada_geral = 0 "
                        "AND Qt_vaga_disponivel_geral = 4 AND Id_unidade_trabalho <> 15").toInt(), 12);
        // The 12 copies have consecutive keys: max − min = 11.
        QCOMPARE(scalar("SELECT max(Id_Mapa_disponibilidade_agenda) - min(Id_Mapa_disponibilidade_agenda) "
                        "FROM Mapa_disponibilidade_agenda WHERE Id_Mapa_disponibilidade_agenda <> " + QString::number(source)).toInt(), 11);

        // The weekday option marks only Monday to Friday, columns 1 to 5, with the hour in
        // brackets.
        cloning.weekdays()->setChecked(true);
        QCOMPARE(cloning.grid()->item(days.at(3).first, days.at(3).second)->text().endsWith("(08:00)"),
                 days.at(3).second >= 1 && days.at(3).second <= 5);
    }

    // Two clones at once: each writes its rows as one block of keys.
    void twoClonesAtOnce()
    {
        const Slot source = slot(dog, 4, 0);
        const QList<QList<qint64>> keys = onTwoDesks<QList<qint64>>([&](TdtmPrincipal &desk, int) {
            // Each desk clones 3 days into 4 units, giving 12 keys.
            return MapCloning::generate(desk, source, {day(), day().addDays(1), day().addDays(2)}, {1, 2, 3, 4});
        });
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(keys[i].size(), 12);
            // After sorting, one desk holds keys 1–12 and the other 13–24, so neither clone's keys
            // are interleaved with the other's.
            QCOMPARE(keys[i].first(), qint64(1 + 12 * i));
            QCOMPARE(keys[i].last(), qint64(12 + 12 * i));
        }
        QCOMPARE(slotCount(), 24);
    }

    // G is the owner's granted total, U the bookings not cancelled; a grant
    // may go unless it is less than U - G.
    void withdrawalAgainstUse_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3 used, 2 of 7 may go") << 3 << 0 << false;
        QTest::newRow("10 used, 2 of 7 may not") << 10 << 0 << true;
        QTest::newRow("cancelled bookings do not count") << 3 << 7 << false;
    }
    void withdrawalAgainstUse()
    {
        QFETCH(int, used);
        QFETCH(int, cancelled);
        QFETCH(bool, refused);
        const qint64 ana = owner("ANA");
        appointments(ana, used);
        // Status 7 bookings are the cancelled ones and are not counted in U.
        appointments(ana, cancelled, 7);
        const qint64 two = BookingGrants::grant(*db, ana, 2);
        BookingGrants::grant(*db, ana, 5);
        const BookingGrants::Standing standing = BookingGrants::standing(*db, ana);
        QCOMPARE(standing.granted, 7);
        QCOMPARE(standing.used, used);
        const QString expected = refused ? BookingGrants::usedBeyondMessage : QString();
        // withdrawalRefusal applies the rule to a standing already read, without writing.
        QCOMPARE(BookingGrants::withdrawalRefusal(2, standing), expected);
        QCOMPARE(refusal([&] { BookingGrants::withdraw(*db, two); }), expected);
        QCOMPARE(grantFlag(two), refused ? QString("FALSE") : QString("TRUE"));
        // A withdrawn grant no longer counts, so the total falls from 7 to 5.
        QCOMPARE(BookingGrants::standing(*db, ana).granted, refused ? 7 : 5);
        if (!refused) {
            // A grant already withdrawn is reported as a concurrent change on the second try.
            QCOMPARE(refusal([&] { BookingGrants::withdraw(*db, two); }), QStringLiteral("concurrent"));
            // The withdrawal records who withdrew the grant and when.
            QVERIFY(!scalar("SELECT Excluido_Em FROM Agendamento_especial WHERE Excluido_Por IS NOT NULL").isNull());
        }
    }

    void grantsAndOwnerSummary()
    {
        // Granting to an owner id that does not exist is refused.
        QCOMPARE(refusal([&] { BookingGrants::grant(*db, 999, 2); }), BookingGrants::notFoundMessage);
        const qint64 ana = owner("ANA D'ÁVILA");
        const qint64 bruno = owner("BRUNO", "JURÍDICA");
        // The first grant in a fresh database gets key 1.
        QCOMPARE(BookingGrants::grant(*db, ana, 3), 1);
        appointments(ana, 2);
        appointments(ana, 1, 7);

        BookingGrants::Owner found;
        // The search by part of the name, apostrophe included, finds ANA and fills found.
        const QStringList lines = BookingGrants::summary(*db, {}, "D'ÁV", &found);
        QCOMPARE(found.id, ana);
        // Appointments without an animal: no title line over the history.
        QCOMPARE(lines, QStringList({"Proprietário:ANA D'ÁVILA", "CPF:12345678901",
                                     "E-Mail: Não informado no cadastro de proprietário. ",
                                     "Registro inserido na data 10/03/2026 09:00:00", "AGENDADO = 2",
                                     " | AGENDADO | 10/03/2026 08:00:00 | CLÍNICA VETERINÁRIA MUNICIPAL NORTE",
                                     " | CANCELADO | 10/03/2026 08:00:00 | CLÍNICA VETERINÁRIA MUNICIPAL NORTE",
                                     " | AGENDADO | 10/03/2026 09:00:00 | CLÍNICA VETERINÁRIA MUNICIPAL NORTE"}));
        // A legal person is shown with a CNPJ label instead of CPF.
        QCOMPARE(BookingGrants::summary(*db, QString::number(bruno), {}, &found),
                 QStringList({"Proprietário:BRUNO", "CNPJ:12345678901",
                              "E-Mail: Não informado no cadastro de proprietário. ",
                              "Registro inserido na data 10/03/2026 09:00:00"}));
        // Code 0 finds no owner: no lines, and found.id is reset to 0.
        QVERIFY(BookingGrants::summary(*db, "0", {}, &found).isEmpty());
        QCOMPARE(found.id, 0);
    }

    // Two planners withdraw the two grants of an owner whose bookings allow
    // only one to go.
    void twoWithdrawalsAtOnce()
    {
        const qint64 ana = owner("ANA");
        // U = 8 with two grants of 3 (G = 6). The first withdrawal passes, since 3 ≥ 8 − 6 = 2.
        // After it G = 3, so the second is refused, since 3 < 8 − 3 = 5.
        appointments(ana, 8);
        const QList<qint64> grants = {BookingGrants::grant(*db, ana, 3), BookingGrants::grant(*db, ana, 3)};
        const QStringList outcomes = onTwoDesks<QString>([&](TdtmPrincipal &desk, int i) {
            return refusal([&] { BookingGrants::withdraw(desk, grants.at(i)); });
        });
        QCOMPARE(outcomes, QStringList({QString(), BookingGrants::usedBeyondMessage}));
        // Only one of the two grants is withdrawn, whichever desk wins.
        QCOMPARE(BookingGrants::standing(*db, ana).granted, 3);
    }

    void twoGrantsAtOnce()
    {
        const qint64 ana = owner("ANA");
        const QList<qint64> keys =
            onTwoDesks<qint64>([&](TdtmPrincipal &desk, int) { return BookingGrants::grant(desk, ana, 1); });
        // Simultaneous grants get distinct consecutive keys.
        QCOMPARE(keys, QList<qint64>({1, 2}));
    }

    void windowCreatesChangesAndRefuses()
    {
        Messages::Recorder messages;
        auto map = openMap();
        // With no slots on day(), the status panel shows the empty-list message.
        QCOMPARE(map->statusPanel()->text(),
                 QString("Nenhum registro que atende aos critérios informados foi encontrado!"));

        map->newSlots();
        type(*map, dog, "14:00", "3", "2");
        map->post();
        // The first post is refused with the dog-kinds message; the window zeroes and locks the
        // large-female field and stays in New, so a second post saves the general offer.
        QCOMPARE(messages.lastText(), dogKinds);
        QCOMPARE(map->largeFemaleEdit()->text(), QString("0"));
        QVERIFY(map->largeFemaleEdit()->isReadOnly());
        QCOMPARE(map->mode(), TfrmMapaDisponibilidade::Mode::New);
        map->post();
        QCOMPARE(messages.lastText(), saved);

        map->newSlots();
        // Large females alone are a different kind from the general slot saved above, so this
        // saves.
        type(*map, dog, "14:00", "", "2");
        map->post();
        QCOMPARE(messages.lastText(), saved);
        map->newSlots();
        // A second general offer at 14:00 is a duplicate; the window stays in New until cancel.
        type(*map, dog, "14:00", "1", "");
        map->post();
        QCOMPARE(messages.lastText(), AvailabilitySlots::duplicateMessage);
        QCOMPARE(map->mode(), TfrmMapaDisponibilidade::Mode::New);
        map->cancel();

        // Three areas: three rows with consecutive keys.
        map->newSlots();
        // Three area codes make three rows even though areaFixture was not called here; post()
        // then empties the selection.
        SelectedCoverageAreas::current().codes = {11, 12, 13};
        type(*map, dog, "24:00", "5", "0");
        map->post();
        QCOMPARE(messages.lastText(), saved);
        QVERIFY(SelectedCoverageAreas::current().codes.isEmpty());
        // Total 5: the two 14:00 slots plus the three area slots.
        QCOMPARE(map->statusPanel()->text(), QString(" Total de registro: 5"));
        QCOMPARE(scalar("SELECT count(*) FROM Mapa_disponibilidade_agenda WHERE COD_AREA_ABRN IS NOT NULL").toInt(), 3);
        QCOMPARE(scalar("SELECT max(Id_Mapa_disponibilidade_agenda) - min(Id_Mapa_disponibilidade_agenda) "
                        "FROM Mapa_disponibilidade_agenda WHERE COD_AREA_ABRN IS NOT NULL").toInt(), 2);
        const qint64 midnight = scalar("SELECT min(Id_Mapa_disponibilidade_agenda) FROM Mapa_disponibilidade_agenda "
                                       "WHERE COD_AREA_ABRN IS NOT NULL").toLongLong();
        selectRowOf(*map, midnight);
        // "24:00" was stored as 00:00 of the same day.
        QCOMPARE(map->grid()->model()->index(map->grid()->currentIndex().row(), 2).data().toString(),
                 QString("10/03/2026 00:00:00"));
        QCOMPARE(map->hourEdit()->text(), QString("00:00"));

        // One of them changed; a used slot keeps its hour.
        book(*db, midnight, 2, 0);
        map->listDay();
        selectRowOf(*map, midnight);
        map->editSlot();
        // A used slot keeps its hour, so the hour field is locked in Change mode.
        QVERIFY(map->hourEdit()->isReadOnly());
        // Areas cannot be attached while changing a slot.
        map->associateAreas();
        QCOMPARE(messages.lastText(), QString("Não é permitido fazer alteração vinculando áreas de abrangências"));
        map->generalEdit()->setText("1");
        map->post();
        // 1 is below the 2 used; the window stays in Change so the user can correct it.
        QCOMPARE(messages.lastText(), AvailabilitySlots::generalBelowUseMessage);
        QCOMPARE(map->mode(), TfrmMapaDisponibilidade::Mode::Change);
        map->generalEdit()->setText("2");
        // Pre-answers the confirmation question that the save asks, so post() goes ahead.
        messages.answerNext(true);
        map->post();
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(AvailabilitySlots::read(*db, midnight)->general, 2);
        QCOMPARE(map->mode(), TfrmMapaDisponibilidade::Mode::Browse);

        selectRowOf(*map, midnight);
        // Pre-answers the delete confirmation; the library then refuses, because the slot is used.
        messages.answerNext(true);
        map->deleteSlot();
        QCOMPARE(messages.lastText(), AvailabilitySlots::usedDeletionMessage);
        QVERIFY(AvailabilitySlots::read(*db, midnight));
    }

    // The map opens on today without listing it; new slots and "Cancelar"
    // empty every field, the three look-up lists too; a save the database
    // fails is told with the system's text and ends the entry.
    void mapEntryAndWriteFailure()
    {
        Slot today = slot(dog, 4, 0);
        // Stored on the real current date, since the window opens on today.
        today.at = Dialect::wallClock(QDate::currentDate(), QTime(8, 0));
        stored(today);
        TfrmMapaDisponibilidade map(*db);
        QCOMPARE(map.slotList()->rowCount(), 0);
        QVERIFY(map.statusPanel()->text().isEmpty());
        QVERIFY(!map.button("Alterar")->isEnabled());
        QVERIFY(!map.button("Excluir")->isEnabled());
        // The listing happens only on a calendar click.
        emit map.calendar()->clicked(map.calendar()->selectedDate());
        QCOMPARE(map.slotList()->rowCount(), 1);

        const auto listsEmpty = [&] {
            return map.unitList()->currentIndex() == -1 && map.procedureList()->currentIndex() == -1
                   && map.speciesList()->currentIndex() == -1;
        };
        // Making a row current loads its unit into the unit combo, so the clearing below is
        // observable.
        map.grid()->setCurrentIndex(map.slotList()->index(0, 0));
        QCOMPARE(map.unitList()->currentData().toInt(), northClinic);
        map.newSlots();
        QVERIFY(listsEmpty());
        // The hour field keeps its colon when empty, so the colon is stripped before the check.
        QVERIFY(map.hourEdit()->text().remove(':').trimmed().isEmpty());
        type(map, dog, "09:00", "2", "0");
        map.cancel();
        QVERIFY(listsEmpty());
        QVERIFY(map.generalEdit()->text().isEmpty());

        QSqlQuery refuse(db->orva().database());
        // A trigger that aborts every insert into the slot table, written for each engine's
        // dialect, makes the save fail inside the database.
        if (TestDatabase::engine() == Engine::Sqlite) {
            QVERIFY(refuse.exec("CREATE TRIGGER slots_refused BEFORE INSERT ON Mapa_disponibilidade_agenda "
                                "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
        } else {
            QVERIFY(refuse.exec("CREATE FUNCTION slots_refused() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'disco cheio'; END $$"));
            QVERIFY(refuse.exec("CREATE TRIGGER slots_refused BEFORE INSERT ON Mapa_disponibilidade_agenda "
                                "FOR EACH ROW EXECUTE FUNCTION slots_refused()"));
        }
        Messages::Recorder messages;
        map.newSlots();
        type(map, dog, "09:00", "2", "0");
        map.post();
        // Exactly one error is shown, with the window's fixed text.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QStringLiteral("Erro ao tentar gravar."));
        // The failed save ends the entry: the window is back in Browse with the hour locked, and
        // no row is added.
        QCOMPARE(map.mode(), TfrmMapaDisponibilidade::Mode::Browse);
        QVERIFY(map.hourEdit()->isReadOnly());
        QCOMPARE(slotCount(), 1);
    }

    // The grants of one owner come newest first, so the grid comes back on the
    // newest and "&Excluir" withdraws it; an unknown owner is refused, marked,
    // before the question; a withdrawal the database fails is told with the
    // system's text; the name is typed and searched in capitals.
    void grantsTab()
    {
        const qint64 ana = owner("ANA");
        const qint64 bia = owner("BIA");
        const auto grantRow = [&](int key, qint64 who, int quantity, int hour) {
            Statement(db->orva(), "INSERT INTO Agendamento_especial (Id_Agendamento_Especial, Id_Proprietario, "
                                  "Qt_Agendamento_Reservado, Ind_Registro_Excluido, Inserido_Por, Inserido_Em) "
                                  "VALUES (:k, :o, :q, 'FALSE', 1, :at)")
                .bind(":k", key).bind(":o", who).bind(":q", quantity).bind(":at", at(hour)).exec();
        };
        // Explicit keys and times: ANA's grants 1 (08:00) and 3 (10:00), BIA's grant 2 (09:00).
        grantRow(1, ana, 2, 8);
        grantRow(2, bia, 1, 9);
        grantRow(3, ana, 5, 10);
        BookingGrantsTab tab(*db);
        const auto listed = [&] {
            QList<qint64> keys;
            for (int row = 0; row < tab.grants()->rowCount(); ++row)
                keys << tab.grants()->value(row, "chave").toLongLong();
            return keys;
        };
        const auto current = [&] { return tab.grants()->value(tab.grid()->currentIndex().row(), "chave").toLongLong(); };
        // Expected order 3, 1, 2: ANA's grants together with the later one first, then BIA's.
        QCOMPARE(listed(), QList<qint64>({3, 1, 2}));
        tab.codeEdit()->setText(QString::number(ana));
        tab.listGrants();
        // Listing by ANA's code makes her newest grant current.
        QCOMPARE(current(), 3);

        Messages::Recorder messages;
        messages.answerNext(true);
        tab.withdraw();
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Confirmation);
        QCOMPARE(grantFlag(3), QString("TRUE"));
        QCOMPARE(grantFlag(1), QString("FALSE"));
        // After the withdrawal the current row moves to ANA's remaining grant.
        QCOMPARE(current(), 1);

        // Renaming the timestamp column makes the next withdrawal fail inside the database.
        QVERIFY(QSqlQuery(db->orva().database())
                    .exec("ALTER TABLE Agendamento_especial RENAME COLUMN Excluido_Em TO Excluido_Quando"));
        messages.clear();
        messages.answerNext(true);
        tab.withdraw();
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QStringLiteral("Erro ao tentar excluir o registro."));
        // The failed withdrawal leaves the grant standing.
        QCOMPARE(grantFlag(1), QString("FALSE"));

        tab.codeEdit()->setText("999");
        tab.nameEdit()->setText("X");
        tab.taxNumberEdit()->setText("1");
        tab.quantityEdit()->setText("2");
        messages.clear();
        // For an unknown owner, include shows one information message and asks nothing.
        tab.include();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), BookingGrants::notFoundMessage);
        // The code field is highlighted in yellow to mark the bad input.
        QVERIFY(tab.codeEdit()->styleSheet().contains("yellow"));

        tab.clear();
        // Typed keys come out in capitals.
        QTest::keyClicks(tab.nameEdit(), "bi");
        QCOMPARE(tab.nameEdit()->text(), QString("BI"));
        // setText bypasses that, so showOwner itself must search in capitals to find BIA.
        tab.nameEdit()->setText("bi");
        tab.showOwner();
        QCOMPARE(tab.codeEdit()->text(), QString::number(bia));
        QVERIFY(tab.information()->toPlainText().startsWith("Proprietário:BIA"));
    }

    // The booking service takes a vacancy of a slot with 2 of 4 used and
    // commits while a planner writes what he read before it: the planner is
    // refused, and the slot never offers less than it has booked.
    void bookingWhilePlannerWrites_data()
    {
        // For the delete row the stored slot has no use, so the planner's read copy shows no use.
        QTest::addColumn<int>("general");   // the planner's new quantity; -1 deletes
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("message");
        // The planner lowers to the 2 it read as used, but after the booking 3 are used.
        QTest::newRow("lowered to the old use") << 2 << 8 << AvailabilitySlots::generalBelowUseMessage;
        QTest::newRow("deleted") << -1 << 8 << AvailabilitySlots::usedDeletionMessage;
        QTest::newRow("hour moved") << 4 << 9 << QStringLiteral("concurrent");
    }
    void bookingWhilePlannerWrites()
    {
        QFETCH(int, general);
        QFETCH(int, hour);
        QFETCH(QString, message);
        // Stored with 2 of 4 general vacancies used, except on the delete row, where none are
        // used.
        const qint64 key = stored(slot(dog, 4, 0), general < 0 ? 0 : 2);
        const Slot loaded = *AvailabilitySlots::read(*db, key);
        auto service = TestDatabase::anotherWorkstation("booking");
        QString plannerOutcome;
        {
            // The booking update stays uncommitted in this transaction while the planner runs on
            // its own workstation.
            Transaction booking(*service);
            book(*service, key, 1, 0);
            std::thread planner([&] {
                auto desk = TestDatabase::anotherWorkstation("planner");
                plannerOutcome = refusal([&] {
                    if (general < 0)
                        AvailabilitySlots::remove(*desk, key);
                    else
                        AvailabilitySlots::change(*desk, loaded, slot(dog, general, 0, {}, hour));
                });
            });
            // The wait gives the planner time to start its write while the booking is still open,
            // so the two overlap.
            QTest::qWait(300);
            booking.commit();
            planner.join();
        }
        QCOMPARE(plannerOutcome, message);
        const Slot after = *AvailabilitySlots::read(*db, key);
        // Whatever the planner tried, the slot keeps 4 vacancies at 08:00, and the booking's extra
        // use is kept.
        QCOMPARE(after.general, 4);
        QCOMPARE(after.at, at(8));
        QCOMPARE(after.usedGeneral, loaded.usedGeneral + 1);
    }

    void twoPlannersCreateTheSameSlot()
    {
        // Both desks create the same whole-region dog slot at the same moment.
        const QStringList outcomes = onTwoDesks<QString>([&](TdtmPrincipal &desk, int) {
            return refusal([&] { AvailabilitySlots::create(desk, slot(dog, 4, 0), {}); });
        });
        // One create goes through and the other is refused as a duplicate, leaving one row.
        QCOMPARE(outcomes, QStringList({QString(), AvailabilitySlots::duplicateMessage}));
        QCOMPARE(slotCount(), 1);
    }
};

// Defines main for the test; the moc include below is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestAvailabilityMap)
#include "tst_availability_map.moc"
