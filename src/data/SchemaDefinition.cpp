/*
 * Implements the schema description: engine-neutral type and index names, lookup of columns and
 * tables without regard to case, the per-version column filter, and the fluent Table builder. The
 * builder appends columns to its TableDef as they are declared, and each modifier edits or indexes
 * whichever column was appended last, so modifiers must follow the column they describe. The key
 * declarations add their own integer key column, except compositeKey, whose columns are declared
 * separately.
 */
#include "data/SchemaDefinition.h"

#include <stdexcept>

// Example: a VarChar of width 60 gives "varchar(60)"; a Numeric of width 12 and scale 2 gives
// "numeric(12,2)".
QString neutralTypeName(const ColumnDef &c)
{
    switch (c.type) {
    case ColumnType::Integer:
        return "integer";
    case ColumnType::VarChar:
        return QString("varchar(%1)").arg(c.width);
    case ColumnType::Text:
        return "text";
    case ColumnType::DateTime:
        return "datetime";
    case ColumnType::Numeric:
        return QString("numeric(%1,%2)").arg(c.width).arg(c.scale);
    }
    return {};
}

QString IndexDef::name(const QString &table) const
{
    // The prefix tells unique from plain indexes and the whole name is lower-cased. Example: a
    // plain index on {Nome, Cidade} of table Cliente gives "ix_cliente_nome_cidade".
    return QString(unique ? "uq_%1_%2" : "ix_%1_%2").arg(table, columns.join('_')).toLower();
}

// Returns a pointer into columns, or nullptr when no name matches regardless of case.
const ColumnDef *TableDef::column(const QString &columnName) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QList<ColumnDef> TableDef::columnsAt(int schemaVersion) const
{
    QList<ColumnDef> result;
    for (const ColumnDef &c : columns) {
        // A column version of 0 counts as the table's own. Example: in a table since 1, a column
        // added in 3 is left out of columnsAt(2).
        if (versionOf(c) <= schemaVersion)
            result.append(c);
    }
    return result;
}

Table::Table(const QString &name, LogicalDb database)
{
    m_def.name = name;
    m_def.database = database;
}

Table &Table::since(int version)
{
    m_def.version = version;
    return *this;
}

Table &Table::nextKey(const QString &column)
{
    m_def.keyKind = KeyKind::NextKey;
    m_def.primaryKey = {column};
    // The key column is declared here as integer not null, so later declarations must not repeat
    // its name.
    add(column, ColumnType::Integer).notNull();
    return *this;
}

Table &Table::identity(const QString &column)
{
    m_def.keyKind = KeyKind::Identity;
    m_def.primaryKey = {column};
    add(column, ColumnType::Integer).notNull();
    return *this;
}

Table &Table::compositeKey(const QStringList &columns)
{
    // Sets only the key list; its columns must be declared with their own calls.
    m_def.keyKind = KeyKind::None;
    m_def.primaryKey = columns;
    return *this;
}

Table &Table::integer(const QString &column) { return add(column, ColumnType::Integer); }
Table &Table::varchar(const QString &column, int width) { return add(column, ColumnType::VarChar, width); }
Table &Table::text(const QString &column) { return add(column, ColumnType::Text); }
Table &Table::dateTime(const QString &column) { return add(column, ColumnType::DateTime); }

Table &Table::numeric(const QString &column, int precision, int scale)
{
    return add(column, ColumnType::Numeric, precision, scale);
}

Table &Table::notNull()
{
    last().notNull = true;
    return *this;
}

Table &Table::defaultTo(const QVariant &value)
{
    last().defaultValue = value;
    return *this;
}

Table &Table::indexed()
{
    // The index takes the last column's version, so an index on a later column is created together
    // with it.
    m_def.indexes.append(IndexDef{{last().name}, false, false, last().version});
    return *this;
}

Table &Table::prefixIndexed()
{
    m_def.indexes.append(IndexDef{{last().name}, false, true, last().version});
    return *this;
}

Table &Table::references(const QString &table, const QString &column)
{
    // With no column given, the referenced column has the same name as the referencing one; the
    // foreign key also gets an index.
    const QString target = column.isEmpty() ? last().name : column;
    m_def.foreignKeys.append(ForeignKeyDef{last().name, table, target, last().version});
    return indexed();
}

Table &Table::addedIn(int version)
{
    last().version = version;
    return *this;
}

Table &Table::generatedAs(const QString &expression)
{
    last().generatedAs = expression;
    return *this;
}

Table &Table::unique(const QStringList &columns)
{
    // Version 0: the unique set is created with the table.
    m_def.indexes.append(IndexDef{columns, true, false, 0});
    return *this;
}

Table &Table::index(const QStringList &columns, int version)
{
    m_def.indexes.append(IndexDef{columns, false, false, version});
    return *this;
}

Table &Table::audit()
{
    add(AuditColumns::insertedBy, ColumnType::Integer);
    add(AuditColumns::insertedAt, ColumnType::DateTime);
    add(AuditColumns::modifiedBy, ColumnType::Integer);
    return add(AuditColumns::modifiedAt, ColumnType::DateTime);
}

Table &Table::deletionStamps()
{
    // The flag is varchar(5) not null, with the text default FALSE.
    add(AuditColumns::deletedFlag, ColumnType::VarChar, 5).notNull().defaultTo("FALSE");
    add(AuditColumns::deletedBy, ColumnType::Integer);
    return add(AuditColumns::deletedAt, ColumnType::DateTime);
}

Table &Table::add(const QString &column, ColumnType type, int width, int scale)
{
    // Names count as repeated regardless of case, since hasColumn compares that way.
    if (m_def.hasColumn(column))
        throw std::logic_error(QString("coluna repetida %1.%2").arg(m_def.name, column).toStdString());
    ColumnDef c;
    c.name = column;
    c.type = type;
    c.width = width;
    c.scale = scale;
    m_def.columns.append(c);
    return *this;
}

ColumnDef &Table::last()
{
    // A modifier before any column is a logic error.
    if (m_def.columns.isEmpty())
        throw std::logic_error("modificador sem coluna");
    return m_def.columns.last();
}

const TableDef *SchemaDefinition::table(const QString &name) const
{
    for (const TableDef &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QList<const TableDef *> SchemaDefinition::tablesOf(LogicalDb database) const
{
    QList<const TableDef *> result;
    for (const TableDef &t : tables) {
        // Keeps definition order, which the migrator follows when creating tables.
        if (t.database == database)
            result.append(&t);
    }
    return result;
}
