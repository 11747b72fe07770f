#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connection;
class TdtmPrincipal;
class Transaction;

// The slots of the published availability map: what a planner may type, and
// the writes that keep the map's promises to the booking service (one slot
// per unit, species, time, procedure, area and, for dogs, kind; never fewer
// vacancies than were booked; no used slot deleted or moved).
namespace AvailabilitySlots {

// The fields of the map window as typed.
struct Entry {
    QString hour;          // "hh:mm"; blank when nothing was typed
    QString general;       // "Qt.vaga geral:"
    QString largeFemale;   // "Qt.vaga fêmea grande:"
    QVariant unit;         // null when no entry is chosen
    QVariant procedure;
    QVariant species;
    QString speciesName;
};

// The outcome of the checks of "Gravar".
struct Verdict {
    enum class Field { None, General, LargeFemale };
    QString message;                  // empty: the entry may be written
    Field focus = Field::None;        // the field to give the focus with the message
    bool largeFemaleLocked = false;   // a dog slot asked for both kinds: large females set to 0
    bool passed() const { return message.isEmpty(); }
};

// Runs the checks of "Gravar" in the system's order, stopping at the first
// that fails. Empty quantities are read as "0" and written back to `entry`,
// as is the large-female quantity a dog slot may not hold beside general ones.
Verdict check(Entry &entry);

// The refusals of a field the planner leaves; empty when it may be left.
QString hourLeft(const QString &text);
// `clear` tells whether the field is also emptied and keeps the focus.
QString quantityLeft(const QString &text, bool *clear);
bool isBlankHour(const QString &text);

// The slot's date and time: "24:00" is midnight of the same day. Invalid when
// the hour is not a time.
QDateTime slotTime(const QDate &day, const QString &hour);

struct Slot {
    qint64 key = 0;
    qint64 unit = 0;
    qint64 procedure = 0;
    qint64 species = 0;
    QDateTime at;  // wall clock
    int general = 0;
    int largeFemale = 0;
    int usedGeneral = 0;
    int usedLargeFemale = 0;
    QVariant area;  // null: open to the whole region
};

// The slot as an entry checked by check() gives it, at `at`.
Slot fromEntry(const Entry &entry, const QDateTime &at);
std::optional<Slot> read(TdtmPrincipal &module, qint64 key);

// Inserts the slot, nothing of it booked, with the next key under the map's
// lock; the caller's transaction commits it. Its author is the current user
// unless `insertedBy` names another.
qint64 insert(Transaction &tx, const Slot &slot, const QDateTime &now, const QVariant &insertedBy = {});

// Whether another slot of `table` (the map, or the temporary map whose rows
// count only where `countedRows` holds) has the same unit, species, time,
// procedure, area and, for dogs, kind. `exceptKey` is the slot being changed.
bool hasDuplicate(const Connection &connection, const Slot &slot, qint64 exceptKey = 0,
                  const QString &table = QStringLiteral("Mapa_disponibilidade_agenda"),
                  const QString &countedRows = {});

// Writes the slot once for each area, or once without area when none is
// given, in one transaction under the map's lock with consecutive keys; a
// duplicate of any of them writes nothing (RefusedError). Returns the keys.
QList<qint64> create(TdtmPrincipal &module, const Slot &slot, const QList<int> &areas);

// The refusals a change would meet, read without writing, so the planner is
// not asked to confirm a change that cannot go through.
void checkChange(TdtmPrincipal &module, const Slot &loaded, const Slot &changed);
// Writes the planner's columns of `changed` into the slot as `loaded`, only
// while its bookings fit the new quantities and, when its time moves, while
// it has none. Throws RefusedError (duplicate or bookings above the new
// quantities) or ConcurrentChangeError (slot gone, changed meanwhile, or
// booked while its time moved), writing nothing.
void change(TdtmPrincipal &module, const Slot &loaded, const Slot &changed);
// Deletes the slot while nothing of it is booked; RefusedError when it is,
// ConcurrentChangeError when it is gone.
void remove(TdtmPrincipal &module, qint64 key);

// The system's texts.
extern const QString duplicateMessage;
extern const QString generalBelowUseMessage;
extern const QString largeFemaleBelowUseMessage;
extern const QString usedDeletionMessage;

}
