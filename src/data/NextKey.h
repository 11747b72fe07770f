#pragma once

#include <QtGlobal>

class Transaction;
struct TableDef;

// Highest key plus one, taken under the table's lock inside the saving
// transaction, so two workstations never take the same key.
namespace NextKey {
qint64 take(Transaction &tx, const TableDef &table);
}
