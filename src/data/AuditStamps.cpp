/*
 * Builds audit column values for an insert, a change or a logical deletion, keeping only the
 * columns the given table has.
 */
#include "data/AuditStamps.h"

#include "data/CurrentUser.h"
#include "data/SchemaDefinition.h"

namespace {

// userId holds the column's text; a trimmed whole number becomes the author, and anything else,
// empty included, becomes a null value.
QVariant author(const CurrentUser &user)
{
    bool ok = false;
    const qint64 id = user.userId.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant();
}

RowValues stamps(const TableDef &table, const QList<std::pair<QString, QVariant>> &candidates)
{
    RowValues values;
    // Filtering lets every table share one call: a table with only the inserted-at column gets
    // just the time.
    for (const auto &[column, value] : candidates) {
        if (table.hasColumn(column))
            values.set(column, value);
    }
    return values;
}

} // namespace

RowValues AuditStamps::insertion(const TableDef &table, const CurrentUser &user, const QDateTime &now)
{
    return stamps(table, {{AuditColumns::insertedBy, author(user)}, {AuditColumns::insertedAt, now}});
}

RowValues AuditStamps::modification(const TableDef &table, const CurrentUser &user, const QDateTime &now)
{
    return stamps(table, {{AuditColumns::modifiedBy, author(user)}, {AuditColumns::modifiedAt, now}});
}

RowValues AuditStamps::deletion(const TableDef &table, const CurrentUser &user, const QDateTime &now)
{
    return stamps(table, {{AuditColumns::deletedFlag, QStringLiteral("TRUE")},
                          {AuditColumns::deletedBy, author(user)},
                          {AuditColumns::deletedAt, now}});
}
