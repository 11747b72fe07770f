#include "shell/FunctionCatalogue.h"

namespace {

using Kind = CatalogueEntry::Kind;
// The tag -1 from CatalogueEntry::alwaysAvailable, given to the separators, the Tabela submenu,
// "Sair" and the Janelas and help entries that the catalogue marks as always there.
constexpr int always = CatalogueEntry::alwaysAvailable;

// Top-level menu captions, with '&' marking the mnemonic letter; each entry of a menu repeats the
// same string in its menu field.
const QString sistema = QStringLiteral("&Sistema");
const QString cadastros = QStringLiteral("&Cadastros");
const QString tabela = QStringLiteral("Tabela");
const QString operacional = QStringLiteral("&Operacional");
const QString relatorios = QStringLiteral("&Relatórios");
const QString utilitario = QStringLiteral("&Utilitário");
const QString janelas = QStringLiteral("&Janelas");
const QString ajuda = QStringLiteral("&Ajuda");

// A function entry. Row -1 means no perfil_form row, so the launcher opens the window without
// applying permissions, and an empty submenu puts it straight under the menu. Example: fn(sistema,
// "001 - ...", 1, "001", 1) has tag 1 and permission row 1.
CatalogueEntry fn(const QString &menu, const QString &caption, int tag, const QString &id, int row = -1,
                  const QString &submenu = {})
{
    return {Kind::Function, menu, submenu, caption, tag, id, row};
}

// A separator has no caption, no id and no permission row, so find never returns it for a
// non-empty id.
CatalogueEntry separator(const QString &menu, int tag, const QString &submenu = {})
{
    return {Kind::Separator, menu, submenu, {}, tag, {}, -1};
}

// Built-in entries take their id from FunctionCatalogue::Builtin, are never in a submenu and have
// no permission row.
CatalogueEntry builtin(const QString &menu, const QString &caption, int tag, const QString &id)
{
    return {Kind::Builtin, menu, {}, caption, tag, id, -1};
}

// The order here is the menu order. Where a function number appears twice, the id gets a suffix
// ("050-tab"/"050-rel", "049-rel"/"049-ext") so that find, which returns the first match, can tell
// them apart. The number in the caption plays no part in lookup.
QList<CatalogueEntry> build()
{
    return {
        fn(sistema, "001 - &Unidade de trabalho...", 1, "001", 1),
        fn(sistema, "002 - &Perfil de usuário...", 2, "002", 2),
        fn(sistema, "003 - &Usuário...", 3, "003", 3),
        separator(sistema, always),
        fn(sistema, "004 - Trocar &senha...", 4, "004"),
        builtin(sistema, "005 - &Trocar de Usuário...", 5, FunctionCatalogue::Builtin::changeUser),
        separator(sistema, always),
        builtin(sistema, "&Sair", always, FunctionCatalogue::Builtin::exit),

        fn(cadastros, "006 - &Cadastrar Proprietário/Animal...", 6, "006", 6),
        fn(cadastros, "007 - &Profissional...", 7, "007", 7),
        fn(cadastros, "008 - &Atendimento particular...", 8, "008", 5),
        separator(cadastros, 0),
        {Kind::Submenu, cadastros, {}, tabela, always, {}, -1},
        fn(cadastros, "009 - &Grupo de animais...", 9, "009", 9, tabela),
        fn(cadastros, "010 - &Espécie...", 10, "010", 10, tabela),
        fn(cadastros, "011 - &Raça...", 11, "011", 11, tabela),
        fn(cadastros, "012 - &Tamanho do pelo....", 12, "012", 12, tabela),
        fn(cadastros, "013 - &Porte do animal...", 13, "013", 13, tabela),
        separator(cadastros, always, tabela),
        fn(cadastros, "014 - &Status do atendimento...", 14, "014", 14, tabela),
        fn(cadastros, "015 - &Unidade medida...", 15, "015", 15, tabela),
        fn(cadastros, "016 - &Medicamento...", 16, "016", 16, tabela),
        fn(cadastros, "017 - &Procedimento medico...", 17, "017", 17, tabela),
        fn(cadastros, "018 - &Tipo de ocorrência...", 18, "018", 18, tabela),
        separator(cadastros, 0, tabela),
        fn(cadastros, "019 - &Texto do receituário baseado em peso...", 19, "019", 19, tabela),
        fn(cadastros, "020 - &Receiturário padrao...", 20, "020", 20, tabela),
        fn(cadastros, "050-Tabelas auxiliares (Tallivo)", 50, "050-tab", -1, tabela),
        fn(cadastros, "48 - Mapa disponibilidade", 48, "048"),

        fn(operacional, "021 - Transferir animal...", 21, "021", 20),
        fn(operacional, "022 - &Registro de ocorrência...", 22, "022", 22),
        separator(operacional, always),
        fn(operacional, "023 - &Agenda...", 23, "023"),
        fn(operacional, "024 - &Endereço do animal...", 24, "024", 24),

        fn(relatorios, "025 - &Unidade de trabalho...", 25, "025"),
        fn(relatorios, "026 - &Perfil de usuário...", 26, "026"),
        fn(relatorios, "027 - &Usuário...", 27, "027"),
        separator(relatorios, always),
        fn(relatorios, "028 - &Grupo de animais...", 28, "028"),
        fn(relatorios, "029 - &Especie...", 29, "029"),
        fn(relatorios, "030 - &Raça...", 30, "030"),
        fn(relatorios, "031 - &Tamanho do pelo....", 31, "031"),
        fn(relatorios, "032 - &Porte do animal...", 32, "032"),
        separator(relatorios, 0),
        fn(relatorios, "033 - Tipo de &status para o atendimento... ", 33, "033"),
        fn(relatorios, "035 - &Unidade medida de medicamento...", 35, "035"),
        fn(relatorios, "036 - &Medicamentos...", 36, "036"),
        separator(relatorios, always),
        fn(relatorios, "037 - &Animais cadastrados completo...", 37, "037"),
        fn(relatorios, "038 - &Animais cadastrados consolidado...", 38, "038"),
        fn(relatorios, "039 - &Animais microchipado...", 39, "039"),
        fn(relatorios, "043 - &Animais com tranferência de proprietários...", 43, "043"),
        fn(relatorios, "041 - Impressão de carteira de identificação...", 0, "041"),
        separator(relatorios, always),
        fn(relatorios, "040 - &Agenda dos profissional...", 40, "040"),
        fn(relatorios, "042 - &Profissional...", 42, "042"),
        fn(relatorios, "049 - Proprietário & Animal...", 0, "049-rel"),
        separator(relatorios, 0),
        fn(relatorios, "050 - Agenda &diária da unidade...", 0, "050-rel"),
        fn(relatorios, "051 - Agenda &mensal da unidade...", 0, "051"),
        fn(relatorios, "052 - Agenda &anual da unidade...", 0, "052"),

        fn(utilitario, "044 - &Exportação de dados...", 44, "044"),
        fn(utilitario, "045 - &Consulta resultado LVC", 45, "045"),
        fn(utilitario, "046 - &Pesquisa avançada...", 46, "046"),
        fn(utilitario, "060 - Exporta tabela agendamento...", 0, "060"),
        fn(utilitario, "047 - &Cadastro de formulários do sistema...", 47, "047"),
        fn(utilitario, "049 - &Extrator de tabelas do sistema...", 49, "049-ext"),

        builtin(janelas, "&Organizar em cascata", always, FunctionCatalogue::Builtin::cascade),
        builtin(janelas, "&Dividir na horizontal", always, FunctionCatalogue::Builtin::tileHorizontally),
        builtin(janelas, "&Dividir em vertical", always, FunctionCatalogue::Builtin::tileVertically),
        separator(janelas, always),
        builtin(janelas, "&Minimizar todas", always, FunctionCatalogue::Builtin::minimiseAll),
        builtin(janelas, "&Restaurar todas", always, FunctionCatalogue::Builtin::arrangeIcons),
        builtin(janelas, "Fechar todas", always, FunctionCatalogue::Builtin::closeActive),

        builtin(ajuda, "&Sistema...", always, FunctionCatalogue::Builtin::systemInformation),
        builtin(ajuda, "&Manual do sistema", 0, FunctionCatalogue::Builtin::manual),
    };
}

} // namespace

// The list is built on the first call. C++ initialises a function-local static once even with
// concurrent callers, and nothing changes the list afterwards, so the returned reference and the
// pointers from find stay valid.
const QList<CatalogueEntry> &FunctionCatalogue::entries()
{
    static const QList<CatalogueEntry> catalogue = build();
    return catalogue;
}

// Scans in menu order and returns the first entry whose id matches exactly, or nullptr. For a
// registered id the catalogue lacks, open then applies no permissions.
const CatalogueEntry *FunctionCatalogue::find(const QString &id)
{
    for (const CatalogueEntry &e : entries()) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}
