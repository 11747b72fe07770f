/*
 * Builds and runs the INSERT, UPDATE and DELETE statements for one table row from its TableDef,
 * binding every value through the connection's dialect. Column names given by callers are resolved
 * against the definition without regard to case, and an unknown name throws before any statement
 * is prepared. insert settles the key first (given, taken from NextKey, or returned by the
 * server), updateUnchanged makes each write conditional on the values the row was loaded with, and
 * deleteByKey removes by the single key column.
 */
#include "data/RowWriter.h"

#include "data/DbError.h"
#include "data/NextKey.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QSqlDatabase>
#include <stdexcept>

namespace {

// An unknown name throws std::logic_error, so a misspelt column fails in the program rather than
// in SQL.
const ColumnDef &columnOf(const TableDef &table, const QString &column)
{
    const ColumnDef *c = table.column(column);
    if (!c)
        throw std::logic_error(QString("coluna %1.%2 desconhecida").arg(table.name, column).toStdString());
    return *c;
}

// Each value goes through the dialect's toStored with its column definition before binding, so
// each engine gets its own stored form.
void bindValue(Statement &q, const Dialect &dialect, const QString &placeholder, const ColumnDef &column,
               const QVariant &value)
{
    q.bind(placeholder, dialect.toStored(&column, value));
}

} // namespace

QVariant RowWriter::insert(Transaction &tx, const TableDef &table, const RowValues &values)
{
    const Dialect &dialect = tx.connection().dialect();
    const QString keyColumn = table.keyColumn();
    RowValues row;
    // Null values and generated columns are dropped, so those columns take their database default
    // or computed value.
    for (const auto &[column, value] : values.items()) {
        if (!value.isNull() && columnOf(table, column).generatedAs.isEmpty())
            row.set(column, value);
    }
    const bool keyGiven = !keyColumn.isEmpty() && row.contains(keyColumn);
    // Example: values {Nome: "A", Id: null} on a NextKey table keyed Id become {Nome: "A", Id:
    // taken}, giving INSERT INTO t (Nome, Id) VALUES (:v0, :v1).
    if (table.keyKind == KeyKind::NextKey && !keyGiven)
        row.set(keyColumn, NextKey::take(tx, table));

    QStringList columns, placeholders;
    for (int i = 0; i < row.items().size(); ++i) {
        // The definition's spelling of the name is used in the SQL and again to bind, and
        // placeholders follow row order.
        columns << columnOf(table, row.items()[i].first).name;
        placeholders << QString(":v%1").arg(i);
    }
    const bool serverKey = table.keyKind == KeyKind::Identity && !keyGiven;
    // With nothing left to write, DEFAULT VALUES lets the engine fill every column.
    QString sql = columns.isEmpty()
                      ? QString("INSERT INTO %1 DEFAULT VALUES").arg(table.name)
                      : QString("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name, columns.join(", "), placeholders.join(", "));
    if (serverKey)
        sql += " RETURNING " + keyColumn;

    Statement q(tx.connection(), sql);
    for (int i = 0; i < row.items().size(); ++i)
        bindValue(q, dialect, placeholders[i], columnOf(table, columns[i]), row.items()[i].second);
    q.exec();
    if (serverKey) {
        const QVariant key = q.next() ? q.value(0) : QVariant();
        q.finish();
        return key.toLongLong();
    }
    q.finish();
    // An Identity table reaches here only when the caller gave the key; the dialect's
    // advanceIdentity is then called for the table.
    if (table.keyKind == KeyKind::Identity) {
        QSqlDatabase db = tx.connection().database();
        dialect.advanceIdentity(db, table);
    }
    // The key given or taken; null for tables without a single key column.
    return keyColumn.isEmpty() ? QVariant() : row.value(keyColumn);
}

void RowWriter::updateUnchanged(Transaction &tx, const TableDef &table, const RowValues &changes,
                                const RowValues &loaded)
{
    // No changes means no statement at all, so such a call never raises ConcurrentChangeError.
    if (changes.isEmpty())
        return;
    const Dialect &dialect = tx.connection().dialect();
    QStringList sets, conditions;
    for (int i = 0; i < changes.items().size(); ++i)
        sets << QString("%1 = :s%2").arg(columnOf(table, changes.items()[i].first).name).arg(i);
    for (int i = 0; i < loaded.items().size(); ++i) {
        const QString column = columnOf(table, loaded.items()[i].first).name;
        const QString placeholder = QString(":w%1").arg(i);
        // Key columns use plain equality; the others use the dialect's null-safe comparison, so a
        // column loaded as NULL still matches a stored NULL.
        const bool isKey = table.primaryKey.contains(column, Qt::CaseInsensitive);
        conditions << (isKey ? column + " = " + placeholder : dialect.nullSafeEquals(column, placeholder));
    }
    // Without a condition the UPDATE would reach every row of the table.
    if (conditions.isEmpty())
        throw std::logic_error("atualização sem condição");

    Statement q(tx.connection(), QString("UPDATE %1 SET %2 WHERE %3")
                                     .arg(table.name, sets.join(", "), conditions.join(" AND ")));
    for (int i = 0; i < changes.items().size(); ++i)
        bindValue(q, dialect, QString(":s%1").arg(i), columnOf(table, changes.items()[i].first),
                  changes.items()[i].second);
    for (int i = 0; i < loaded.items().size(); ++i)
        bindValue(q, dialect, QString(":w%1").arg(i), columnOf(table, loaded.items()[i].first),
                  loaded.items()[i].second);
    q.exec();
    // Zero rows means the row was changed or deleted since it was loaded.
    if (q.rowsAffected() != 1)
        throw ConcurrentChangeError();
}

bool RowWriter::deleteByKey(Transaction &tx, const TableDef &table, const QVariant &key)
{
    Statement q(tx.connection(), QString("DELETE FROM %1 WHERE %2 = :key").arg(table.name, table.keyColumn()));
    q.bind(":key", key);
    q.exec();
    return q.rowsAffected() > 0;
}
