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

    // Why the server refused a connection, in the user's words, when the
    // driver's text tells a reason the site can act on (an encrypted
    // connection that failed its checks); empty otherwise.
    virtual QString connectionRefusal(const QString &) const { return {}; }

    // The server clock, whole seconds, as an SQL expression.
    virtual QString now() const = 0;
    // "column begins with the text bound to :placeholder", the text bound as
    // prefixPattern(typed), so an index serves it and a typed % or _ is
    // matched as itself.
    virtual QString prefixMatch(const QString &column, const QString &placeholder) const = 0;
    static QString prefixPattern(const QString &typed);
    // "column equals :placeholder", true also when both are null.
    virtual QString nullSafeEquals(const QString &column, const QString &placeholder) const = 0;

    // The database's text encoding as the engine names it; empty where the
    // engine always keeps text as Unicode.
    virtual QString textEncoding(QSqlDatabase &db) const = 0;

    // Takes or releases the lock that serialises the creation and filling of
    // a database on a server (the embedded engine locks a file instead).
    virtual void holdSetupLock(QSqlDatabase &db, bool hold) const = 0;

    // After a failed statement: whether the session is gone rather than the
    // statement refused.
    virtual bool sessionLost(QSqlDatabase &db) const = 0;

    // Opens a write transaction on the main connection.
    virtual QString beginWrite() const = 0;
    // Opens a read-only transaction whose reads all see one moment.
    virtual QString beginSnapshot() const = 0;
    // Serialises writers of one table until the transaction ends.
    virtual void lockTable(QSqlDatabase &db, const QString &table) const = 0;
    // After rows were inserted with explicit keys into an identity table, moves
    // the server's counter past the table's highest key.
    virtual void advanceIdentity(QSqlDatabase &db, const TableDef &table) const = 0;

    // Bulk loading through the engine's copy protocol, where it has one: rows
    // are encoded into a buffer and sent whole. An engine without it answers
    // false and bulk inserts run one prepared insert per row.
    virtual bool copiesRows() const { return false; }
    virtual void appendCopyRow(QByteArray &buffer, const QVariantList &storedValues) const;
    virtual void copyRows(QSqlDatabase &db, const QString &table, const QStringList &columns,
                          const QByteArray &rows) const;

    // Values on their way in and out. Date-times travel as the text
    // "yyyy-MM-dd HH:mm:ss"; numerics as text with the column's scale.
    QVariant toStored(const ColumnDef *column, const QVariant &value) const;
    QVariant fromStored(const ColumnDef *column, const QVariant &value) const;
    static QString dateTimeText(const QDateTime &value);
    QDateTime readDateTime(const QVariant &value) const;
    // A stored wall-clock value, exactly as stored. It is held in UTC, where
    // every date and time exists: a local zone would move the times its clock
    // skipped (a birth date on a day summer time began at midnight), and the
    // value would no longer be the one stored. Compare such values with each
    // other or by their fields, never with a local QDateTime.
    static QDateTime wallClock(const QDate &date, const QTime &time);

    // Whether the main connection reaches the three logical databases, so that
    // one transaction can change them all; the statements that make their
    // storage, and that point the main connection's transaction at one of them.
    virtual bool reachesEveryDatabase() const = 0;
    virtual QStringList createStorage() const = 0;
    virtual QStringList enterDatabase(LogicalDb which) const = 0;

    // Logins of the workstations, where the engine has logins: a group that
    // may read and write the rows of every table and change nothing else,
    // granted again on every create so that new tables are covered.
    virtual QStringList grantWorkstations() const { return {}; }
    // Creates or renews a workstation login; throws RefusedError where the
    // engine has no logins or the name is not a workstation's.
    virtual void saveWorkstationLogin(QSqlDatabase &db, const QString &name, const QString &password) const;

    // Whether the connection's logical database has the table or the column.
    // A failing question throws DbError; it never reads as "no".
    virtual bool tableExists(QSqlDatabase &db, const QString &table) const = 0;
    virtual bool columnExists(QSqlDatabase &db, const QString &table, const QString &column) const = 0;

    // DDL for one schema version of a table. Creating a table or an index that
    // already exists does nothing, so an interrupted creation can be resumed.
    virtual QStringList createTable(const TableDef &table, int version) const = 0;
    virtual QStringList addColumn(const TableDef &table, const ColumnDef &column) const = 0;
    virtual QStringList addForeignKey(const TableDef &table, const ForeignKeyDef &fk) const = 0;
    virtual QStringList createIndex(const TableDef &table, const IndexDef &index) const = 0;

    // The tables of the connection's logical database as they really are.
    virtual SchemaSnapshot inspect(QSqlDatabase &db) const = 0;

    // Runs one statement unprepared (the server prepares no DDL or grant);
    // throws DbError.
    static void run(QSqlDatabase &db, const QString &sql);

protected:
    static QString literal(const QVariant &value);
    static void run(QSqlQuery &prepared);
    static QString columnList(const QStringList &columns) { return columns.join(", "); }
};
