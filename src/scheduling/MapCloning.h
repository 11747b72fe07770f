#pragma once

#include "scheduling/AvailabilitySlots.h"

#include <QDate>
#include <QList>
#include <QString>

class TdtmPrincipal;

// Copies of one slot onto other days and units.
namespace MapCloning {

// The day numbers of a month on six weeks of Sunday to Saturday; 0 outside it.
QList<QList<int>> monthGrid(const QDate &anyDay);
// The month's name as the cloning window writes it.
QString monthName(int month);

struct Unit {
    qint64 id = 0;
    QString name;
};
// The active units, but the central level. Throws DbError.
QList<Unit> units(TdtmPrincipal &module);

// Writes a copy of the slot at its time of day for every day and unit, all
// in one transaction under the map's lock, with consecutive keys, nothing
// booked and no area. Returns the keys. Throws DbError, writing nothing.
QList<qint64> generate(TdtmPrincipal &module, const AvailabilitySlots::Slot &source,
                       const QList<QDate> &days, const QList<qint64> &unitIds);

}
