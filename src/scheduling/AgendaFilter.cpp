/*
 * Turns an agenda filter into a date range and an SQL condition. Two helpers find the first day of
 * the chosen day, month or year and the first day after it. periodStart and periodEnd turn those
 * days into midnight date-times through the dialect. condition then joins that range with the unit
 * and the status.
 */
#include "scheduling/AgendaFilter.h"

#include "data/Dialect.h"

namespace {

QDate firstDayOf(AgendaFilter::Period period, const QDate &date)
{
    switch (period) {
    case AgendaFilter::Period::Day:
        return date;
    case AgendaFilter::Period::Month:
        return QDate(date.year(), date.month(), 1);
    case AgendaFilter::Period::Year:
        return QDate(date.year(), 1, 1);
    }
    // Reached only for a value outside the enum; the date is then kept as given.
    return date;
}

QDate firstDayAfter(AgendaFilter::Period period, const QDate &date)
{
    const QDate first = firstDayOf(period, date);
    switch (period) {
    case AgendaFilter::Period::Day:
        return first.addDays(1);
    case AgendaFilter::Period::Month:
        // From 2014-03-17, a month gives 2014-03-01 up to 2014-04-01, and a year gives 2014-01-01
        // up to 2015-01-01.
        return first.addMonths(1);
    case AgendaFilter::Period::Year:
        return first.addYears(1);
    }
    return first.addDays(1);
}

} // namespace

QDateTime AgendaFilter::periodStart() const
{
    return Dialect::wallClock(firstDayOf(period, date), QTime(0, 0));
}

QDateTime AgendaFilter::periodEnd() const
{
    return Dialect::wallClock(firstDayAfter(period, date), QTime(0, 0));
}

QString AgendaFilter::periodWord() const
{
    switch (period) {
    case Period::Day:
        return QStringLiteral("dia");
    case Period::Month:
        return QStringLiteral("mês");
    case Period::Year:
        return QStringLiteral("ano");
    }
    return {};
}

AgendaFilter::Condition AgendaFilter::condition() const
{
    return conditionOver(periodStart(), periodEnd());
}

AgendaFilter::Condition AgendaFilter::conditionOver(const QDateTime &from, const QDateTime &to) const
{
    // The end is excluded, so the midnight that opens the next period is not counted in this one.
    Condition c{QStringLiteral("a.Data_Hora_Atendimento >= :from AND a.Data_Hora_Atendimento < :to"),
                {{":from", from}, {":to", to}}};
    // Zero, meaning every unit or every status, adds no clause and binds no value.
    if (unit) {
        c.where += QStringLiteral(" AND a.Id_Unidade_Agendada = :unit");
        c.bound.append({":unit", unit});
    }
    if (status) {
        c.where += QStringLiteral(" AND a.Id_Atendimento_Status = :status");
        c.bound.append({":status", status});
    }
    return c;
}
