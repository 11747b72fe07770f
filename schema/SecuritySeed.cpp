/*
 * Seeds the security data of a new database: five work units, the administrator and clerk
 * profiles, one form row per menu function, the clerk's permissions, and one or two users.
 * seedSecurity runs these steps in order, because usuario references unidade_trabalho and perfil,
 * so the units and profiles must exist before the users that name them. Every row goes through
 * seedRow inside the caller's transaction.
 */
#include "schema/SchemaParts.h"

#include "data/PasswordDigest.h"

namespace {

struct FormRow {
    int id;
    // Equals id in every row but the last, whose tag is 0.
    int tag;
    const char *type;  // "F" form, "R" report
    const char *name;
};

// One row per function of the main menu; the id is the number the function's
// window reads its permissions from, the tag the number of its menu entry.
// Row 60 stands for every entry whose tag is 0.
const FormRow forms[] = {
    {1, 1, "F", "UNIDADE DE TRABALHO"},
    {2, 2, "F", "PERFIL DE USUÁRIO"},
    {3, 3, "F", "USUÁRIO"},
    {4, 4, "F", "TROCAR SENHA"},
    {5, 5, "F", "TROCAR DE USUÁRIO / ATENDIMENTO PARTICULAR"},
    {6, 6, "F", "CADASTRAR PROPRIETÁRIO/ANIMAL"},
    {7, 7, "F", "PROFISSIONAL"},
    {8, 8, "F", "ATENDIMENTO PARTICULAR"},
    {9, 9, "F", "GRUPO DE ANIMAIS"},
    {10, 10, "F", "ESPÉCIE"},
    {11, 11, "F", "RAÇA"},
    {12, 12, "F", "TAMANHO DO PELO"},
    {13, 13, "F", "PORTE DO ANIMAL"},
    {14, 14, "F", "STATUS DO ATENDIMENTO"},
    {15, 15, "F", "UNIDADE MEDIDA"},
    {16, 16, "F", "MEDICAMENTO"},
    {17, 17, "F", "PROCEDIMENTO MÉDICO"},
    {18, 18, "F", "TIPO DE OCORRÊNCIA"},
    {19, 19, "F", "TEXTO DO RECEITUÁRIO BASEADO EM PESO"},
    {20, 20, "F", "RECEITUÁRIO PADRÃO / TRANSFERIR ANIMAL"},
    {21, 21, "F", "TRANSFERIR ANIMAL"},
    {22, 22, "F", "REGISTRO DE OCORRÊNCIA"},
    {23, 23, "F", "AGENDA"},
    {24, 24, "F", "ENDEREÇO DO ANIMAL"},
    {25, 25, "R", "RELATÓRIO DE UNIDADES DE TRABALHO"},
    {26, 26, "R", "RELATÓRIO DE PERFIS DE USUÁRIO"},
    {27, 27, "R", "RELATÓRIO DE USUÁRIOS"},
    {28, 28, "R", "RELATÓRIO DE GRUPOS DE ANIMAIS"},
    {29, 29, "R", "RELATÓRIO DE ESPÉCIES"},
    {30, 30, "R", "RELATÓRIO DE RAÇAS"},
    {31, 31, "R", "RELATÓRIO DE TAMANHOS DO PELO"},
    {32, 32, "R", "RELATÓRIO DE PORTES DO ANIMAL"},
    {33, 33, "R", "RELATÓRIO DE STATUS DO ATENDIMENTO"},
    {35, 35, "R", "RELATÓRIO DE UNIDADES DE MEDIDA"},
    {36, 36, "R", "RELATÓRIO DE MEDICAMENTOS"},
    {37, 37, "R", "ANIMAIS CADASTRADOS COMPLETO"},
    {38, 38, "R", "ANIMAIS CADASTRADOS CONSOLIDADO"},
    {39, 39, "R", "ANIMAIS MICROCHIPADOS"},
    {40, 40, "R", "AGENDA DOS PROFISSIONAIS"},
    {42, 42, "R", "RELATÓRIO DE PROFISSIONAIS"},
    {43, 43, "R", "ANIMAIS COM TRANSFERÊNCIA DE PROPRIETÁRIOS"},
    {44, 44, "F", "EXPORTAÇÃO DE DADOS"},
    {45, 45, "F", "CONSULTA RESULTADO LVC"},
    {46, 46, "F", "PESQUISA AVANÇADA"},
    {47, 47, "F", "CADASTRO DE FORMULÁRIOS DO SISTEMA"},
    {48, 48, "F", "MAPA DISPONIBILIDADE"},
    {49, 49, "F", "EXTRATOR DE TABELAS DO SISTEMA"},
    {50, 50, "F", "TABELAS AUXILIARES DE VACINAÇÃO"},
    {60, 0, "R", "CARTEIRAS, AGENDAS DA UNIDADE E EXPORTAÇÃO DE AGENDAMENTO"},
};

// The clerk's profile: registration, occurrences, agenda and the LVC look-up,
// without deleting owners and animals.
struct Permission {
    int form;
    // Five characters, one per permission column in the order listed, each "S" or "N". For
    // example, "SSSNS" grants everything but Excluir.
    const char *flags;  // Visualizar, Incluir, Alterar, Excluir, Imprimir
};
// Only the forms listed here get a perfil_form row, all for profile 1. Profile 1000 gets none.
const Permission clerkPermissions[] = {
    {4, "SSSSS"}, {5, "SSSSS"}, {6, "SSSNS"}, {22, "SSSNS"}, {23, "SSSSS"}, {24, "SSSNN"}, {45, "SNNNS"},
};

void seedWorkUnits(Transaction &tx)
{
    // The ids are given explicitly. Both seeded users belong to unit 1.
    const std::pair<int, const char *> units[] = {
        {1, "CENTRO DE CONTROLE DE ZOONOSES"},
        {2, "CLÍNICA VETERINÁRIA MUNICIPAL NORTE"},
        {3, "CLÍNICA VETERINÁRIA MUNICIPAL SUL"},
        {4, "UNIDADE MÓVEL DE CASTRAÇÃO"},
        {15, "NÍVEL CENTRAL"},
    };
    for (const auto &[id, name] : units)
        seedRow(tx, "unidade_trabalho", {{"Id_Unidade_Trabalho", id}, {"Nome", QString::fromUtf8(name)}});
}

void seedProfilesAndForms(Transaction &tx)
{
    // The users below name these ids: 1000 for the administrator, 1 for the clerk. perfil has no
    // default for Ind_Status, so ATIVO is set here.
    seedRow(tx, "perfil", {{"Id_Perfil", 1000}, {"Nome", "ADMINISTRADOR"},
                           {"Descricao", QString::fromUtf8("Vê todas as funções do sistema.")},
                           {"Ind_Status", "ATIVO"}});
    seedRow(tx, "perfil", {{"Id_Perfil", 1}, {"Nome", "ATENDIMENTO"},
                           {"Descricao", QString::fromUtf8("Atendentes das unidades de trabalho.")},
                           {"Ind_Status", "ATIVO"}});
    // Descricao is the name lower-cased after UTF-8 decoding, so "ESPÉCIE" becomes "espécie". form
    // has no default for Ind_Status either.
    for (const FormRow &f : forms) {
        seedRow(tx, "form", {{"Id_Form", f.id}, {"Tag", f.tag}, {"Tipo_Form", f.type},
                             {"Nome", QString::fromUtf8(f.name)},
                             {"Descricao", QString::fromUtf8(f.name).toLower()}, {"Ind_Status", "ATIVO"}});
    }
    for (const Permission &p : clerkPermissions) {
        const QString flags = QString::fromLatin1(p.flags);
        // mid(i, 1) takes the i-th flag. For example, with "SSSNS", Excluir gets mid(3, 1) = "N".
        seedRow(tx, "perfil_form", {{"Id_Perfil", 1}, {"Id_Form", p.form}, {"Visualizar", flags.mid(0, 1)},
                                    {"Incluir", flags.mid(1, 1)}, {"Alterar", flags.mid(2, 1)},
                                    {"Excluir", flags.mid(3, 1)}, {"Imprimir", flags.mid(4, 1)}});
    }
}

void seedUsers(Transaction &tx, const InitialLogins &logins)
{
    // With no administrator password given, ADMIN gets the password "ADMIN" and the ATENDENTE user
    // is added too. Otherwise only ADMIN is seeded, with the given password. Either way only the
    // digest in senha_crip is written, never Senha.
    const bool demo = logins.administratorPassword.isEmpty();
    seedRow(tx, "usuario", {{"Id_Usuario", 1}, {"Id_Unidade_Trabalho", 1}, {"Id_Perfil", 1000},
                            {"Nome", "ADMIN"}, {"Login", "ADMIN"},
                            {"senha_crip", PasswordDigest::of(demo ? "ADMIN" : logins.administratorPassword)}});
    if (!demo)
        return;
    seedRow(tx, "usuario", {{"Id_Usuario", 2}, {"Id_Unidade_Trabalho", 1}, {"Id_Perfil", 1},
                            {"Nome", "ATENDENTE"}, {"Login", "ATENDENTE"},
                            {"senha_crip", PasswordDigest::of("ATENDENTE")}});
}

} // namespace

void SchemaParts::seedSecurity(Transaction &tx, const InitialLogins &logins)
{
    seedWorkUnits(tx);
    seedProfilesAndForms(tx);
    seedUsers(tx, logins);
}
