#include "schema/SchemaParts.h"

// Defines the five security tables: work units, profiles, users, forms and the profile-form
// permission grid. Users reference a work unit and a profile, which is why SecuritySeed inserts
// those before any user.
QList<TableDef> SchemaParts::securityTables()
{
    const TableDef workUnit = Table("unidade_trabalho")
        .nextKey("Id_Unidade_Trabalho")
        .varchar("Nome", 100).prefixIndexed()
        .varchar("Descricao", 250)
        .varchar("Ind_Status", 20).defaultTo("ATIVO").indexed()
        .audit();

    // Ind_Status has no default here, unlike the work unit's, so seeds must set it themselves.
    const TableDef profile = Table("perfil")
        .nextKey("Id_Perfil")
        .varchar("Nome", 50).prefixIndexed()
        .text("Descricao")
        .varchar("Ind_Status", 15)
        .audit();

    // senha_crip, 128 characters, is the column SecuritySeed fills with PasswordDigest::of.
    // Bloqueado and Inativo default to NAO, and Status_Registro defaults to ATIVO.
    const TableDef user = Table("usuario")
        .identity("Id_Usuario")
        .integer("Id_Unidade_Trabalho").references("unidade_trabalho")
        .integer("Id_Perfil").references("perfil")
        .varchar("Nome", 50).prefixIndexed()
        .varchar("Login", 50)
        .varchar("Senha", 10)
        .varchar("senha_crip", 128)
        .varchar("Bloqueado", 3).defaultTo("NAO")
        .varchar("Inativo", 3).defaultTo("NAO")
        .varchar("Status_Registro", 10).defaultTo("ATIVO")
        .audit()
        .integer("Id_proprietario").indexed()
        .varchar("DDD_TEL_USU", 3)
        .varchar("Telefone_usu", 15)
        .varchar("Num_CPF_CNPJ", 15).prefixIndexed()
        .varchar("Ind_solicitacao_nova_senha", 1)
        .varchar("Email_usu", 100).indexed();

    // Tag is indexed and holds the menu entry number. The seed gives Tipo_Form "F" or "R", and
    // Ind_Status has no default.
    const TableDef form = Table("form")
        .nextKey("Id_Form")
        .varchar("Nome", 80).prefixIndexed()
        .varchar("Descricao", 250)
        .varchar("Tipo_Form", 1)
        .integer("Tag").indexed()
        .varchar("Ind_Status", 30)
        .audit();

    // No foreign keys: a profile's rows go with it, and rows of a deleted form stay.
    const TableDef permission = Table("perfil_form")
        .compositeKey({"Id_Perfil", "Id_Form"})
        .integer("Id_Perfil").notNull()
        .integer("Id_Form").notNull().indexed()
        .varchar("Visualizar", 1)
        .varchar("Incluir", 1)
        .varchar("Alterar", 1)
        .varchar("Excluir", 1)
        .varchar("Imprimir", 1);

    return {workUnit, profile, user, form, permission};
}
