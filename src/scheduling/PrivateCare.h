#pragma once

#include <QDate>
#include <QVariant>

class TdtmPrincipal;

// Procedures an animal received privately, outside the service's schedule.
namespace PrivateCare {

// Records that the animal received the procedure type on the date, in a
// transaction of its own, its key the highest plus one taken under the
// table's lock. Returns the key. Throws DbError; nothing is then written.
qint64 add(TdtmPrincipal &module, const QVariant &animal, const QVariant &procedure, const QDate &date);

}
