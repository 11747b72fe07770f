#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

class TdtmPrincipal;

// A city-sized registry for benchmarks and load trials, added to a database
// that holds the demo (its town and breeds): owners at addresses in the demo
// town, with web accounts for most, and their animals with their addresses,
// group memberships and creation histories, the animals' appointments with
// their procedures and, when attended, their professionals, and a published
// availability map of twenty care units of its own. The same seed
// gives the same rows on the same database. Keys continue after each table's
// highest.
namespace GeneratedCity {

struct Options {
    qint64 owners = 1000000;
    quint32 seed = 1;
    int ownersPerTransaction = 50000;
    bool appointments = true;  // about 1.2 per animal, over the five years before `today` and the next month
    QDate today;  // dates count back from it; the server's date when not given
    qint64 mapSlots = -1;  // map slots over the ten years around `today`; -1: as many as owners
};

struct Totals {
    qint64 owners = 0;
    qint64 animals = 0;
    qint64 addresses = 0;
    qint64 accounts = 0;
    qint64 appointments = 0;
    qint64 mapSlots = 0;
};

// Called after each committed transaction with what has been written so far.
using Progress = std::function<void(const Totals &written, const Options &options)>;

// Why the database cannot take a city (not at the current schema version, or
// without the demo town and breeds), or an empty text when it can.
QString unmetNeed(TdtmPrincipal &module);

// Writes the city; each transaction commits on its own. Throws DbError.
Totals generate(TdtmPrincipal &module, const Options &options, const Progress &progress = {});

// Appointments for the animals above the highest one already appointed, in
// key order, until the table holds `wanted` rows or no animal is left: how a
// city generated without them gets them. Only options.seed, today and
// ownersPerTransaction (two and a half animals each) count. Throws DbError.
Totals addAppointments(TdtmPrincipal &module, qint64 wanted, const Options &options, const Progress &progress = {});

// Twenty new care units and their map slots until the map holds `wanted` rows
// (nothing when it already does): how a city generated without a map gets
// one. Only options.seed, today and ownersPerTransaction (a slot each) count.
// Throws DbError.
Totals addSlots(TdtmPrincipal &module, qint64 wanted, const Options &options, const Progress &progress = {});

}
