#include "schema/SchemaParts.h"

namespace {

// Working hours, impediments and extra hours share one shape: a period of a
// professional at a unit, first date plus start time to last date plus end time.
Table period(const QString &table, const QString &key)
{
    Table t(table);
    t.nextKey(key)
        .integer("Id_Profissional").indexed()
        .integer("Id_Unidade_Trabalho").references("unidade_trabalho")
        .dateTime("Data_Hora_Inicial")
        .dateTime("Data_Hora_Final");
    return t;
}

} // namespace

// A unit cannot be deleted while a professional, a period or a link names it,
// and a professional not while an appointment names him; the periods go with
// the professional.
QList<TableDef> SchemaParts::professionalTables()
{
    const TableDef professional = Table("profissional")
        .nextKey("Id_Profissional")
        .integer("Id_Unidade_Trabalho").references("unidade_trabalho")
        .varchar("Nome", 100).prefixIndexed()
        .varchar("Telefone_residencial", 15)
        .varchar("Telefone_celular", 15)
        .varchar("Telefone_Recado", 15)
        .varchar("Email", 60)
        .audit()
        .varchar("Inativo", 3).defaultTo("NAO")
        .varchar("Bloqueado", 3).defaultTo("NAO")
        .varchar("Ind_Status", 15).defaultTo("ATIVO");

    const TableDef weekday = Table("dia_semana")
        .nextKey("Id_Dia_Semana")
        .varchar("Nome", 20).indexed();

    const TableDef workingHours = period("jornada_trabalho", "Id_Jornada_Trabalho")
        .integer("Id_Dia_Semana").indexed()
        .integer("Controle")
        .varchar("Status_Registro", 10).defaultTo("ATIVO");

    const TableDef impediment = period("impedimento", "Id_Impedimento");

    const TableDef extraHours = period("jornada_trabalho_execao", "Id_Jornada_Trabalho_Execao")
        .varchar("Ind_Disponivel", 1);

    const TableDef unitProfessional = Table("unidade_trabalho_profissional")
        .compositeKey({"Id_Profissional", "Id_Unidade_Trabalho"})
        .integer("Id_Profissional").notNull()
        .integer("Id_Unidade_Trabalho").notNull().references("unidade_trabalho");

    return {professional, weekday, workingHours, impediment, extraHours, unitProfessional};
}
