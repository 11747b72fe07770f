/*
 * Defines the scheduling tables: published availability maps and their drafts, special booking
 * allowances, appointments with the professionals, procedures and medicines tied to them, private
 * care, epidemiological weeks and standard guidance text. The slot helper gives map and draft one
 * column layout. The draft adds a status and the id of a map row. appointment() builds the table
 * whose id the professional, procedure and medicine rows carry in Id_Atendimento.
 */
#include "schema/SchemaParts.h"

namespace {

// A published or temporary slot: vacancies of one unit for one procedure type
// and species at one date and start time.
Table slot(const QString &table, const QString &key)
{
    // Vacancies are counted twice, in general and for the large-size share, and both used counts
    // start at 0. For example, a slot with 10 general and 2 large vacancies is inserted with 0
    // used of each. Unit and date-time are also indexed together.
    Table t(table);
    t.nextKey(key)
        .integer("Id_unidade_trabalho")
        .integer("Id_tipo_procedimento").indexed()
        .dateTime("Data_hora_disponibilidade").indexed()
        .integer("Qt_vaga_disponivel_geral")
        .integer("Qt_vaga_disp_f_grande_porte")
        .integer("Qt_vaga_usada_geral").defaultTo(0)
        .integer("Qt_vaga_usada_f_grande_porte").defaultTo(0)
        .audit()
        .integer("Id_Especie").indexed()
        .integer("COD_AREA_ABRN").indexed()
        .index({"Id_unidade_trabalho", "Data_hora_disponibilidade"});
    return t;
}

TableDef appointment()
{
    // Id_Unidade_Agendada and the appointment's date-time form a composite index, besides the
    // single index on the date-time.
    return Table("atendimento")
        .identity("Id_Atendimento")
        .integer("Id_Proprietario").indexed()
        .integer("Id_Animal").references("animal")
        .integer("Id_Unidade_Trabalho").references("unidade_trabalho")
        .integer("Id_Unidade_Agendada")
        .dateTime("Data_Hora_Atendimento").indexed()
        .integer("Id_Atendimento_Status").references("Atendimento_status")
        .audit()
        .varchar("Ind_Autoriza_Cirurgia", 3)
        .index({"Id_Unidade_Agendada", "Data_Hora_Atendimento"});
}

} // namespace

// An appointment's professionals, procedures and medicines go with it; the
// professional, procedure type, medicine, status, animal and booking unit
// they name cannot be deleted while they do.
QList<TableDef> SchemaParts::schedulingTables()
{
    const TableDef map = slot("Mapa_disponibilidade_agenda", "Id_Mapa_disponibilidade_agenda");

    // Id_mapa_disponibilidade_agenda points a draft at a map row, with an index but no reference.
    const TableDef draft = slot("Mapa_rascunho", "Id_Mapa_rascunho")
        .varchar("Status_Registro", 20).defaultTo("ATIVO")
        .integer("Id_mapa_disponibilidade_agenda").indexed();

    // Carries the inserted-by and inserted-at columns plus deletion stamps in place of audit().
    // Because seedRow stamps any table that has the inserted-at column, it stamps this one too.
    const TableDef allowance = Table("Agendamento_especial")
        .nextKey("Id_Agendamento_Especial")
        .integer("Id_Proprietario").indexed()
        .integer("Qt_Agendamento_Reservado")
        .integer(AuditColumns::insertedBy)
        .dateTime(AuditColumns::insertedAt)
        .deletionStamps();

    // The composite key lets a professional appear once per appointment. Only the professional is
    // a reference; Id_Atendimento is a plain not-null column.
    const TableDef professionals = Table("atendimento_profissional")
        .compositeKey({"Id_Atendimento", "Id_Profissional"})
        .integer("Id_Profissional").notNull().references("profissional")
        .integer("Id_Atendimento").notNull()
        .audit();

    // The unique pair allows a procedure type once per appointment. For example, inserting
    // appointment 7 with type 3 a second time fails.
    const TableDef procedures = Table("procedimento")
        .identity("Id_Procedimento")
        .integer("Id_Tipo_Procedimento").references("tipo_Procedimento")
        .integer("Id_Atendimento")
        .audit()
        .unique({"Id_Atendimento", "Id_Tipo_Procedimento"})
        .index({"Inserido_Em"}, 2);

    // A medicine appears at most once per appointment. Its Quantidade holds up to nine integer
    // digits and three decimals, e.g. 2.125.
    const TableDef medicines = Table("medicamento_Gasto")
        .nextKey("Id_Medicamento_Gasto")
        .integer("Id_Medicamento").references("medicamento")
        .integer("Id_Atendimento")
        .numeric("Quantidade", 12, 3)
        .audit()
        .unique({"Id_Atendimento", "Id_Medicamento"});

    const TableDef privateCare = Table("atendimento_particular")
        .nextKey("Id_Atendimento_Particular")
        .integer("Id_Animal").references("animal")
        .integer("Id_Tipo_Procedimento").references("tipo_Procedimento")
        .dateTime("dt_Atendimento")
        .audit();

    // Keyed by year and week number; seedEpidemiologicalWeeks fills it from 2000 to 2100.
    const TableDef weeks = Table("semana_epidemiologica")
        .compositeKey({"nrideano", "nridesep"})
        .integer("nrideano").notNull()
        .integer("nridesep").notNull()
        .dateTime("dtinisep").indexed()
        .dateTime("dtfimsep").indexed()
        .varchar("dsidesep", 40);

    // Holds one free text column besides its key.
    const TableDef guidance = Table("Orientacao_Padrao_Atend")
        .nextKey("Id_Orientacao_Padrao_Atend")
        .text("Texto_padrao_orientacao");

    return {map, draft, allowance, appointment(), professionals, procedures, medicines, privateCare, weeks,
            guidance};
}
