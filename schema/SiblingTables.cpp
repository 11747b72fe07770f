/*
 * Defines the two tables of the sibling database, both placed in LogicalDb::Tezvo. Bulletins are
 * keyed by numinca, numdistrito and numboletim. Samples are keyed by those same three columns plus
 * codAmostra, which ties each sample to its bulletin, though no reference is declared between
 * them.
 */
#include "schema/SchemaParts.h"

// The canine visceral leishmaniasis results that the sibling zoonosis-control
// system records: bulletins of collection and their samples. Only read here.
QList<TableDef> SchemaParts::siblingTables()
{
    const TableDef bulletin = Table("sa001041", LogicalDb::Tezvo)
        .compositeKey({"numinca", "numdistrito", "numboletim"})
        .integer("numinca").notNull()
        .integer("numdistrito").notNull()
        .integer("numboletim").notNull()
        .dateTime("dtcoleta")
        .varchar("catboletim", 2)
        .integer("numproto")
        .varchar("codlab", 7);

    // codAmostra is indexed on its own as well as being part of the key.
    const TableDef sample = Table("sa001042", LogicalDb::Tezvo)
        .compositeKey({"numinca", "numdistrito", "numboletim", "codAmostra"})
        .integer("numinca").notNull()
        .integer("numdistrito").notNull()
        .integer("numboletim").notNull()
        .varchar("codAmostra", 9).notNull().indexed()
        .varchar("nompropri", 30)
        .varchar("tipolograd", 3)
        .varchar("desclograd", 50)
        .integer("numendprop").indexed()
        .varchar("aptocomprop", 10)
        .varchar("nomecao", 15).prefixIndexed()
        .varchar("caosexo", 1)
        .varchar("resultamostra", 2)
        .varchar("confamostra", 2)
        .dateTime("dtconfamostra");

    return {bulletin, sample};
}
