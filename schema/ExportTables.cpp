/*
 * Declares the one flat extraction table, Exportacao2, whose columns follow the owner, the owner's
 * address, the animal, the animal's address and the appointment, in that order.
 */
#include "schema/SchemaParts.h"

namespace {

// The owner's (P_) or the animal's (A_) address, spelled out.
void spelledAddress(Table &t, const QString &prefix, int areaWidth)
{
    // Adds the same twelve address columns under the given prefix. Each call returns the table, so
    // the calls chain. Only the width of the area description varies: 80 for the owner and 50 for
    // the animal.
    t.varchar(prefix + "dist", 50)
        .integer(prefix + "CDArea")
        .varchar(prefix + "DSArea", areaWidth)
        .varchar(prefix + "DSBair", 80)
        .varchar(prefix + "CEP", 10)
        .integer(prefix + "CDLogr")
        .varchar(prefix + "TPLogr", 10)
        .varchar(prefix + "DSLogr", 150)
        .integer(prefix + "NU_Imov")
        .varchar(prefix + "Compl", 80)
        .numeric(prefix + "cooX", 15, 6)
        .numeric(prefix + "cooY", 15, 6);
}

} // namespace

// The flat extraction table: one row per appointment with its owner, animal
// and both addresses spelled out. Filled on the server; the program only reads it.
QList<TableDef> SchemaParts::exportTables()
{
    Table extraction("Exportacao2");
    // id_atend, the key, is also declared with the appointment columns further down.
    extraction.compositeKey({"id_atend"})
        .integer("id_prop")
        .varchar("tp_pes", 30)
        .varchar("CPF_CNPJ", 15)
        .varchar("RG", 15)
        .varchar("prop", 150);
    spelledAddress(extraction, "P_", 80);
    extraction.integer("id_animal")
        .varchar("animal", 150)
        .varchar("sexo", 20)
        .varchar("pelo", 50)
        .varchar("porte", 50)
        .varchar("raca", 50)
        .varchar("sinais", 200)
        .varchar("cor", 150)
        .varchar("esteril", 20)
        .varchar("especie", 50)
        .varchar("microc", 100)
        .varchar("pedigree", 50);
    spelledAddress(extraction, "A_", 50);
    // The appointment columns; st_atend, td_atend and Dt_inse are indexed.
    extraction.integer("id_atend").notNull()
        .varchar("st_atend", 50).indexed()
        .dateTime("td_atend").indexed()
        .varchar("AnoAtent", 30)
        .varchar("MesAtent", 30)
        .varchar("aut_ciru", 15)
        .varchar("uni_marc", 50)
        .varchar("uni_real", 50)
        .integer("CUS_inse")
        .varchar("NUS_inse", 50)
        .dateTime("Dt_inse").indexed()
        .integer("CUS_mod")
        .varchar("NUS_mod", 50)
        .dateTime("DT_mod")
        .varchar("profi", 255)
        .varchar("proce", 255)
        .dateTime("Dt_nasc");
    // A one-element list, since this part declares no other table.
    return {extraction};
}
