#include "data/SchemaSnapshot.h"

QStringList TableSnapshot::lines() const
{
    QStringList out;
    for (const QString &c : columns)
        out << "  column " + c;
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
