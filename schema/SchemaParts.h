#pragma once

#include "data/RowValues.h"
#include "data/SchemaDefinition.h"

// The tables and seed rows of each area, gathered by OrvaSchema.cpp.
namespace SchemaParts {
QList<TableDef> securityTables();
QList<TableDef> referenceTables();
void seedSecurity(Transaction &tx);
void seedReference(Transaction &tx);
}

// Inserts one seed row, stamped with the server clock.
void seedRow(Transaction &tx, const QString &table, RowValues values);
