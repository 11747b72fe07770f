#pragma once

#include "data/DbError.h"
#include "data/SchemaDefinition.h"

#include <QString>

class Connection;
class TdtmPrincipal;
class Transaction;

// A database made by a newer program: this one must not touch it.
class SchemaTooNewError : public DbError
{
public:
    SchemaTooNewError(int found, int known)
        : DbError(QString("O banco de dados está na versão %1; este programa conhece até a versão %2.")
                      .arg(found)
                      .arg(known)) {}
};

// Brings a database to the latest schema version, one version at a time:
// the tables, columns, foreign keys and indexes that the version adds, then
// its seed rows. A database at version 0 is empty; the applied version is kept
// in the table versao_esquema of the main database.
//
// An interrupted upgrade is resumed by the next one. On the server the three
// schemas change in one transaction; on the embedded engine each file commits
// on its own, the main one last with the version, and every step skips what
// is already there, so a half-made street or sibling file is completed.
class SchemaMigrator
{
public:
    static const QString versionTable;
    // The table that records the applied versions; every schema holds it.
    static TableDef versionTableDefinition();

    SchemaMigrator(TdtmPrincipal &module, const SchemaDefinition &schema);

    // Throws DbError when the version cannot be read.
    int currentVersion();
    int latestVersion() const;
    // The current version; throws SchemaTooNewError for a database of a later one.
    int requireKnownVersion();
    // Returns the version reached.
    int upgrade(const InitialLogins &logins = {});

private:
    int versionIn(Connection &connection);
    void upgradeInOneTransaction(const InitialLogins &logins);
    void upgradeFileByFile(int from, const InitialLogins &logins);
    void applyVersion(int version, LogicalDb which, Transaction &tx, const InitialLogins &logins);
    void applyStructure(int version, LogicalDb which, Connection &connection);

    TdtmPrincipal &m_module;
    const SchemaDefinition &m_schema;
};
