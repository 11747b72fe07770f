/*
 * Implements the deletion rules. Each reference check asks whether any row of another table names
 * the key, and the first match's message refuses the deletion. deleteChecked repeats the checks
 * under locks inside the transaction before removing the row, while markDeleted only stamps the
 * row and leaves it in place.
 */
#include "data/ReferenceCheck.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

namespace {

bool referenced(const Connection &connection, const ReferenceCheck &check, const QVariant &key)
{
    // LIMIT 1 stops at the first referring row; scalar gives null when there is none.
    Statement q(connection, QString("SELECT 1 FROM %1 WHERE %2 = :key LIMIT 1").arg(check.table, check.column));
    q.bind(":key", key);
    return !q.scalar().isNull();
}

} // namespace

QString Deletion::refusal(const Connection &connection, const QList<ReferenceCheck> &checks, const QVariant &key)
{
    for (const ReferenceCheck &check : checks) {
        if (referenced(connection, check, key))
            return check.refusal;
    }
    return {};
}

void Deletion::deleteChecked(Transaction &tx, const TableDef &table, const QVariant &key,
                             const QList<ReferenceCheck> &checks)
{
    // The deleted table and every referring table are locked together, so no referring row can
    // appear between the check and the delete.
    QStringList tables{table.name};
    for (const ReferenceCheck &check : checks)
        tables << check.table;
    tx.lockAll(tables);
    const QString refused = refusal(tx.connection(), checks, key);
    if (!refused.isEmpty())
        throw RefusedError(refused);
    // A false result means no row matched the key.
    if (!RowWriter::deleteByKey(tx, table, key))
        throw ConcurrentChangeError();
}

void Deletion::markDeleted(Transaction &tx, const TableDef &table, const QVariant &key)
{
    const QDateTime now = ServerClock::now(tx.connection());
    const RowValues stamps = AuditStamps::deletion(table, tx.module().currentUser(), now);
    // The key alone identifies the row, so the stamps are written whatever else changed in it
    // meanwhile.
    RowWriter::updateUnchanged(tx, table, stamps, RowValues{{table.keyColumn(), key}});
}
