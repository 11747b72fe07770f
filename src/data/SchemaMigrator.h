#pragma once

#include "data/SchemaDefinition.h"

#include <QString>

class TdtmPrincipal;
class Transaction;

// Brings a database to the latest schema version, one version at a time:
// the tables, columns, foreign keys and indexes that the version adds, then
// its seed rows. A database at version 0 is empty; the applied version is kept
// in the table versao_esquema of the main database.
class SchemaMigrator
{
public:
    static const QString versionTable;
    // The table that records the applied versions; every schema holds it.
    static TableDef versionTableDefinition();

    SchemaMigrator(TdtmPrincipal &module, const SchemaDefinition &schema);

    int currentVersion();
    int latestVersion() const;
    // Returns the version reached.
    int upgrade();

private:
    void createStorage();
    void applyStructure(int version, LogicalDb which, Transaction &tx);

    TdtmPrincipal &m_module;
    const SchemaDefinition &m_schema;
};
