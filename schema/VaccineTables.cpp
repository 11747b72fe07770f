/*
 * Defines the three vaccine catalogues, all with the vaccineCatalogue layout: key, required Nome,
 * Descricao, Ind_registro_ativo defaulting to ATIVO, and audit columns.
 */
#include "schema/SchemaParts.h"

namespace {

Table vaccineCatalogue(const QString &table, const QString &key)
{
    Table t(table);
    t.nextKey(key)
        .varchar("Nome", 100).notNull()
        .varchar("Descricao", 250)
        .varchar("Ind_registro_ativo", 10).defaultTo("ATIVO")
        .audit();
    return t;
}

} // namespace

QList<TableDef> SchemaParts::vaccineTables()
{
    return {vaccineCatalogue("tipo_vacina", "Id_tipo_vacina"),
            vaccineCatalogue("tipo_motivo_nao_vacina", "Id_tipo_motivo_nao_vacina"),
            vaccineCatalogue("tipo_vacina_ocorrencia", "Id_tipo_vacina_ocorrencia")};
}
