#pragma once

#include <QString>
#include <QVariant>

class RecordSet;
class Transaction;

// The address history of an animal: each address it has lived at is an
// endereco row linked to it by an endereco_animal row. Every write runs in the
// caller's transaction, under the locks of the animal and both tables.
namespace AnimalAddresses {

// Writes the address row being inserted or changed; a new row takes the
// highest key plus one and is linked to the animal. Refuses (RefusedError)
// when the animal is no longer registered.
void save(Transaction &tx, RecordSet &address, const QVariant &animalKey);

// Deletes one of the animal's addresses with its link; refuses when it is the
// animal's only one, and fails when the address is not the animal's.
void remove(Transaction &tx, const QVariant &animalKey, const QVariant &addressKey);

// The animal's addresses, newest link first, or ordered by one of the address
// columns (the newest first among equals).
QString historySql(const QString &orderColumn = {});

}
