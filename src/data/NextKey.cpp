/*
 * Gives a table's next key as its highest key plus one, read after locking the table; an empty
 * table gives 1.
 */
#include "data/NextKey.h"

#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

qint64 NextKey::take(Transaction &tx, const TableDef &table)
{
    tx.lock(table.name);
    const QString key = table.keyColumn();
    Statement q(tx.connection(), QString("SELECT max(%1) FROM %2").arg(key, table.name));
    return q.scalar().toLongLong() + 1;
}
