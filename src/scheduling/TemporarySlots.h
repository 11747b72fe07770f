#pragma once

#include "data/DbError.h"
#include "scheduling/AvailabilitySlots.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TdtmPrincipal;

// The temporary map: slots a planner prepares without publishing them, then
// publishes all at once. A pending slot is "ATIVO"; deleted or published, it
// becomes "INATIVO" and is never written again.
namespace TemporarySlots {

// The fields of the temporary map as typed.
struct Entry {
    QVariant unit;  // null when no entry is chosen
    QVariant procedure;
    QVariant species;
    QString speciesName;
    QString date;  // "dd/mm/yyyy"; blank when nothing was typed
    QString hour;  // "hh:mm"
    QString general;
    QString largeFemale;
};

// The outcome of the checks of "Gravar".
struct Verdict {
    enum class Field { None, Unit, Procedure, Species, Date, Hour, General, LargeFemale };
    QString message;  // empty: the entry may be written
    bool warning = false;  // the warning icon, else the information icon
    Field field = Field::None;  // painted yellow and given the focus
    bool largeFemaleLocked = false;  // a dog slot asked for both kinds: large females set to 0
    bool passed() const { return message.isEmpty(); }
};

// Runs the checks of "Gravar" in the system's order, stopping at the first
// that fails. A feline's blank large-female quantity is read as "0", as is the
// large-female quantity a dog slot may not hold beside general ones; both are
// written back to `entry`.
Verdict check(Entry &entry);

// The slot's date and time ("24:00" is midnight of the same day); invalid
// when either is not one.
QDateTime slotTime(const QString &date, const QString &hour);
bool isBlank(const QString &maskedText);

// A temporary slot has no area and nothing booked.
using Slot = AvailabilitySlots::Slot;

// The slot of an entry check() let pass.
Slot fromEntry(const Entry &entry);

// Stores a new pending slot with the next key; refused (RefusedError) when it
// duplicates a published slot or a pending one. Returns its key.
qint64 insert(TdtmPrincipal &module, const Slot &slot);
// Writes the planner's columns of `changed` into the pending slot as
// `loaded`, with the same refusals as insert(); ConcurrentChangeError when
// it was published, deleted or changed meanwhile.
void change(TdtmPrincipal &module, const Slot &loaded, const Slot &changed);
// Deletes the pending slot logically; ConcurrentChangeError when it is no
// longer pending.
void remove(TdtmPrincipal &module, qint64 key);

// A pending slot that duplicates a published one: nothing was transferred.
class TransferRefusedError : public RefusedError
{
public:
    explicit TransferRefusedError(qint64 pendingKey);
    qint64 pendingKey() const { return m_pendingKey; }

private:
    qint64 m_pendingKey;
};

struct Published {
    qint64 pendingKey = 0;
    qint64 mapKey = 0;
};
// Publishes every pending slot, in the order of their keys, in one
// transaction under the map's lock: consecutive map keys, each pending slot
// made "INATIVO" with its map key, its creator kept as the author. Throws
// TransferRefusedError, writing nothing.
QList<Published> transfer(TdtmPrincipal &module);

// The system's texts.
QString publishedDuplicateMessage();
QString pendingDuplicateMessage();

}
