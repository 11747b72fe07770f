#pragma once

#include "data/ConnectionSettings.h"
#include "data/SchemaDefinition.h"
#include "data/SchemaSnapshot.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>

// Everything that differs between engines. The rest of the program writes one
// SQL for all of them; a new engine is one more subclass.
class Dialect
{
public:
    static std::unique_ptr<Dialect> create(Engine engine);
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // Points a connection at its logical database, and prepares the session
    // once it is open (pragmas, search path, time zone, attached files).
    virtual void configure(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const = 0;
    virtual void prepareSession(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const = 0;

    // The server clock, whole seconds, as an SQL expression.
    virtual QString now() const = 0;
    // "column begins with the text bound to :placeholder", the text bound as
    // prefixPattern(typed), so an index serves it and a typed % or _ is
    // matched as itself.
    virtual QString prefixMatch(const QString &column, const QString &placeholder) const = 0;
    static QString prefixPattern(const QString &typed);
    // "column equals :placeholder", true also when both are null.
    virtual QString nullSafeEquals(const QString &column, const QString &placeholder) const = 0;

    // Opens a write transaction on the main connection.
    virtual QString beginWrite() const = 0;
    // Serialises writers of one table until the transaction ends.
    virtual void lockTable(QSqlDatabase &db, const QString &table) const = 0;
    // After rows were inserted with explicit keys into an identity table, moves
    // the server's counter past the table's highest key.
    virtual void advanceIdentity(QSqlDatabase &db, const TableDef &table) const = 0;

    // Values on their way in and out. Date-times travel as the text
    // "yyyy-MM-dd HH:mm:ss"; numerics as text with the column's scale.
    QVariant toStored(const ColumnDef *column, const QVariant &value) const;
    QVariant fromStored(const ColumnDef *column, const QVariant &value) const;
    static QString dateTimeText(const QDateTime &value);
    virtual QDateTime readDateTime(const QVariant &value) const;
    // A stored wall-clock value as a local date-time. A time the local clock
    // skipped (the first hour of a day that began summer time at midnight)
    // does not exist locally: it becomes the hour the clock jumped to, so the
    // date survives.
    static QDateTime wallClock(const QDate &date, const QTime &time);

    // DDL for one schema version of a table.
    virtual QStringList createTable(const TableDef &table, int version) const = 0;
    virtual QStringList addColumn(const TableDef &table, const ColumnDef &column) const = 0;
    virtual QStringList addForeignKey(const TableDef &table, const ForeignKeyDef &fk) const = 0;
    virtual QStringList createIndex(const TableDef &table, const IndexDef &index) const = 0;

    // The tables of the connection's logical database as they really are.
    virtual SchemaSnapshot inspect(QSqlDatabase &db) const = 0;

protected:
    static QString literal(const QVariant &value);
    // Runs one statement of the dialect's own; throws DbError.
    static void run(QSqlDatabase &db, const QString &sql);
    static void run(QSqlQuery &prepared);
    static QString columnList(const QStringList &columns) { return columns.join(", "); }
};
