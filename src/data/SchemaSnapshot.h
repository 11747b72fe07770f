#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What a database really holds, read back from the engine's catalogue and
// written in one engine-neutral form, so two engines and the definition can be
// compared line by line.
struct TableSnapshot {
    QStringList columns;      // "name type [not null] [default x]", in order
    QStringList primaryKey;
    bool identity = false;
    QStringList uniques;      // "a,b"
    QStringList indexes;      // "a,b" (non-unique)
    QStringList foreignKeys;  // "column -> table.column"

    QStringList lines() const;
};

using SchemaSnapshot = QMap<QString, TableSnapshot>;  // lower-case table name

QStringList describeSnapshot(const SchemaSnapshot &snapshot);

struct SchemaDefinition;
enum class LogicalDb;
// What a database at the given version of the definition must hold.
SchemaSnapshot expectedSnapshot(const SchemaDefinition &schema, LogicalDb which, int version);
