#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TdtmPrincipal;

// Extra bookings granted to owners beyond the booking service's normal
// allowance. A grant counts while it is not withdrawn; a withdrawal never
// leaves an owner with fewer grants than bookings already used them.
namespace BookingGrants {

// An owner's granted total (G) and used bookings (U: appointments not cancelled).
struct Standing {
    qint64 granted = 0;
    qint64 used = 0;
};
Standing standing(TdtmPrincipal &module, qint64 owner);

// The refusal of withdrawing a grant of `quantity` from an owner so placed;
// empty when it may go.
QString withdrawalRefusal(qint64 quantity, const Standing &standing);

// Whether the owner is in the registry.
bool ownerExists(TdtmPrincipal &module, qint64 owner);
// Grants `quantity` bookings to the owner with the next key; RefusedError
// when there is no such owner. Returns the key.
qint64 grant(TdtmPrincipal &module, qint64 owner, qint64 quantity);
// Withdraws the grant, stamped with its author and time, only while it still
// counts and its owner's used bookings stay within the grants left.
// RefusedError when they would not, ConcurrentChangeError when the grant was
// withdrawn meanwhile.
void withdraw(TdtmPrincipal &module, qint64 grantKey);

// The owner a code and a name find, when they find exactly one.
struct Owner {
    qint64 id = 0;
    QString name;
    QString taxNumber;
};
// The lines of "Informações adicionais:" for the owner in "Código: " and
// "Nome:". `found` is set when exactly one owner matches.
QStringList summary(TdtmPrincipal &module, const QString &code, const QString &name, Owner *found);

extern const QString notFoundMessage;
extern const QString usedBeyondMessage;

}
