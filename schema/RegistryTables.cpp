/*
 * Defines the registry tables: districts, addresses, owners, animals, and the rows tying animals
 * to addresses, groups, owner changes, occurrences and vaccinations. The three widest tables come
 * from helper functions, the rest are built inline, and all nine are returned in one list. A
 * column naming another table either references it or is only indexed, and the file's comments tie
 * that choice to whether the named row can be deleted while this one points at it. Keys come from
 * identity, nextKey or a composite key.
 */
#include "schema/SchemaParts.h"

namespace {

TableDef owner()
{
    // Id_Endereco and Id_Unidade_Trabalho are only indexed, so an owner holds neither its address
    // nor its work unit. Here the ATIVO default sits on Status_Registro, not Ind_Status.
    return Table("proprietario")
        .identity("Id_Proprietario")
        .varchar("Nome", 50).prefixIndexed()
        .varchar("Telefone_Residencial", 15)
        .varchar("Telefone_Celular", 15)
        .varchar("Telefone_Recado", 15)
        .varchar("Num_CPF_CNPJ", 15).prefixIndexed()
        .varchar("Tipo_Pessoa", 8)
        .varchar("Num_CI", 15).prefixIndexed()
        .audit()
        .integer("Id_Endereco").indexed()
        .integer("Id_Unidade_Trabalho").indexed()
        .varchar("Email_Proprietario", 100).indexed()
        .integer("id_usu_web").indexed()
        .varchar("Status_Registro", 10).defaultTo("ATIVO");
}

// An animal keeps its owner and the catalogues it names from being deleted.
TableDef animal()
{
    // Num_Microchip_Compacto is computed by the database from Num_Microchip. For example, "981 000
    // 12" is stored as "98100012". Id_faixa_peso_animal has neither an index nor a reference.
    return Table("animal")
        .identity("Id_Animal")
        .integer("Id_Proprietario").references("proprietario")
        .integer("Id_Especie").references("especie")
        .integer("Id_Raca").references("raca")
        .integer("Id_Pelo").references("pelo")
        .integer("Id_Porte").references("porte")
        .varchar("Nome", 100).prefixIndexed()
        .varchar("Sexo", 1)
        .dateTime("Data_Nascimento").indexed()
        .varchar("Esterilizado", 3)
        .varchar("Num_Microchip", 20)
        // Searches ignore the blanks typed inside the number.
        .varchar("Num_Microchip_Compacto", 20).generatedAs("replace(Num_Microchip, ' ', '')").indexed()
        .varchar("Cor", 100).prefixIndexed()
        .varchar("Sinais", 250)
        .varchar("Num_Pedigree", 50).indexed()
        .varchar("OBS", 250)
        .varchar("Ind_End_Animal_Prop", 1)
        .integer("Id_Grupo_Animal").references("grupo_Animal")
        .audit()
        .integer("Id_faixa_peso_animal")
        // The statistics of a period read the animals registered in it.
        .index({"Inserido_Em"}, 2)
        // The complete list of animals is read in this order, page after page.
        .index({"Id_Especie", "Id_Grupo_Animal", "Id_Animal"}, 3);
}

// Taken from the street database when typed: codes, names and postcode.
TableDef address()
{
    // End_X and End_Y are numeric(15, 6), the same precision as Val_Cood_X and Val_Cood_Y of
    // LogradouroImovel. The street, neighbourhood and area codes are indexed but reference
    // nothing.
    return Table("endereco")
        .identity("Id_Endereco")
        .integer("Id_Distrito").indexed()
        .integer("COD_AREA_ABRN").indexed()
        .integer("NUM_LOGR").indexed()
        .integer("NUM_SEQU_LOGR")
        .varchar("TIP_LOGR", 10)
        .varchar("NOM_LOGR", 80).prefixIndexed()
        .integer("NUM_IMOV_LOGR")
        .varchar("DES_CMPL_ENDR", 80)
        .integer("NUM_BAIR").indexed()
        .varchar("NOM_BAIR", 50)
        .varchar("NUM_CEP", 10)
        .integer("num_locl")
        .varchar("nom_locl", 45)
        .numeric("End_X", 15, 6)
        .numeric("End_Y", 15, 6)
        .audit()
        .varchar("Ind_Endereco_Informado", 3)
        .dateTime("data_inicial_end");
}

} // namespace

QList<TableDef> SchemaParts::registryTables()
{
    // District carries no audit columns; its key comes from nextKey.
    const TableDef district = Table("distrito")
        .nextKey("Id_Distrito")
        .varchar("Nome", 50)
        .varchar("Ind_Status", 15).defaultTo("ATIVO");

    // An address may go while links still name it: the address window
    // deletes the row before its link.
    const TableDef animalAddress = Table("endereco_animal")
        .compositeKey({"Id_Animal", "Id_Endereco"})
        .integer("Id_Animal").notNull()
        .integer("Id_Endereco").notNull().indexed();

    // The key is the row's own identity rather than the pair, so one animal and group may appear
    // together in several rows. Neither column is a reference.
    const TableDef groupMembership = Table("grupo_animal_animal")
        .identity("Id_Grupo_Animal_Animal")
        .integer("Id_Grupo_Animal").indexed()
        .integer("Id_Animal").indexed()
        .dateTime("Dt_Entrada_Grupo");

    // The animal and the new owner are references, while the previous owner is only indexed. A
    // history row therefore ties down its animal and current owner, but not the owner it came
    // from.
    const TableDef ownerHistory = Table("histo_muda_proprietario")
        .nextKey("Id_Histo_Muda_Proprietario")
        .integer("Id_Animal").references("animal")
        .integer("Id_Anterior_Proprietario").indexed()
        .integer("Id_Proprietario").references("proprietario")
        .dateTime("Dt_Muda_Proprietario")
        .audit();

    // Occurrences and vaccinations stay when their animal is deleted.
    const TableDef occurrence = Table("ocorrencia")
        .nextKey("Id_Ocorrencia")
        .integer("Id_Animal").indexed()
        .integer("Id_Tipo_Ocorrencia").references("tipo_ocorrencia")
        .audit()
        .dateTime("Dt_Ocorrencia")
        .index({"Dt_Ocorrencia"}, 2);

    // The three catalogues it references are defined in vaccineTables().
    const TableDef vaccination = Table("vacina")
        .nextKey("Id_vacina")
        .integer("Id_Animal").indexed()
        .integer("Id_tipo_vacina").references("tipo_vacina")
        .integer("Id_tipo_vacina_ocorrencia").references("tipo_vacina_ocorrencia")
        .integer("Id_tipo_motivo_nao_vacina").references("tipo_motivo_nao_vacina")
        .dateTime("Data_atividade")
        .audit();

    return {district, address(), owner(), animal(), animalAddress, groupMembership, ownerHistory, occurrence,
            vaccination};
}
