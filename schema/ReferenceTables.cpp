/*
 * Builds the reference catalogue definitions: species, breed, coat, size, animal group,
 * appointment status, unit of measure, medicine, procedure type and occurrence type. Most come
 * from the catalogue helper, which lays out key, name, description, audit columns and a status
 * defaulting to ATIVO. Breed, medicine and occurrence type chain extra columns onto its result.
 */
#include "schema/SchemaParts.h"

namespace {

// The catalogue tables share one shape: key, name, description, status.
Table catalogue(const QString &table, const QString &key, int nameWidth, int statusWidth)
{
    Table t(table);
    // Nome takes the prefix index and the 250-character Descricao stays unindexed; audit() comes
    // before the status, so Ind_Status is the last column.
    t.nextKey(key).varchar("Nome", nameWidth).prefixIndexed().varchar("Descricao", 250).audit();
    t.varchar("Ind_Status", statusWidth).defaultTo("ATIVO");
    return t;
}

} // namespace

QList<TableDef> SchemaParts::referenceTables()
{
    // The two widths are Nome and Ind_Status: species gets a 100-character name and a 30-character
    // status.
    const TableDef species = catalogue("especie", "Id_Especie", 100, 30);

    // A breed keeps naming its species, size and coat after they are deleted.
    const TableDef breed = catalogue("raca", "Id_Raca", 60, 15)
        .integer("Id_Porte").indexed()
        .integer("Id_Pelo").indexed()
        .integer("Id_Especie").indexed();

    // Coat and size are written out by hand because they have no Nome column; their 50-character
    // Descricao carries the prefix index instead.
    const TableDef coat = Table("pelo")
        .nextKey("Id_pelo")
        .varchar("Descricao", 50).prefixIndexed()
        .audit()
        .varchar("Ind_Status", 15).defaultTo("ATIVO");

    const TableDef size = Table("porte")
        .nextKey("Id_porte")
        .varchar("Descricao", 50).prefixIndexed()
        .audit()
        .varchar("Ind_Status", 15).defaultTo("ATIVO");

    const TableDef group = catalogue("grupo_Animal", "Id_Grupo_Animal", 100, 20);
    const TableDef status = catalogue("Atendimento_status", "Id_Atendimento_Status", 100, 30);
    const TableDef unitOfMeasure = catalogue("unidade_medida", "Id_Unidade_Medida", 100, 15);

    const TableDef medicine = catalogue("medicamento", "Id_Medicamento", 100, 20)
        .integer("Id_Unidade_Medida").references("unidade_medida");

    const TableDef procedure = catalogue("tipo_Procedimento", "Id_Tipo_Procedimento", 100, 15);

    const TableDef occurrenceType = catalogue("tipo_ocorrencia", "Id_Tipo_Ocorrencia", 100, 15)
        .varchar("Ind_Finaliza_Caso", 3).defaultTo("NAO");

    return {species, breed, coat, size, group, status, unitOfMeasure, medicine, procedure, occurrenceType};
}
