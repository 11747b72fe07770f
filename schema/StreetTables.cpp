#include "schema/SchemaParts.h"

// The municipal street database, kept by the city and only read here: street
// types, streets and the names each has had, neighbourhoods, postcodes by
// stretch and side, coverage areas, localities and property coordinates.
QList<TableDef> SchemaParts::streetTables()
{
    const LogicalDb street = LogicalDb::Padrao;

    const TableDef streetType = Table("TipoLogradouro", street)
        .compositeKey({"Tip_Logr"})
        .varchar("Tip_Logr", 3).notNull()
        .varchar("Des_Tip_Logr", 20);

    const TableDef streetByCode = Table("Logradouro", street)
        .compositeKey({"num_logr"})
        .integer("num_logr").notNull()
        .varchar("nom_logr", 50).indexed();

    // Sequence 1 is the street's name; higher sequences are former names.
    const TableDef streetName = Table("logradouroNome", street)
        .compositeKey({"num_logr", "num_sequ_logr"})
        .integer("num_logr").notNull()
        .integer("num_sequ_logr").notNull()
        .varchar("tip_logr", 3)
        .varchar("nom_logr", 50).prefixIndexed();

    // One row per street name and neighbourhood it crosses.
    const TableDef streetSearch = Table("pesquisaLograd", street)
        .compositeKey({"NUM_LOGR", "NUM_SEQU_LOGR", "num_bair"})
        .varchar("tip_bair", 30)
        .integer("num_bair").notNull().indexed()
        .varchar("nom_bair", 50).prefixIndexed()
        .integer("NUM_LOGR").notNull()
        .integer("NUM_SEQU_LOGR").notNull()
        .varchar("tip_logr", 3)
        .varchar("nom_logr", 50).prefixIndexed()
        .varchar("tip_clss_bair", 1)
        .varchar("ind_bair_cord", 1);

    const TableDef neighbourhood = Table("bairro", street)
        .compositeKey({"num_bair"})
        .integer("num_bair").notNull()
        .varchar("nom_bair", 50).prefixIndexed()
        .varchar("tip_bair", 30)
        .varchar("tip_clss_bair", 1);

    const TableDef neighbourhoodStreet = Table("BairroLogradouro", street)
        .compositeKey({"NUM_LOGR", "NUM_BAIR"})
        .integer("NUM_BAIR").notNull().indexed()
        .integer("NUM_LOGR").notNull();

    // House numbers from num_imov_inic to num_imov_fina on one side: "I" odd, "P" even.
    const TableDef postcode = Table("cepLogradouro", street)
        .compositeKey({"num_logr", "ind_lado_logr", "num_imov_inic"})
        .integer("num_logr").notNull()
        .integer("num_cep").indexed()
        .varchar("ind_lado_logr", 1).notNull()
        .varchar("num_imov_inic", 6).notNull()
        .varchar("num_imov_fina", 6);

    const TableDef coverageArea = Table("areaAbrang", street)
        .compositeKey({"cod_area_abrn"})
        .integer("cod_area_abrn").notNull()
        .varchar("des_area_abrn", 40)
        .integer("cod_ditr_sani").indexed()
        .varchar("sit_regt", 1);

    const TableDef locality = Table("Localidade", street)
        .compositeKey({"num_locl"})
        .integer("num_locl").notNull()
        .varchar("nom_locl", 45);

    // The first five characters of Num_Imov are the house number, zero-padded.
    const TableDef property = Table("LogradouroImovel", street)
        .compositeKey({"Num_Logr", "Num_Imov"})
        .integer("Num_Logr").notNull()
        .varchar("Num_Imov", 10).notNull()
        .numeric("Val_Cood_X", 15, 6)
        .numeric("Val_Cood_Y", 15, 6);

    return {streetType, streetByCode, streetName, streetSearch, neighbourhood, neighbourhoodStreet, postcode,
            coverageArea, locality, property};
}
