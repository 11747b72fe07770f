#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class Connection;
class Transaction;

// One period of a professional's roster: at a unit, from the first to the last
// date, daily from the start to the end time; working hours also name a weekday.
struct Period {
    QVariant unitId;
    QString unitName;
    QDate firstDate;
    QDate lastDate;
    QTime startTime;
    QTime endTime;
    int weekday = 0;      // 1 Domingo .. 7 Sábado; 0 none
    QString weekdayName;  // as stored in dia_semana
};

// The three lists of the professional window, edited in memory and written
// together when the professional is saved.
struct PeriodLists {
    QList<Period> workingHours;
    QList<Period> impediments;
    QList<Period> extraHours;
};

namespace ProfessionalPeriods {

// Whether a new period meets a row already listed: the dates of that row meet
// it and the times of that same row meet it. Ends that touch meet; a reversed
// range on either side meets everything.
bool meets(const Period &listed, const Period &candidate);
// Whether the new period meets any row of the list.
bool conflicts(const QList<Period> &list, const Period &candidate);

// The name a weekday is listed with (1 "Domingo" .. 7 "Sebado", as seeded).
QString weekdayName(int weekday);

// The professional's stored periods (working hours only those "ATIVO").
PeriodLists load(const Connection &connection, const QVariant &professional);

// Replaces every stored period of the professional by the lists, inside the
// caller's transaction: working hours "ATIVO" under one new generation.
void replace(Transaction &tx, const QVariant &professional, const PeriodLists &lists);

// Deletes the professional's periods, inside the caller's transaction.
void removeAll(Transaction &tx, const QVariant &professional);

// The period tables, locked in this order by every writer of a roster.
QStringList tables();

}
