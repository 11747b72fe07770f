#pragma once

#include <QString>
#include <QStringList>

// The one order in which every transaction takes the locks of the tables it
// writes, so that two workstations wait for each other and never deadlock:
// parents before children. The catalogues, units and professionals (every
// table not listed in LockOrder.cpp, by name), profiles and forms, then the
// owner, his web account and address, the animal and its links (addresses,
// group, vaccinations, occurrences, private care), the history of owners,
// the appointment and its items, the availability slots.
//
// A write that touches several tables takes all their locks at its start,
// with Transaction::lockAll, including a table it needs only to check that a
// parent is still there; the locks that its inserts and updates take later
// (NextKey, RecordSet::post) are then held already.
namespace LockOrder {

// Lower case, without repeats, in the order.
QStringList sorted(const QStringList &tables);

}
