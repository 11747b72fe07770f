#pragma once

#include <QString>
#include <QVariant>

class Connection;
class RecordSet;
class TdtmPrincipal;
class Transaction;

// Writes and deletes an animal with the rows that hang off it, each time in
// the caller's one transaction.
namespace AnimalWriter {

// A new animal: its first address (without coordinates or audit stamps), the
// animal, their link, its first group membership and the first row of its
// owner history, each key that of its own insert. Returns the animal's key.
QVariant insert(Transaction &tx, RecordSet &animal, RecordSet &address, const QVariant &ownerKey);

// A changed animal and its current address, each found by its loaded values.
void change(Transaction &tx, RecordSet &animal, RecordSet &address);

// Why the animal may not be deleted (a previous owner, private care, an
// appointment, in this order); empty when it may.
QString refusal(const Connection &connection, const QVariant &animalKey);

// Checks again under the locks (throwing RefusedError), then deletes the
// animal with its links and linked addresses, memberships, owner history,
// vaccinations and occurrences.
void remove(Transaction &tx, const QVariant &animalKey);

// The name of a neighbourhood of the street database; empty without one.
QString neighbourhoodName(TdtmPrincipal &module, const QVariant &neighbourhood);

}
