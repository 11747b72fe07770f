#pragma once

#include <QDate>
#include <QList>
#include <QString>

// One week of the epidemiological calendar. Weeks run from Sunday to Saturday;
// week 1 of a year ends on the first Saturday of January that falls on or
// after 4 January, so it holds at least four days of that January. A week that
// begins in late December may therefore belong to the next year, and a year
// has 52 or 53 weeks, one after the other without gap or overlap.
class EpidemiologicalWeek
{
public:
    static EpidemiologicalWeek containing(const QDate &date);
    // Every week that holds a day from `first` to `last`, in order.
    static QList<EpidemiologicalWeek> covering(const QDate &first, const QDate &last);
    // The Sunday that begins week 1 of the epidemiological year.
    static QDate firstDayOfYear(int year);
    static int weeksInYear(int year);

    int year() const { return m_year; }
    int number() const { return m_number; }
    QDate firstDay() const { return m_firstDay; }
    QDate lastDay() const { return m_firstDay.addDays(6); }
    // "SE 01/2025 - 29/12/2024 a 04/01/2025"
    QString description() const;

private:
    EpidemiologicalWeek(int year, int number, const QDate &firstDay)
        : m_year(year), m_number(number), m_firstDay(firstDay) {}

    int m_year;
    int m_number;
    QDate m_firstDay;
};
