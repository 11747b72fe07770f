#pragma once

#include <QList>
#include <QMap>
#include <functional>
#include <QString>
#include <QStringList>
#include <QVariant>

// The declarative description of the database: tables, columns, keys,
// defaults, unique sets, foreign keys and indexes. Each dialect turns it into
// its own DDL, so both engines are built from one definition.

enum class LogicalDb { Orva, Padrao, Tezvo };

enum class ColumnType { Integer, VarChar, Text, DateTime, Numeric };

enum class KeyKind {
    None,       // no single key column (link tables)
    NextKey,    // highest plus one, computed by the saving transaction
    Identity    // made by the server on insert
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Integer;
    int width = 0;      // VARCHAR length, or NUMERIC precision
    int scale = 0;      // NUMERIC scale
    bool notNull = false;
    QVariant defaultValue;
    QString generatedAs; // kept by the engine from this expression; never written
    int version = 0;    // schema version that adds it; 0 means the table's
};

// The engine-neutral name of a column's type: integer, varchar(n), text,
// datetime or numeric(p,s).
QString neutralTypeName(const ColumnDef &column);

struct IndexDef {
    QStringList columns;
    bool unique = false;
    bool prefixSearch = false;  // serves "like :text || '%'" on every engine
    int version = 0;
    QString name(const QString &table) const;
};

struct ForeignKeyDef {
    QString column;
    QString refTable;
    QString refColumn;
    int version = 0;
};

struct TableDef {
    QString name;
    LogicalDb database = LogicalDb::Orva;
    int version = 1;
    KeyKind keyKind = KeyKind::NextKey;
    QStringList primaryKey;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    QList<ForeignKeyDef> foreignKeys;

    const ColumnDef *column(const QString &columnName) const;
    bool hasColumn(const QString &columnName) const { return column(columnName) != nullptr; }
    QString keyColumn() const { return primaryKey.size() == 1 ? primaryKey.first() : QString(); }
    QList<ColumnDef> columnsAt(int schemaVersion) const;
    int versionOf(const ColumnDef &c) const { return c.version ? c.version : version; }
    int versionOf(const IndexDef &i) const { return i.version ? i.version : version; }
    int versionOf(const ForeignKeyDef &f) const { return f.version ? f.version : version; }
};

// Fluent construction of a table definition, so each table reads as a list of
// its columns.
class Table
{
public:
    explicit Table(const QString &name, LogicalDb database = LogicalDb::Orva);

    Table &since(int version);
    Table &nextKey(const QString &column);
    Table &identity(const QString &column);
    Table &compositeKey(const QStringList &columns);

    Table &integer(const QString &column);
    Table &varchar(const QString &column, int width);
    Table &text(const QString &column);
    Table &dateTime(const QString &column);
    Table &numeric(const QString &column, int precision, int scale);

    // Modifiers of the column declared last.
    Table &notNull();
    Table &defaultTo(const QVariant &value);
    Table &indexed();
    Table &prefixIndexed();
    Table &references(const QString &table, const QString &column = {});
    Table &addedIn(int version);
    // Makes the last column one the engine computes and stores from an SQL
    // expression written the same on every engine (to index a derived form).
    Table &generatedAs(const QString &expression);

    Table &unique(const QStringList &columns);
    // An index of the table's own version, or of a later one.
    Table &index(const QStringList &columns, int version = 0);

    // The four audit columns, and the logical deletion stamps.
    Table &audit();
    Table &deletionStamps();

    TableDef build() const { return m_def; }
    operator TableDef() const { return m_def; }

private:
    Table &add(const QString &column, ColumnType type, int width = 0, int scale = 0);
    ColumnDef &last();

    TableDef m_def;
};

class Transaction;

// The logins a new database starts with.
struct InitialLogins {
    // Empty: the demo logins ADMIN/ADMIN and ATENDENTE/ATENDENTE, for the
    // embedded database. Otherwise ADMIN alone, with this password (a shared
    // server must not open with a password everyone knows).
    QString administratorPassword;
};

struct SchemaDefinition {
    QList<TableDef> tables;
    int latestVersion = 1;
    // Rows a version adds, written in the main database's transaction of that version.
    QMap<int, std::function<void(Transaction &, const InitialLogins &)>> seeds;

    const TableDef *table(const QString &name) const;
    QList<const TableDef *> tablesOf(LogicalDb database) const;
};

namespace AuditColumns {
inline const QString insertedBy = QStringLiteral("Inserido_Por");
inline const QString insertedAt = QStringLiteral("Inserido_Em");
inline const QString modifiedBy = QStringLiteral("Modificado_Por");
inline const QString modifiedAt = QStringLiteral("Modificado_Em");
inline const QString deletedFlag = QStringLiteral("Ind_Registro_Excluido");
inline const QString deletedBy = QStringLiteral("Excluido_Por");
inline const QString deletedAt = QStringLiteral("Excluido_Em");
}

// The program's schema, defined under schema/.
const SchemaDefinition &schemaDefinition();
// The definition of one of its tables; throws when the name is unknown.
const TableDef &tableDefinition(const QString &name);
