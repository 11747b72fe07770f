/*
 * Exercises the agenda: the hour rows and week counts, the period bounds and filters of the
 * appointment list, and the window that joins list, week grid, status text, twin controls on its
 * main and weekly tabs, clearing, sorting, opening and locating appointments, and its context
 * menu. Each test gets a fresh database in init with three owners and their animals, books
 * appointments through book, then opens an AgendaList or refreshes a TfrmAgenda and reads the
 * result through listedKeys, filledCells, titles and statusText. Messages::Recorder captures what
 * the window shows, and cleanup clears the shared AppointmentRequest so that one test's request
 * cannot reach the next.
 */
#include "TestDatabase.h"

#include "app/RegionalFormats.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AppointmentRequest.h"
#include "scheduling/AgendaFilter.h"
#include "scheduling/AgendaList.h"
#include "scheduling/AgendaWeekGrid.h"
#include "scheduling/TfrmAgenda.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

using Period = AgendaFilter::Period;

// Shown by the window when the chosen day has no appointment, as on 30/12/2024 in
// aWeekAcrossTheYear, even though that week holds four.
const QString nothingFound = QStringLiteral("Nenhum registro encontrado.");
// Shown when the selected date falls in no epidemiological week; aDateWithoutWeek reaches it with
// 02/03/2101.
const QString noWeek = QStringLiteral(
    "Semana epidemiológica não cadastrada, entre em contato com o administrador do sistema!");

// Owners: ANA and ALICE active, BRUNO inactive, each with one animal of the
// same key.
const qint64 ana = 9001, bruno = 9002, alice = 9003;
// Unit keys (centre, north) and status keys (booked, confirmed), used both to book and to pick the
// same entry in the window's lists; init renames status 2's description, which becomes the
// window's hint.
const int centre = 1, north = 2, booked = 1, confirmed = 2;

// Parses day-first text and passes it through Dialect::wallClock, the same conversion the bound
// values get, so stored and compared date-times agree; "05/03/2025 08:20:00" is 5 March 2025 at
// 08:20.
QDateTime at(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, "dd/MM/yyyy HH:mm:ss");
    return Dialect::wallClock(parsed.date(), parsed.time());
}

QDate day(const QString &text)
{
    // Day first: "05/03/2025" is 5 March, not 3 May.
    return QDate::fromString(text, "dd/MM/yyyy");
}

// Every key of the list, loading its pages as a scrolling grid would.
QList<qint64> listedKeys(AgendaList &list)
{
    // Fetches until no page is left, so the keys are every row and not only the first page;
    // titleSortsTheList sets a page size of 1, where one fetch would show a single row.
    while (list.canFetchMore())
        list.fetchMore();
    QList<qint64> keys;
    // Keys keep the list's order, so tests check sorting as well as membership.
    for (int row = 0; row < list.rowCount(); ++row)
        keys << list.appointmentAt(row).toLongLong();
    return keys;
}

// The filled cells of the week grid as "row label/column: count".
QStringList filledCells(const AgendaWeekGrid &grid)
{
    // Labels are indexed like the grid's rows; cells come out row by row and column by column, so
    // expected lists follow that order, with column 0 as Monday.
    const QStringList labels = WeekCounts::rowLabels();
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            // Empty cells are skipped; "08:00/2: 1" means one appointment in the 08:00 row on
            // Wednesday.
            if (!grid.cell(row, column).isEmpty())
                cells << QString("%1/%2: %3").arg(labels.at(row)).arg(column).arg(grid.cell(row, column));
        }
    }
    return cells;
}

QStringList titles(const AgendaWeekGrid &grid)
{
    QStringList shown;
    for (int column = 0; column < grid.columnCount(); ++column)
        shown << grid.title(column);
    return shown;
}

void choose(QComboBox *list, int key)
{
    // A key missing from the list gives findData -1, which clears the selection.
    list->setCurrentIndex(list->findData(key));
}

void choosePeriod(TfrmAgenda &w, Period period)
{
    // Clicks the button whose id in the group is the Period value, so the window reacts as it
    // would to the user.
    w.periodButtons()->button(int(period))->click();
}

QStringList texts(const QList<Messages::Shown> &shown)
{
    // Only the texts, so a sequence of messages compares as one list.
    QStringList all;
    for (const Messages::Shown &s : shown)
        all << s.text;
    return all;
}

} // namespace

// Each test owns db, recreated in init and released in cleanup.
class TestAgenda : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // The owner key is bound as the animal key too, relying on each fixture animal sharing its
    // owner's key; the work unit is always 1 and only the booked unit varies. Returns the key so
    // callers can collect expected keys.
    qint64 book(qint64 key, const QString &when, int unit = centre, int status = booked, qint64 owner = ana)
    {
        Statement q(db->orva(), "INSERT INTO atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, "
                                "Id_Unidade_Trabalho, Id_Unidade_Agendada, Data_Hora_Atendimento, "
                                "Id_Atendimento_Status) VALUES (:key, :owner, :owner, 1, :unit, :at, :status)");
        q.bind(":key", key).bind(":owner", owner).bind(":unit", unit).bind(":at", at(when)).bind(":status", status);
        q.exec();
        return key;
    }

    // The working week of Wednesday 05/03/2025 at the centre, with its edges.
    void bookWeekOfFifthOfMarch()
    {
        // The week runs Monday 03/03 to Sunday 09/03; keys 1 to 5 fall on Wednesday at the centre.
        book(1, "05/03/2025 08:20:00");
        book(2, "05/03/2025 15:00:00");
        book(3, "05/03/2025 16:00:00", centre, confirmed);
        // Key 4 at 06:59 and key 5 at 19:30 are listed for the day but fall outside every hour row
        // of the grid.
        book(4, "05/03/2025 06:59:00");
        book(5, "05/03/2025 19:30:00");
        // Key 6 at the north unit is left out whenever the centre is chosen; with no unit the week
        // total grows from 8 to 9.
        book(6, "05/03/2025 10:00:00", north);
        // Key 7's owner is inactive: the list leaves it out, yet the week grid counts it in the
        // 11:00 row and in the week's total of 8.
        book(7, "05/03/2025 11:00:00", centre, booked, bruno);
        book(8, "03/03/2025 09:00:00");
        // Key 9 is Sunday 02/03, which the week total counts but the grid skips; key 10 on Sunday
        // 09/03 counts only for the month.
        book(9, "02/03/2025 09:00:00");
        book(10, "09/03/2025 09:00:00");
        // Key 11 counts only for March; key 12 at midnight on 01/04 is just past the month's end.
        book(11, "20/03/2025 10:00:00");
        book(12, "01/04/2025 00:00:00");
    }

    std::unique_ptr<TfrmAgenda> agendaOn(const QDate &date, int unit = 0)
    {
        // The window is built per test on db; only the main tab's calendar and unit are set, and
        // unit 0 leaves the unit unchosen, which lists every unit.
        auto w = std::make_unique<TfrmAgenda>(*db);
        w->calendar(TfrmAgenda::MainTab)->setSelectedDate(date);
        if (unit)
            choose(w->unitList(TfrmAgenda::MainTab), unit);
        return w;
    }

private slots:
    // Applied once for the whole run, before any window is built.
    void initTestCase() { RegionalFormats::apply(); }
    void init()
    {
        db = TestDatabase::fresh();
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Status_Registro) VALUES (9001, 'ANA DIAS', 'ATIVO')");
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Status_Registro) "
             "VALUES (9002, 'BRUNO REIS', 'INATIVO')");
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Status_Registro) "
             "VALUES (9003, 'ALICE PRADO', 'ATIVO')");
        // Each animal's key equals its owner's key, as book requires; animal 9001 is species 1 and
        // size 3, read back as CANINA and GRANDE.
        for (const char *animal : {"(9001, 9001, 'PACOCA', 1, 3, 'F')", "(9002, 9002, 'TOBIAS', 1, 1, 'M')",
                                   "(9003, 9003, 'MIMI', 2, 1, 'F')"})
            exec(QString("INSERT INTO animal (Id_Animal, Id_Proprietario, Nome, Id_Especie, Id_Porte, Sexo) "
                         "VALUES %1").arg(animal));
        // This description is what twinsAndClearing expects as the window's tooltip once status 2
        // is chosen.
        exec("UPDATE Atendimento_status SET Descricao = 'Confirmado pelo proprietário.' "
             "WHERE Id_Atendimento_Status = 2");
    }
    void cleanup()
    {
        // AppointmentRequest::current() outlives each test; opensTheAppointmentWindow sets it, so
        // it is cleared here.
        AppointmentRequest::current().clear();
        db.reset();
    }

    void timeRows_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("row");
        // Rows start at 07:00, so one second earlier has no row.
        QTest::newRow("06:59") << QTime(6, 59, 59) << "";
        QTest::newRow("07:00") << QTime(7, 0) << "07:00";
        QTest::newRow("07:29:59") << QTime(7, 29, 59) << "07:00";
        // Rows are not of one length: 14:00 holds up to 15:29:59, then 15:30 begins.
        QTest::newRow("14:45") << QTime(14, 45) << "14:00";
        QTest::newRow("15:29") << QTime(15, 29, 59) << "14:00";
        QTest::newRow("15:30") << QTime(15, 30) << "15:30";
        QTest::newRow("16:00") << QTime(16, 0) << "15:30";
        QTest::newRow("16:30") << QTime(16, 30) << "16:30";
        QTest::newRow("19:15") << QTime(19, 15) << "19:00";
        // 19:15 still falls in the 19:00 row, but from 19:30 on no row holds the time.
        QTest::newRow("19:30") << QTime(19, 30) << "";
        QTest::newRow("23:59") << QTime(23, 59, 59) << "";
    }
    void timeRows()
    {
        QFETCH(QTime, time);
        QFETCH(QString, row);
        const std::optional<int> found = WeekCounts::rowOf(time);
        // No row maps to an empty string so both cases compare as text.
        QCOMPARE(found ? WeekCounts::rowLabels().at(*found) : QString(), row);
    }

    // A Sunday or an hour outside the rows is skipped and the appointments
    // after it still count; every one adds to the week's total.
    void weekCountsSkipAndGoOn()
    {
        WeekCounts counts;
        // Traced: Sunday 02/03 and 06:30 and 19:45 have no cell; 14:45 and 15:10 both land in
        // Monday's 14:00 row; Saturday 19:15 lands in 19:00.
        for (const char *when : {"02/03/2025 10:00:00", "03/03/2025 06:30:00", "03/03/2025 14:45:00",
                                 "03/03/2025 19:45:00", "03/03/2025 15:10:00", "08/03/2025 19:15:00"})
            counts.add(at(when));
        // The total still counts all six times, while the cells add up to only three.
        QCOMPARE(counts.total(), 6);
        QCOMPARE(counts.at(*WeekCounts::rowOf(QTime(14, 0)), Qt::Monday), 2);
        QCOMPARE(counts.at(*WeekCounts::rowOf(QTime(19, 0)), Qt::Saturday), 1);
        int counted = 0;
        for (int row = 0; row < WeekCounts::rows; ++row)
            for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
                counted += counts.at(row, d);
        QCOMPARE(counted, 3);
    }

    // Each period is a half-open range of stored date-times, the same on both
    // engines whatever the server's time zone.
    void periodBounds_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("inside");
        QTest::addColumn<QStringList>("outside");
        // Inside times are booked first, so their keys 1, 2 and so on are both the expected set
        // and its order, which is also date order.
        QTest::newRow("a day") << int(Period::Day) << "05/03/2025"
                               << QStringList{"05/03/2025 00:00:00", "05/03/2025 23:59:59"}
                               << QStringList{"04/03/2025 23:59:59", "06/03/2025 00:00:00"};
        QTest::newRow("29/02/2024") << int(Period::Day) << "29/02/2024"
                                    << QStringList{"29/02/2024 00:00:00", "29/02/2024 23:59:59"}
                                    << QStringList{"28/02/2024 23:59:59", "01/03/2024 00:00:00"};
        // Year edges: the day's end at 23:59:59 is inside and the next midnight is not, across the
        // change of year.
        QTest::newRow("31/12") << int(Period::Day) << "31/12/2024" << QStringList{"31/12/2024 23:59:59"}
                               << QStringList{"01/01/2025 00:00:00", "30/12/2024 23:59:59"};
        QTest::newRow("01/01") << int(Period::Day) << "01/01/2025" << QStringList{"01/01/2025 00:00:00"}
                               << QStringList{"31/12/2024 23:59:59", "02/01/2025 00:00:00"};
        QTest::newRow("February of a leap year")
            << int(Period::Month) << "10/02/2024" << QStringList{"01/02/2024 00:00:00", "29/02/2024 23:59:59"}
            << QStringList{"31/01/2024 23:59:59", "01/03/2024 00:00:00"};
        QTest::newRow("December") << int(Period::Month) << "15/12/2024"
                                  << QStringList{"01/12/2024 00:00:00", "31/12/2024 23:59:59"}
                                  << QStringList{"30/11/2024 23:59:59", "01/01/2025 00:00:00"};
        QTest::newRow("a year") << int(Period::Year) << "29/02/2024"
                                << QStringList{"01/01/2024 00:00:00", "31/12/2024 23:59:59"}
                                << QStringList{"31/12/2023 23:59:59", "01/01/2025 00:00:00"};
    }
    void periodBounds()
    {
        QFETCH(int, period);
        QFETCH(QString, date);
        QFETCH(QStringList, inside);
        QFETCH(QStringList, outside);
        QList<qint64> expected;
        qint64 key = 0;
        for (const QString &when : inside)
            expected << book(++key, when);
        for (const QString &when : outside)
            book(++key, when);
        // Only period and date are set; unit and status stay unset, so every unit and status is
        // listed.
        AgendaFilter filter;
        filter.period = Period(period);
        filter.date = day(date);
        AgendaList list(db->orva());
        list.openFor(filter);
        QCOMPARE(listedKeys(list), expected);
        // The total count matches the fetched rows, so it counts the same range as the query.
        QCOMPARE(list.totalCount(), expected.size());
    }

    // Unit and status narrow the list; an inactive owner's appointment is not
    // listed. One appointment found by its key is listed whoever its owner is.
    void listConditions()
    {
        bookWeekOfFifthOfMarch();
        AgendaList list(db->orva());
        AgendaFilter filter;
        filter.date = day("05/03/2025");
        list.openFor(filter);
        // Without a unit the day lists by time, north's key 6 included; key 7 is left out for its
        // inactive owner.
        QCOMPARE(listedKeys(list), QList<qint64>({4, 1, 6, 2, 3, 5}));
        filter.unit = centre;
        filter.status = confirmed;
        list.openFor(filter);
        QCOMPARE(listedKeys(list), QList<qint64>({3}));
        // Row 0 is key 3; the list joins owner, species, size and status names, and column 4 shows
        // the date-time day first.
        QCOMPARE(list.value(0, "nome_proprietario").toString(), QString("ANA DIAS"));
        QCOMPARE(list.value(0, "especie").toString(), QString("CANINA"));
        QCOMPARE(list.value(0, "porte").toString(), QString("GRANDE"));
        QCOMPARE(list.value(0, "nome_atendimento_status").toString(), QString("CONFIRMADO"));
        QCOMPARE(list.data(list.index(0, 4), Qt::DisplayRole).toString(), QString("05/03/2025 16:00:00"));
        // Opening one key lists it even though its owner is inactive.
        list.openAppointment(7);
        QCOMPARE(listedKeys(list), QList<qint64>({7}));
        QCOMPARE(list.value(0, "nome_proprietario").toString(), QString("BRUNO REIS"));
    }

    // "Dia" on a weekday: the list, the week grid and the status text agree;
    // "Mês" lists the month while the grid keeps the week; a status narrows
    // both.
    void dayMonthAndStatusOnTheWindow()
    {
        bookWeekOfFifthOfMarch();
        auto w = agendaOn(day("05/03/2025"), centre);
        Messages::Recorder messages;
        w->refresh();
        QVERIFY(messages.shown().isEmpty());
        // The centre's day: keys 4, 1, 2, 3, 5; the week total of 8 adds keys 7, 8 and 9, and the
        // five cells come from keys 8, 1, 7, 2 and 3.
        QCOMPARE(listedKeys(w->list()), QList<qint64>({4, 1, 2, 3, 5}));
        QCOMPARE(w->statusText(), QString("Total registro do dia :5 Total de registro na semana: 8"));
        const QStringList week{"08:00/2: 1", "09:00/0: 1", "11:00/2: 1", "14:00/2: 1", "15:30/2: 1"};
        QCOMPARE(filledCells(*w->weekGrid()), week);
        QCOMPARE(w->weekGrid()->title(0), QString("Segunda 03/03/2025"));
        QCOMPARE(w->weekGrid()->title(6), QString("Domingo 09/03/2025"));

        choosePeriod(*w, Period::Month);
        w->refresh();
        // The month at the centre holds nine keys; key 6 (north), key 7 (inactive owner) and key
        // 12 (April) stay out, while the grid keeps the same week.
        QCOMPARE(listedKeys(w->list()), QList<qint64>({9, 8, 4, 1, 2, 3, 5, 10, 11}));
        QCOMPARE(w->statusText(), QString("Total registro do mês :9 Total de registro na semana: 8"));
        QCOMPARE(filledCells(*w->weekGrid()), week);

        choose(w->statusList(TfrmAgenda::MainTab), confirmed);
        choosePeriod(*w, Period::Day);
        w->refresh();
        // The confirmed status narrows the list, the week total and the grid alike to key 3.
        QCOMPARE(listedKeys(w->list()), QList<qint64>({3}));
        QCOMPARE(w->statusText(), QString("Total registro do dia :1 Total de registro na semana: 1"));
        QCOMPARE(filledCells(*w->weekGrid()), QStringList{"15:30/2: 1"});
        QVERIFY(messages.shown().isEmpty());
    }

    // The week of 30/12/2024 begins on Sunday 29/12 and belongs to the next
    // year: its titles run from Monday 30/12 and its counts take both years.
    void aWeekAcrossTheYear()
    {
        // Key 1 falls on Saturday 28/12, before the week; key 6 on Sunday 05/01, after it.
        book(1, "28/12/2024 10:00:00");
        book(2, "29/12/2024 10:00:00");
        book(3, "31/12/2024 10:00:00");
        book(4, "02/01/2025 15:00:00");
        book(5, "04/01/2025 19:15:00");
        book(6, "05/01/2025 10:00:00");
        auto w = agendaOn(day("30/12/2024"));
        w->tabs()->setCurrentIndex(TfrmAgenda::WeeklyTab);
        Messages::Recorder messages;
        w->refresh();
        QCOMPARE(titles(*w->weekGrid()),
                 QStringList({"Segunda 30/12/2024", "Terça 31/12/2024", "Quarta 01/01/2025", "Quinta 02/01/2025",
                              "Sexta 03/01/2025", "Sabado 04/01/2025", "Domingo 05/01/2025"}));
        QCOMPARE(filledCells(*w->weekGrid()), QStringList({"10:00/1: 1", "14:00/3: 1", "19:00/5: 1"}));
        // Nothing falls on 30/12 itself, so the day total is 0 and the empty-list message is
        // shown; the week's 4 are keys 2 to 5, Sunday 29/12 to Saturday 04/01, while the grid
        // skips Sunday's key 2.
        QCOMPARE(w->statusText(), QString("Total registro do dia :0 Total de registro na semana: 4"));
        QCOMPARE(texts(messages.shown()), QStringList{nothingFound});
    }

    // A date no week holds: the message, the list as it was, and the grid
    // still counted, its columns without dates.
    void aDateWithoutWeek()
    {
        book(1, "05/03/2025 10:00:00");
        book(2, "02/03/2101 10:00:00");
        auto w = agendaOn(day("05/03/2025"));
        w->refresh();
        QCOMPARE(listedKeys(w->list()), QList<qint64>({1}));
        w->calendar(TfrmAgenda::MainTab)->setMaximumDate(QDate(2101, 12, 31));
        w->calendar(TfrmAgenda::MainTab)->setSelectedDate(QDate(2101, 3, 2));
        Messages::Recorder messages;
        // This refresh finds no week: one message, the earlier list kept, and key 2 still counted
        // in the grid whose titles lose their dates.
        w->refresh();
        QCOMPARE(texts(messages.shown()), QStringList{noWeek});
        QCOMPARE(listedKeys(w->list()), QList<qint64>({1}));
        QCOMPARE(titles(*w->weekGrid()),
                 QStringList({"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"}));
        QCOMPARE(filledCells(*w->weekGrid()), QStringList{"10:00/2: 1"});
        QCOMPARE(w->statusText(), QString("Total registro do dia :1 Total de registro na semana: 1"));
    }

    // The twin lists and calendars stay equal; the status's description is
    // the window's hint; "Limpar" clears the choices and the list, the
    // weekly "&Limpar" clears them and refreshes.
    void twinsAndClearing()
    {
        bookWeekOfFifthOfMarch();
        auto w = agendaOn(day("05/03/2025"));
        // Choosing on the weekly tab moves the main tab's list too; the same holds for status and
        // calendar below, and filter() follows the calendar.
        choose(w->unitList(TfrmAgenda::WeeklyTab), north);
        QCOMPARE(w->unitList(TfrmAgenda::MainTab)->currentData().toInt(), north);
        QCOMPARE(w->unitList(TfrmAgenda::MainTab)->currentText(), QString("CLÍNICA VETERINÁRIA MUNICIPAL NORTE"));
        choose(w->statusList(TfrmAgenda::MainTab), confirmed);
        QCOMPARE(w->statusList(TfrmAgenda::WeeklyTab)->currentData().toInt(), confirmed);
        QCOMPARE(w->toolTip(), QString("Confirmado pelo proprietário."));
        w->calendar(TfrmAgenda::WeeklyTab)->setSelectedDate(day("06/03/2025"));
        QCOMPARE(w->calendar(TfrmAgenda::MainTab)->selectedDate(), day("06/03/2025"));
        QCOMPARE(w->filter().date, day("06/03/2025"));

        choose(w->statusList(TfrmAgenda::MainTab), booked);
        choose(w->unitList(TfrmAgenda::MainTab), centre);
        w->calendar(TfrmAgenda::MainTab)->setSelectedDate(day("05/03/2025"));
        Messages::Recorder messages;
        w->refresh();
        // Booked, centre, 05/03: keys 1, 2, 4 and 5; key 3 is confirmed, 6 is north and 7 belongs
        // to an inactive owner.
        QCOMPARE(w->list().rowCount(), 4);
        // Clearing the main tab empties the list and deselects unit and status on both tabs.
        w->clearMain();
        QCOMPARE(w->list().rowCount(), 0);
        for (auto tab : {TfrmAgenda::MainTab, TfrmAgenda::WeeklyTab}) {
            QCOMPARE(w->unitList(tab)->currentIndex(), -1);
            QCOMPARE(w->statusList(tab)->currentIndex(), -1);
        }
        choose(w->unitList(TfrmAgenda::WeeklyTab), north);
        // The weekly clear also refreshes, with unit 0, so north's key 6 returns and the week
        // total is 9.
        w->clearWeekly();
        QCOMPARE(w->filter().unit, 0);
        QCOMPARE(listedKeys(w->list()), QList<qint64>({4, 1, 6, 2, 3, 5}));
        QCOMPARE(w->statusText(), QString("Total registro do dia :6 Total de registro na semana: 9"));
        QVERIFY(messages.shown().isEmpty());
    }

    // A title sorts the list by its column, keeping every row as the pages
    // load, and is highlighted.
    void titleSortsTheList()
    {
        book(1, "05/03/2025 08:00:00", centre, booked, ana);
        book(2, "05/03/2025 09:00:00", centre, booked, alice);
        book(3, "05/03/2025 10:00:00", centre, booked, ana);
        book(4, "05/03/2025 11:00:00", centre, booked, alice);
        auto w = agendaOn(day("05/03/2025"));
        // A page of one row makes sorting work across page loads.
        w->list().setPageSize(1);
        Messages::Recorder messages;
        w->refresh();
        QCOMPARE(listedKeys(w->list()), QList<qint64>({1, 2, 3, 4}));
        const QBrush highlighted = QPalette().brush(QPalette::ToolTipBase);
        // Listed by date, but no title is marked before one is clicked.
        for (int column = 0; column < w->grid()->model()->columnCount(); ++column)
            QVERIFY(w->grid()->model()->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>()
                    != highlighted);
        const int ownerColumn = 2;
        QCOMPARE(w->grid()->model()->headerData(ownerColumn, Qt::Horizontal).toString(), QString("Proprietário"));
        emit w->grid()->horizontalHeader()->sectionClicked(ownerColumn);
        // Sorting by owner name puts ALICE's keys 2 and 4 before ANA's 1 and 3, each pair still in
        // booking order.
        QCOMPARE(listedKeys(w->list()), QList<qint64>({2, 4, 1, 3}));
        QCOMPARE(w->grid()->model()->headerData(ownerColumn, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(),
                 highlighted);
        QVERIFY(w->grid()->model()->headerData(4, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>()
                != highlighted);
        // These key columns are found by their header text and must stay hidden.
        for (const char *hidden : {"Id_Proprietario", "Id_Animal", "Id_Atendimento_Status"}) {
            int column = 0;
            while (w->grid()->model()->headerData(column, Qt::Horizontal).toString() != hidden)
                ++column;
            QVERIFY(w->grid()->isColumnHidden(column));
        }
        QVERIFY(messages.shown().isEmpty());
    }

    // A double click opens the appointment window on the calendar's date and
    // the selected appointment; "&Agendar novo atendimento..." forgets any
    // request first.
    void opensTheAppointmentWindow()
    {
        bookWeekOfFifthOfMarch();
        auto w = agendaOn(day("05/03/2025"), centre);
        Messages::Recorder messages;
        w->refresh();
        // Row 2 of the centre's day list (4, 1, 2, ...) is key 2, the key the opened window must
        // show.
        w->grid()->selectRow(2);
        emit w->grid()->doubleClicked(w->grid()->model()->index(2, 1));
        // The window may open as a child or as a top-level widget; the unique_ptr takes it in
        // either case so it is deleted.
        std::unique_ptr<TfrmAgendaNovoAtendimento> opened(w->findChild<TfrmAgendaNovoAtendimento *>());
        if (!opened) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<TfrmAgendaNovoAtendimento *>(top))
                    opened.reset(found);
        }
        QVERIFY(opened);
        QCOMPARE(opened->appointments().key().toLongLong(), 2);
        QCOMPARE(opened->dateBox()->date(), day("05/03/2025"));
        opened.reset();

        AppointmentRequest &request = AppointmentRequest::current();
        // A pending request for ALICE's animal; bookNewAppointment must clear it before opening,
        // so the window opens on the selected key 2.
        request.mode = AppointmentRequest::BookForAnimal;
        request.ownerId = alice;
        request.animalId = alice;
        std::unique_ptr<TfrmAgendaNovoAtendimento> booking(w->bookNewAppointment());
        QCOMPARE(request.mode, int(AppointmentRequest::None));
        QVERIFY(request.ownerId.isNull());
        QCOMPARE(booking->appointments().key().toLongLong(), 2);
    }

    // "&Localizar...": the appointment chosen there becomes the whole list.
    void locateLoadsTheChosenAppointment()
    {
        bookWeekOfFifthOfMarch();
        auto w = agendaOn(day("05/03/2025"));
        Messages::Recorder messages;
        w->refresh();
        // Runs once the modal search dialog of locate() is up: picks the appointment-code search,
        // enters 11, then presses search and OK in that order.
        QTimer::singleShot(0, [] {
            QWidget *search = QApplication::activeModalWidget();
            QVERIFY(search);
            auto *option = search->findChild<QComboBox *>();
            option->setCurrentIndex(option->findText(QString::fromUtf8("Código atendimento")));
            search->findChild<QLineEdit *>()->setText("11");
            for (const char *caption : {"&Pesquisar", "&OK"}) {
                for (QPushButton *b : search->findChildren<QPushButton *>())
                    if (b->text() == QLatin1String(caption))
                        b->click();
            }
        });
        w->locate();
        // Key 11 falls on 20/03, outside the selected day, yet becomes the only row and the
        // selection.
        QCOMPARE(listedKeys(w->list()), QList<qint64>({11}));
        QCOMPARE(w->selectedAppointment().toLongLong(), 11);
        QVERIFY(messages.shown().isEmpty());
    }

    // The context menu carries the main window's own entries, enabled as the
    // profile's menu has them.
    void contextMenuUsesTheMainWindowsEntries()
    {
        // Profile 1 decides which main-window entries are enabled once permissionRoutine has run.
        db->currentUser().profileId = "1";
        TfrmMenuPrincipal main(*db);
        QVERIFY(main.permissionRoutine());
        auto *w = new TfrmAgenda(*db);
        // addSubWindow reparents the window to the workspace, which then deletes it along with
        // main.
        main.workspace()->addSubWindow(w);
        const QStringList functions{"001", "014", "007", "006", "017", "008", "041", "045", "022"};
        const QList<QAction *> entries = w->contextEntries();
        // The window's own first and last entries frame the nine shared ones, which must be the
        // very QAction objects of the main window, in this order.
        QCOMPARE(entries.size(), functions.size() + 2);
        QCOMPARE(entries.first()->text(), QString("&Novo atendimento..."));
        QCOMPARE(entries.last()->text(), QString("Ajuda"));
        for (int i = 0; i < functions.size(); ++i)
            QCOMPARE(entries.at(i + 1), main.entry(functions.at(i)));
        QVERIFY(!main.entry("001")->isEnabled());
        QVERIFY(main.entry("006")->isEnabled());
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
