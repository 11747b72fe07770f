/*
 * Defines the prescription tables: prescriptions linked to an appointment, standard texts, and
 * texts keyed by weight.
 */
#include "schema/SchemaParts.h"

QList<TableDef> SchemaParts::prescriptionTables()
{
    const TableDef prescription = Table("receituario")
        .nextKey("Id_Receituario")
        .integer("Id_Atendimento").indexed()
        .text("Descricao")
        .text("OBS")
        .audit();

    // The system uses the row with key 1.
    const TableDef standard = Table("receituario_Padrao")
        .nextKey("Id_Receituario_padrao")
        .text("descricao")
        .audit();

    // NUMERIC(8,3) allows up to 99999.999. Weight is required, and new rows default to ATIVO.
    const TableDef byWeight = Table("receituario_texto_peso")
        .nextKey("Id_Receituario_texto_Peso")
        .numeric("Peso", 8, 3).notNull()
        .text("Texto")
        .audit()
        .varchar("Ind_Status", 15).defaultTo("ATIVO");

    return {prescription, standard, byWeight};
}
