#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTableWidget>

#include <array>
#include <optional>

class Connection;
struct AgendaFilter;

// The appointments of one week counted by weekday and start-time row. The
// rows are the agenda's half-hour rows from 07:00 to 19:00, except that
// "14:00" holds 14:00 to 15:29 and "15:30" holds 15:30 to 16:29; a time before
// 07:00 or from 19:30 on has no row. Sundays are never counted, though every
// appointment adds to the week's total.
class WeekCounts
{
public:
    static constexpr int rows = 22;
    static constexpr int days = 7;  // Monday to Sunday, as QDate::dayOfWeek

    // The row labels, "07:00" to "19:00".
    static QStringList rowLabels();
    // The row a start time counts in; none outside the rows.
    static std::optional<int> rowOf(const QTime &time);

    void add(const QDateTime &start);
    // The counter of a row and a day (1 Monday ... 7 Sunday).
    int at(int row, int dayOfWeek) const;
    int total() const { return m_total; }

private:
    std::array<std::array<int, days>, rows> m_counts{};
    int m_total = 0;
};

// The week grid of the agenda: a column per weekday, "Segunda" to "Domingo",
// each titled with its date, and a row per start time; a cell shows its count,
// blank for none.
class AgendaWeekGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit AgendaWeekGrid(QWidget *parent = nullptr);

    // Titles the columns with the days of the week that begins on
    // `weekFirstDay`, Monday first; without a week the bare weekday names.
    // Either way every cell is emptied.
    void showWeek(const std::optional<QDate> &weekFirstDay);
    void showCounts(const WeekCounts &counts);

    QString title(int column) const;
    QString cell(int row, int column) const;

    // The Monday the grid shows first for a week beginning on `weekFirstDay`:
    // the Monday after a week that begins on Sunday, else the Monday of the
    // Monday-to-Sunday week holding its first day.
    static QDate firstMondayShown(const QDate &weekFirstDay);
};

// The week's statements.
namespace AgendaWeek {

// The Sunday that begins the Sunday-to-Saturday week holding `date`.
QDate sundayOf(const QDate &date);
// How many weeks of the epidemiological calendar hold the date. Throws DbError.
int weeksHolding(const Connection &connection, const QDate &date);
// The first day of the calendar's week holding the date, whatever the week's
// year; none when no week does. Throws DbError.
std::optional<QDate> weekStartHolding(const Connection &connection, const QDate &date);
// The appointments of the filter's unit and status in the Sunday-to-Saturday
// week of its date, counted. Throws DbError.
WeekCounts countWeek(const Connection &connection, const AgendaFilter &filter);

}
