#pragma once

#include "data/RowValues.h"

class Transaction;
struct TableDef;

// The statements that write rows, every value bound.
namespace RowWriter {

// Inserts the values that are not null. The key is the one given, or else made
// as the table says: highest plus one under the table's lock, or by the server
// and read back from this very insert. Returns the row's key.
QVariant insert(Transaction &tx, const TableDef &table, const RowValues &values);

// Writes `changes` into the row only if every column of `loaded` (the key
// among them) still has the value it was loaded with; otherwise throws
// ConcurrentChangeError and writes nothing.
void updateUnchanged(Transaction &tx, const TableDef &table, const RowValues &changes, const RowValues &loaded);

// Deletes the row with this key; returns whether there was one.
bool deleteByKey(Transaction &tx, const TableDef &table, const QVariant &key);

}
