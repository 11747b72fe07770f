#pragma once

#include "data/RowValues.h"
#include "data/SchemaDefinition.h"

// The tables and seed rows of each area, gathered by OrvaSchema.cpp.
namespace SchemaParts {
QList<TableDef> securityTables();
QList<TableDef> referenceTables();
QList<TableDef> professionalTables();
QList<TableDef> registryTables();
QList<TableDef> vaccineTables();
QList<TableDef> schedulingTables();
QList<TableDef> prescriptionTables();
QList<TableDef> exportTables();
QList<TableDef> streetTables();
QList<TableDef> siblingTables();

void seedSecurity(Transaction &tx, const InitialLogins &logins);
void seedReference(Transaction &tx);
void seedCare(Transaction &tx);
void seedEpidemiologicalWeeks(Transaction &tx);
}

// Inserts one seed row, stamped with the server clock.
void seedRow(Transaction &tx, const QString &table, RowValues values);
