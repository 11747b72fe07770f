/*
 * Produces the comparable text form of a schema: lines() renders one table, describeSnapshot the
 * whole map in table-name order, and expectedSnapshot derives from the definition what a database
 * at a given version must contain. Columns keep their declared order, while unique sets, indexes
 * and foreign keys are sorted, so the order a catalogue lists them in makes no difference.
 */
#include "data/SchemaSnapshot.h"

#include "data/SchemaDefinition.h"

QStringList TableSnapshot::lines() const
{
    QStringList out;
    for (const QString &c : columns)
        out << "  column " + c;
    // Key columns are joined by commas; an identity key adds a marker.
    out << "  key " + primaryKey.join(',') + (identity ? " identity" : "");
    QStringList sortedUniques = uniques, sortedIndexes = indexes, sortedFks = foreignKeys;
    sortedUniques.sort();
    sortedIndexes.sort();
    sortedFks.sort();
    for (const QString &u : sortedUniques)
        out << "  unique " + u;
    for (const QString &i : sortedIndexes)
        out << "  index " + i;
    for (const QString &f : sortedFks)
        out << "  foreign " + f;
    return out;
}

QStringList describeSnapshot(const SchemaSnapshot &snapshot)
{
    QStringList out;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        out << "table " + it.key();
        out << it.value().lines();
    }
    return out;
}

namespace {

QStringList lower(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n.toLower();
    return out;
}

TableSnapshot expectedTable(const TableDef &t, int version)
{
    TableSnapshot s;
    for (const ColumnDef &c : t.columnsAt(version)) {
        QString line = c.name.toLower() + " " + neutralTypeName(c);
        // Key columns count as not null even without notNull. Example: a not-null VarChar Nome of
        // width 60 gives "nome varchar(60) not null".
        if (c.notNull || t.primaryKey.contains(c.name, Qt::CaseInsensitive))
            line += " not null";
        if (!c.defaultValue.isNull())
            line += " default " + c.defaultValue.toString();
        if (!c.generatedAs.isEmpty())
            line += " generated";
        s.columns << line;
    }
    s.primaryKey = lower(t.primaryKey);
    s.identity = t.keyKind == KeyKind::Identity;
    for (const IndexDef &ix : t.indexes) {
        if (t.versionOf(ix) <= version)
            (ix.unique ? s.uniques : s.indexes) << lower(ix.columns).join(',');
    }
    for (const ForeignKeyDef &fk : t.foreignKeys) {
        if (t.versionOf(fk) <= version)
            s.foreignKeys << QString("%1 -> %2.%3").arg(fk.column, fk.refTable, fk.refColumn).toLower();
    }
    return s;
}

} // namespace

SchemaSnapshot expectedSnapshot(const SchemaDefinition &schema, LogicalDb which, int version)
{
    SchemaSnapshot snapshot;
    for (const TableDef *t : schema.tablesOf(which)) {
        // Tables of later versions are left out; map keys are lower-cased names.
        if (t->version <= version)
            snapshot.insert(t->name.toLower(), expectedTable(*t, version));
    }
    return snapshot;
}
