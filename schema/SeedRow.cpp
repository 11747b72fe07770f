/*
 * Implements seedRow, which fills in the insert time and column defaults before handing the row to
 * RowWriter.
 */
#include "schema/SchemaParts.h"

#include "data/RowWriter.h"
#include "data/ServerClock.h"
#include "data/Transaction.h"

void seedRow(Transaction &tx, const QString &table, RowValues values)
{
    const TableDef &def = tableDefinition(table);
    // Stamps the server clock through the transaction's connection, only when the table has the
    // column and the caller gave no value.
    if (def.hasColumn(AuditColumns::insertedAt) && !values.contains(AuditColumns::insertedAt))
        values.set(AuditColumns::insertedAt, ServerClock::now(tx.connection()));
    for (const ColumnDef &c : def.columns) {
        // A default never overrides a value the caller passed.
        if (!c.defaultValue.isNull() && !values.contains(c.name))
            values.set(c.name, c.defaultValue);
    }
    RowWriter::insert(tx, def, values);
}
