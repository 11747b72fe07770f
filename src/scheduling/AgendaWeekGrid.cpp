/*
 * Counts one week's appointments by start-time row and weekday, and shows the counts in a table
 * widget. countWeek asks the filter for a condition over the Sunday-to-Saturday week holding its
 * date, reads every appointment start in time order and feeds it to WeekCounts::add. add maps the
 * time to a row through rowBounds and the weekday to a column. AgendaWeekGrid::showWeek titles the
 * columns and empties the cells; showCounts then fills the cells from a WeekCounts. The remaining
 * statements look up the epidemiological calendar weeks that hold a date, binding dates as
 * midnight values from Dialect::wallClock.
 */
#include "scheduling/AgendaWeekGrid.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "scheduling/AgendaFilter.h"

#include <QHeaderView>

namespace {

// Each row begins at its bound and ends where the next begins; the last bound
// only ends the "19:00" row.
const std::array<QTime, WeekCounts::rows + 1> &rowBounds()
{
    // rowOf needs these bounds in ascending order. There are 23 bounds for 22 rows, and the jumps
    // 14:00→15:30 and 15:30→16:30 make those two rows longer.
    static const std::array<QTime, WeekCounts::rows + 1> bounds{
        QTime(7, 0),   QTime(7, 30),  QTime(8, 0),   QTime(8, 30),  QTime(9, 0),   QTime(9, 30),
        QTime(10, 0),  QTime(10, 30), QTime(11, 0),  QTime(11, 30), QTime(12, 0),  QTime(12, 30),
        QTime(13, 0),  QTime(13, 30), QTime(14, 0),  QTime(15, 30), QTime(16, 30), QTime(17, 0),
        QTime(17, 30), QTime(18, 0),  QTime(18, 30), QTime(19, 0),  QTime(19, 30)};
    return bounds;
}

const QStringList &weekdayNames()
{
    // Monday comes first, so a name's index is QDate::dayOfWeek minus one.
    static const QStringList names{"Segunda", QStringLiteral("Terça"), "Quarta", "Quinta", "Sexta", "Sabado",
                                   "Domingo"};
    return names;
}

QDateTime midnight(const QDate &date)
{
    return Dialect::wallClock(date, QTime(0, 0));
}

} // namespace

QStringList WeekCounts::rowLabels()
{
    QStringList labels;
    // Only the 22 row starts get a label; the last bound, 19:30, only closes the 19:00 row.
    for (int i = 0; i < rows; ++i)
        labels << rowBounds().at(i).toString("HH:mm");
    return labels;
}

std::optional<int> WeekCounts::rowOf(const QTime &time)
{
    const auto &bounds = rowBounds();
    // A linear search over half-open intervals: 14:45 falls in row 14 (the "14:00" row), while
    // 06:59 and 19:30 fall in none.
    for (int i = 0; i < rows; ++i) {
        if (bounds.at(i) <= time && time < bounds.at(i + 1))
            return i;
    }
    return std::nullopt;
}

void WeekCounts::add(const QDateTime &start)
{
    // The total counts every start, including Sundays and times outside the rows, so it can exceed
    // the sum of the cells.
    ++m_total;
    const int day = start.date().dayOfWeek();
    const std::optional<int> row = rowOf(start.time());
    // Sunday (7) is skipped, so column 6 of m_counts always stays zero.
    if (day != Qt::Sunday && row)
        ++m_counts[*row][day - 1];
}

int WeekCounts::at(int row, int dayOfWeek) const
{
    // Out-of-range arguments give 0 instead of an array index.
    if (row < 0 || row >= rows || dayOfWeek < 1 || dayOfWeek > days)
        return 0;
    return m_counts[row][dayOfWeek - 1];
}

AgendaWeekGrid::AgendaWeekGrid(QWidget *parent) : QTableWidget(WeekCounts::rows, WeekCounts::days, parent)
{
    setVerticalHeaderLabels(WeekCounts::rowLabels());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The minimum width fits a weekday name followed by a date.
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QStringLiteral("Quarta 00/00/0000 ")));
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The grid starts with bare weekday names and empty cells.
    showWeek(std::nullopt);
}

void AgendaWeekGrid::showWeek(const std::optional<QDate> &weekFirstDay)
{
    QStringList titles = weekdayNames();
    if (weekFirstDay) {
        const QDate monday = firstMondayShown(*weekFirstDay);
        for (int day = 0; day < WeekCounts::days; ++day)
            titles[day] += ' ' + monday.addDays(day).toString("dd/MM/yyyy");
    }
    setHorizontalHeaderLabels(titles);
    // clearContents removes only the cell items, so the header titles set above stay.
    clearContents();
}

void AgendaWeekGrid::showCounts(const WeekCounts &counts)
{
    // Cells with a count of zero stay empty, and the Sunday column is never filled because the
    // loop stops at Saturday.
    clearContents();
    for (int row = 0; row < WeekCounts::rows; ++row) {
        for (int day = Qt::Monday; day <= Qt::Saturday; ++day) {
            if (const int n = counts.at(row, day); n > 0) {
                auto *item = new QTableWidgetItem(QString::number(n));
                item->setTextAlignment(Qt::AlignCenter);
                setItem(row, day - 1, item);
            }
        }
    }
}

QString AgendaWeekGrid::title(int column) const
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

QString AgendaWeekGrid::cell(int row, int column) const
{
    const QTableWidgetItem *shown = item(row, column);
    return shown ? shown->text() : QString();
}

QDate AgendaWeekGrid::firstMondayShown(const QDate &weekFirstDay)
{
    // A Sunday maps to 1 and moves one day forward, to the next Monday; a Wednesday maps to 4 and
    // moves back two days.
    const int weekdayFromSunday = weekFirstDay.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    return weekFirstDay.addDays(2 - weekdayFromSunday);
}

QDate AgendaWeek::sundayOf(const QDate &date)
{
    // dayOfWeek % 7 is 0 on Sunday, so a Sunday maps to itself and a Saturday (6) goes back six
    // days.
    return date.addDays(-(date.dayOfWeek() % 7));
}

int AgendaWeek::weeksHolding(const Connection &connection, const QDate &date)
{
    // count(nrideano) counts matching rows whose nrideano is not null. BETWEEN includes both ends,
    // so a date that ends one week and starts the next counts 2.
    Statement q(connection, "SELECT count(nrideano) FROM semana_epidemiologica "
                            "WHERE :day BETWEEN dtinisep AND dtfimsep");
    q.bind(":day", midnight(date));
    return q.scalar().toInt();
}

std::optional<QDate> AgendaWeek::weekStartHolding(const Connection &connection, const QDate &date)
{
    // When several weeks hold the date, ORDER BY makes the earliest start come first.
    Statement q(connection, "SELECT dtinisep FROM semana_epidemiologica "
                            "WHERE :day BETWEEN dtinisep AND dtfimsep ORDER BY dtinisep");
    q.bind(":day", midnight(date));
    q.exec();
    // Only the first row is read.
    const std::optional<QDate> first = q.next() ? std::optional(q.dateTime(0).date()) : std::nullopt;
    q.finish();
    return first;
}

WeekCounts AgendaWeek::countWeek(const Connection &connection, const AgendaFilter &filter)
{
    const QDate sunday = sundayOf(filter.date);
    // The range runs from Sunday's midnight to the next Sunday's midnight.
    const AgendaFilter::Condition condition = filter.conditionOver(midnight(sunday), midnight(sunday.addDays(7)));
    Statement q(connection, QStringLiteral("SELECT a.Data_Hora_Atendimento FROM atendimento a WHERE ") +
                                condition.where + QStringLiteral(" ORDER BY a.Data_Hora_Atendimento"));
    // Binds every placeholder the filter's condition uses.
    for (const auto &[placeholder, value] : condition.bound)
        q.bind(placeholder, value);
    q.exec();
    WeekCounts counts;
    while (q.next())
        counts.add(q.dateTime(0));
    q.finish();
    return counts;
}
