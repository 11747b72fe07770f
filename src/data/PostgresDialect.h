/*
 * Declares the PostgreSQL implementation of the Dialect interface. It covers which Qt driver to
 * load, how a connection is configured and its session prepared, and the SQL text for time, prefix
 * matching, transactions and locks. It also covers bulk row copying, setting up storage and
 * workstation logins, creating and inspecting the schema, and two static helpers: one maps a
 * logical database to its schema, the other builds the driver's connect options. Only the short
 * SQL fragments are written inline.
 */
#pragma once

#include "data/Dialect.h"

// The shared server: one database with the schemas orva, padrao and tezvo;
// each connection sets its search path and the workstation's time zone.
class PostgresDialect : public Dialect
{
public:
    static QString schemaName(LogicalDb which);
    // The driver's connect options: time-out and encryption.
    static QString connectOptions(const ConnectionSettings &s);

    Engine engine() const override { return Engine::Postgres; }
    // QPSQL is the name under which Qt registers its PostgreSQL driver.
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    void configure(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const override;
    void prepareSession(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const override;
    QString connectionRefusal(const QString &driverText) const override;

    // localtimestamp(0) gives the session's local time without a zone, rounded to whole seconds,
    // so it follows the time zone the session was given.
    QString now() const override { return QStringLiteral("localtimestamp(0)"); }
    // The server's LIKE escapes with a backslash by default.
    QString prefixMatch(const QString &column, const QString &placeholder) const override
    {
        // To match by prefix, the bound value must end with % and put a backslash before any
        // literal % or _.
        return column + " LIKE " + placeholder;
    }
    QString nullSafeEquals(const QString &column, const QString &placeholder) const override;

    // A plain BEGIN runs at the server's default isolation level.
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QString beginSnapshot() const override
    {
        // PostgreSQL takes a repeatable-read snapshot at the first statement and keeps it to the
        // end, which lets a count and the rows it counted agree; READ ONLY makes any write inside
        // it fail.
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    void lockTable(QSqlDatabase &db, const QString &table) const override;
    void advanceIdentity(QSqlDatabase &db, const TableDef &table) const override;

    bool copiesRows() const override { return true; }
    void appendCopyRow(QByteArray &buffer, const QVariantList &storedValues) const override;
    void copyRows(QSqlDatabase &db, const QString &table, const QStringList &columns,
                  const QByteArray &rows) const override;


    bool sessionLost(QSqlDatabase &db) const override;
    QString textEncoding(QSqlDatabase &db) const override;
    void holdSetupLock(QSqlDatabase &db, bool hold) const override;
    // True because the logical databases are schemas of one database, so one connection can reach
    // each of them.
    bool reachesEveryDatabase() const override { return true; }
    QStringList createStorage() const override;
    QStringList enterDatabase(LogicalDb which) const override;
    QStringList grantWorkstations() const override;
    void saveWorkstationLogin(QSqlDatabase &db, const QString &name, const QString &password) const override;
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
