#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// What the agenda lists: its scheduled unit and care status, when chosen, and
// the day, month or year of its calendar date.
struct AgendaFilter {
    enum class Period { Day, Month, Year };

    int unit = 0;    // 0: every unit
    int status = 0;  // 0: every status
    Period period = Period::Day;
    QDate date;

    // The period as a half-open range of stored date-times: [periodStart, periodEnd).
    QDateTime periodStart() const;
    QDateTime periodEnd() const;
    // "dia", "mês" or "ano"
    QString periodWord() const;

    // The filter as a condition on the appointments aliased `a`, with its
    // values to bind: the period, then the unit and the status when chosen.
    struct Condition {
        QString where;
        QList<std::pair<QString, QVariant>> bound;
    };
    Condition condition() const;
    // The same over another range of the same kind: [from, to).
    Condition conditionOver(const QDateTime &from, const QDateTime &to) const;
};
