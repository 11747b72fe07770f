#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class TdtmPrincipal;

// "Informação do mês": the vacancies of one month, unit by unit and day by
// day, with each unit's totals.
namespace MonthlySummary {

// The vacancies of one unit at one time and coverage area.
struct Row {
    QString unitName;
    qint64 unit = 0;
    QDateTime at;  // wall clock
    QVariant areaCode;  // null: the whole region
    QString areaName;
    qint64 general = 0;
    qint64 largeFemale = 0;
    qint64 usedGeneral = 0;
    qint64 usedLargeFemale = 0;
};

// The rows of the month of `day`, by unit name, unit, time and area. Throws DbError.
QList<Row> rows(TdtmPrincipal &module, const QDate &day);
// The statement rows() runs and the values it binds for the month of `day`:
// what a benchmark runs on the engine alone.
QString statement();
QList<std::pair<QString, QVariant>> bounds(const QDate &day);
// "Março de 2026"
QString monthAndYear(const QDate &day);
QString text(const QList<Row> &rows);

}
