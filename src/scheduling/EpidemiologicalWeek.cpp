/*
 * Computes epidemiological weeks for dates, starting from each year's first Sunday.
 */
#include "scheduling/EpidemiologicalWeek.h"

namespace {
constexpr int saturday = 6;  // QDate::dayOfWeek: Monday 1 ... Sunday 7
}

QDate EpidemiologicalWeek::firstDayOfYear(int year)
{
    const QDate fourthOfJanuary(year, 1, 4);
    // Moves forward to the next Saturday, or not at all when 4 January is one. In 2025, 4 January
    // is a Saturday, so week 1 runs from 29/12/2024 to 04/01/2025.
    const QDate firstSaturday = fourthOfJanuary.addDays((saturday - fourthOfJanuary.dayOfWeek() + 7) % 7);
    return firstSaturday.addDays(-6);
}

int EpidemiologicalWeek::weeksInYear(int year)
{
    return int(firstDayOfYear(year).daysTo(firstDayOfYear(year + 1)) / 7);
}

EpidemiologicalWeek EpidemiologicalWeek::containing(const QDate &date)
{
    int year = date.year();
    // A date on or after next year's first Sunday, e.g. 30/12/2024, belongs to the next year. A
    // date before this year's first Sunday belongs to the previous year.
    if (date >= firstDayOfYear(year + 1))
        ++year;
    else if (date < firstDayOfYear(year))
        --year;
    const qint64 weeksBefore = firstDayOfYear(year).daysTo(date) / 7;
    return EpidemiologicalWeek(year, int(weeksBefore) + 1, firstDayOfYear(year).addDays(weeksBefore * 7));
}

QList<EpidemiologicalWeek> EpidemiologicalWeek::covering(const QDate &first, const QDate &last)
{
    QList<EpidemiologicalWeek> weeks;
    // Steps a week at a time from the Sunday of first's week. The result is empty when last
    // precedes that Sunday.
    for (QDate day = containing(first).firstDay(); day <= last; day = day.addDays(7))
        weeks.append(containing(day));
    return weeks;
}

QString EpidemiologicalWeek::description() const
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QString("SE %1/%2 - %3 a %4")
        .arg(m_number, 2, 10, QChar('0'))
        .arg(m_year)
        .arg(firstDay().toString(format), lastDay().toString(format));
}
