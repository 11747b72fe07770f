/*
 * Adapts the shared Dialect interface to the embedded SQLite driver. The SQL fragments for the
 * current time, prefix matches and transaction starts are SQLite forms. Table locks, identity
 * advance and the setup lock do nothing, storage creation and database entry give empty lists, and
 * the session is never reported lost. Opening is split in two: configure sets up the QSqlDatabase
 * before it opens, and prepareSession runs on the open session.
 */
#pragma once

#include "data/Dialect.h"

// The embedded engine: three files in one folder; the main connection attaches
// the street file as "padrao".
class SqliteDialect : public Dialect
{
public:
    static QString fileName(LogicalDb which);

    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const override;
    void prepareSession(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const override;

    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString prefixMatch(const QString &column, const QString &placeholder) const override
    {
        // SQLite's LIKE has no default escape character, so the clause names the backslash; a
        // bound value such as 'a\_b%' then matches a literal underscore.
        return column + " LIKE " + placeholder + " ESCAPE '\\'";
    }
    QString nullSafeEquals(const QString &column, const QString &placeholder) const override;

    // BEGIN IMMEDIATE takes the file's write lock at the start, so a writer waits or fails when it
    // begins rather than at its first write.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // A deferred transaction reads one moment from its first read on.
    QString beginSnapshot() const override { return QStringLiteral("BEGIN DEFERRED"); }
    // With the whole file already write-locked by the transaction start, there is nothing to lock
    // per table.
    void lockTable(QSqlDatabase &, const QString &) const override {}
    void advanceIdentity(QSqlDatabase &, const TableDef &) const override {}

    // The embedded file has no server session that could be lost.
    bool sessionLost(QSqlDatabase &) const override { return false; }
    QString textEncoding(QSqlDatabase &) const override { return {}; }
    void holdSetupLock(QSqlDatabase &, bool) const override {}
    bool reachesEveryDatabase() const override { return false; }
    QStringList createStorage() const override { return {}; }
    QStringList enterDatabase(LogicalDb) const override { return {}; }
    bool tableExists(QSqlDatabase &db, const QString &table) const override;
    bool columnExists(QSqlDatabase &db, const QString &table, const QString &column) const override;

    QStringList createTable(const TableDef &table, int version) const override;
    QStringList addColumn(const TableDef &table, const ColumnDef &column) const override;
    QStringList addForeignKey(const TableDef &table, const ForeignKeyDef &fk) const override;
    QStringList createIndex(const TableDef &table, const IndexDef &index) const override;

    SchemaSnapshot inspect(QSqlDatabase &db) const override;

private:
    QString columnClause(const TableDef &table, const ColumnDef &column) const;
};
