/*
 * Builds the full schema once from the version table and the SchemaParts table groups and returns
 * it by reference. tableDefinition looks up a single table in it by name.
 */
#include "schema/SchemaParts.h"

#include "data/SchemaMigrator.h"

#include <stdexcept>

namespace {

SchemaDefinition build()
{
    SchemaDefinition schema;
    schema.latestVersion = 3;  // 2: indexes for the statistics of a period; 3: the order of the animal list
    schema.tables << SchemaMigrator::versionTableDefinition() << SchemaParts::securityTables()
                  << SchemaParts::referenceTables() << SchemaParts::professionalTables()
                  << SchemaParts::vaccineTables() << SchemaParts::registryTables() << SchemaParts::schedulingTables()
                  << SchemaParts::prescriptionTables() << SchemaParts::exportTables() << SchemaParts::streetTables()
                  << SchemaParts::siblingTables();
    // The seed stored under key 1 runs in one transaction: security rows from the given logins
    // first, then reference, care and epidemiological-week rows.
    schema.seeds.insert(1, [](Transaction &tx, const InitialLogins &logins) {
        SchemaParts::seedSecurity(tx, logins);
        SchemaParts::seedReference(tx);
        SchemaParts::seedCare(tx);
        SchemaParts::seedEpidemiologicalWeeks(tx);
    });
    return schema;
}

} // namespace

const SchemaDefinition &schemaDefinition()
{
    // The static is built on the first call, and every later call returns that same object.
    static const SchemaDefinition schema = build();
    return schema;
}

const TableDef &tableDefinition(const QString &name)
{
    const TableDef *table = schemaDefinition().table(name);
    // An unknown name throws std::logic_error instead of yielding a null reference.
    if (!table)
        throw std::logic_error(QString("tabela %1 desconhecida").arg(name).toStdString());
    return *table;
}
