/*
 * Describes the catalogue windows for functions 009 to 018 as MaintenanceDescription values, and
 * create builds a MaintenanceWindow from them. describe starts from the catalogue or
 * namedByDescription template, then adds fields, grid columns, validations, deletion checks, a
 * search factory and the report for each id. classNames supplies the object name of each window,
 * and its keys are the function ids listed by functionIds.
 */
#include "reference/ReferenceWindows.h"

#include "data/RecordSet.h"

#include <QHash>
#include "reference/ReferenceSearchWindow.h"
#include "widgets/ChildWindows.h"
#include "widgets/MaintenanceWindow.h"

namespace {

using Kind = MaintenanceField::Kind;
using Column = RecordSetModel::Column;

// The trailing \r puts the reason that animalsBy or a deletion appends on its own line.
const QString refusalPrefix = QStringLiteral("O registro não pode ser excluído.\r");
const QString inUse = QStringLiteral("O registro já esta sendo usado! Ele não pode ser excluído.");

QString question(const QString &what)
{
    // The %1 placeholder stays in the text for the record number.
    return QStringLiteral("Você esta preste a ") + what + QStringLiteral(" nº: %1\r deseje continuar?");
}

MaintenanceField code(const QString &key)
{
    return {Kind::Code, key, QStringLiteral("Código:")};
}

MaintenanceField name(const QString &column = QStringLiteral("Nome"))
{
    return {Kind::UpperText, column, QStringLiteral("Nome:")};
}

MaintenanceField description()
{
    return {Kind::Memo, QStringLiteral("Descricao"), QStringLiteral("Descrição:")};
}

MaintenanceField inactive()
{
    // The check stores one of two status values, "INATIVO" or "ATIVO", in Ind_Status.
    return {Kind::Check, QStringLiteral("Ind_Status"), QStringLiteral("Registro inativo."), QStringLiteral("INATIVO"),
            QStringLiteral("ATIVO")};
}

QList<Column> standardGrid(const QString &key)
{
    // Each entry pairs a column title with the column it shows.
    return {{"Código", key}, {"Nome", "Nome"}, {"Status", "Ind_Status"}, {"Descrição", "Descricao"}};
}

// A catalogue of key, name, description and status.
MaintenanceDescription catalogue(const QString &caption, const QString &table, const QString &key)
{
    MaintenanceDescription d;
    d.caption = caption;
    d.table = table;
    // The field order is code, name, description, status. Later inserts at index 3 land before the
    // status check, and inserts at index 2 land after the name.
    d.fields = {code(key), name(), description(), inactive()};
    d.grid = standardGrid(key);
    return d;
}

// A catalogue whose only text, its name, is kept in Descricao.
MaintenanceDescription namedByDescription(const QString &caption, const QString &table, const QString &key)
{
    MaintenanceDescription d = catalogue(caption, table, key);
    // There is no description memo. The name is edited into Descricao, and the grid shows
    // Descricao under "Nome".
    d.fields = {code(key), name("Descricao"), inactive()};
    d.grid = {{"Código", key}, {"Status", "Ind_Status"}, {"Nome", "Descricao"}};
    return d;
}

ReferenceCheck animalsBy(const QString &column, const QString &reason)
{
    // Each check looks in the animal table's given column. The refusal text is the common prefix
    // followed by the reason.
    return {QStringLiteral("animal"), column, refusalPrefix + reason};
}

std::function<void(MaintenanceWindow &)> searchWith(const ReferenceSearchWindow::Options &options)
{
    // The options are copied into the function, so each call builds a new search window from the
    // same settings. With ownWindow, no window is passed to showBeside.
    return [options](MaintenanceWindow &window) {
        auto *search = new ReferenceSearchWindow(window.module(), window, options);
        ChildWindows::showBeside(options.ownWindow ? nullptr : &window, search);
    };
}

// The list report each window prints.
QString reportOf(const QString &functionId)
{
    static const QHash<QString, QString> reports = {
        {"009", "028"}, {"010", "029"}, {"011", "030"}, {"012", "031"}, {"013", "032"}, {"014", "033"},
        {"015", "035"}, {"016", "036"}, {"017", "TfrmRelTipoProcedimento"}, {"018", "TfrmRelTipoOcorrencia"},
    };
    // An id that is not listed gets an empty report name.
    return reports.value(functionId);
}

MaintenanceDescription describe(const QString &id)
{
    MaintenanceDescription d;
    // An unknown id leaves a default description with an empty report.
    if (id == "009") {
        d = catalogue("009 - Grupo de animais.", "grupo_Animal", "Id_Grupo_Animal");
        d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome!")};
        d.deletion.checks = {animalsBy("Id_Grupo_Animal", "Existe animal neste grupo.")};
    } else if (id == "010") {
        d = catalogue("010 - Especie de animal.", "especie", "Id_Especie");
        d.deletion.checks = {animalsBy("Id_Especie", "Existe animal neste grupo.")};
    } else if (id == "011") {
        d = catalogue("011 - Raça", "raca", "Id_Raca");
        // The species lookup is inserted before the status check. The breed's name, size and coat
        // fields after it go on extra page 1, "Padrão da raça".
        d.fields.insert(3, {Kind::Lookup, "Id_Especie", "Especie", {}, {}, "SELECT Id_Especie, Nome FROM especie ORDER BY Nome"});
        d.extraPages = {"Padrão da raça"};
        d.fields += {{Kind::Code, "Nome", "Raça:", {}, {}, {}, {}, 1},
                     {Kind::Lookup, "Id_Porte", "Porte:", {}, {}, "SELECT Id_porte, Descricao FROM porte ORDER BY Descricao", {}, 1},
                     {Kind::Lookup, "Id_Pelo", "Pêlo:", {}, {}, "SELECT Id_pelo, Descricao FROM pelo ORDER BY Descricao", {}, 1}};
        d.validations = {MaintenanceValidation::chosen("Id_Especie", "Falta selecionar a especie!"),
                         MaintenanceValidation::chosen("Id_Porte", "Falta selecionar o porte do animal!"),
                         MaintenanceValidation::chosen("Id_Pelo", "Falta selecionar o tipo de pelo do animal!")};
        d.deletion.checks = {animalsBy("Id_Raca", "Existe animal com esta raça.")};
        d.deletion.checksEmptyList = false;
    } else if (id == "012") {
        d = namedByDescription("012 - Tamanho do pêlo.", "pelo", "Id_pelo");
        d.deletion.checks = {animalsBy("Id_Pelo", "Existe animal com este tipo de pelo.")};
        d.deletion.checksEmptyList = false;
    } else if (id == "013") {
        d = namedByDescription("013 - Porte do animais.", "porte", "Id_porte");
        d.deletion.checks = {animalsBy("Id_Porte", "Existe animal utilizando este porte.")};
        d.deletion.checksEmptyList = false;
    } else if (id == "014") {
        d = catalogue("014 - Status atendimento.", "Atendimento_status", "Id_Atendimento_Status");
        d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome do status!")};
        // The deletion settings are replaced as a whole: the check against atendimento, the
        // confirmation question and the remaining settings.
        d.deletion = {{{"atendimento", "Id_Atendimento_Status", refusalPrefix + "Ele esta sendo usado."}},
                      question("deletar o status"), false, "Erro ao tentar excluir o registro!"};
        // These Options are positional. trimsText is true; asksForFieldAndText, followsCurrentRow
        // and sortableGrid are false; ownWindow is true, so this search is not placed next to the
        // window.
        d.search = searchWith({"Pesquisa status atendimento.", "&Pesquisar", true, false, false, false, true});
    } else if (id == "015") {
        d = catalogue("015 - Unidade de medida.", "unidade_medida", "Id_Unidade_Medida");
        d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome da unidade de medida!")};
        d.deletion = {{{"medicamento", "Id_Unidade_Medida", inUse}}, question("deletar a unidade de medida"), false};
    } else if (id == "016") {
        d = catalogue("016 - Cadastro de Medicamento", "medicamento", "Id_Medicamento");
        // The unit-of-measure lookup is inserted after the name and before the description.
        d.fields.insert(2, {Kind::Lookup, "Id_Unidade_Medida", "Unidade medida:", {}, {},
                            "SELECT Id_Unidade_Medida, Nome, Descricao FROM unidade_medida ORDER BY Nome"});
        // The grid column gets its text from the owning window's lookup. If the record set's
        // parent is not a MaintenanceWindow, the cell is empty.
        d.grid.insert(2, {"Unidade medida", "Id_Unidade_Medida", [](const RecordSet &rs, int row) {
                              auto *window = qobject_cast<MaintenanceWindow *>(rs.parent());
                              return window ? window->lookupText("Id_Unidade_Medida",
                                                                 rs.valueAt(row, "Id_Unidade_Medida"))
                                            : QString();
                          }});
        d.validations = {MaintenanceValidation::filled("Nome", "Falta digitar o nome do medicamento!"),
                         MaintenanceValidation::chosen("Id_Unidade_Medida", "Falta selecionar a unidade de medida!")};
        d.deletion = {{{"medicamento_gasto", "Id_Medicamento", inUse}},
                      question("excluir definitivamento o medicamento"), false};
        d.afterAppend = [](MaintenanceWindow &window) { window.field("Nome")->setFocus(); };
        // These positional Options turn on only asksForFieldAndText, with the default messages.
        d.search = searchWith({"Pesquisa", "&Pesquisar", false, true});
    } else if (id == "017") {
        d = catalogue("017 - Procedimento.", "tipo_Procedimento", "Id_Tipo_Procedimento");
        d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome da unidade!")};
        d.deletion = {{{"atendimento_particular", "Id_Tipo_Procedimento", inUse},
                       {"procedimento", "Id_Tipo_Procedimento", inUse}},
                      question("deletar o procedimento"), false};
        // These positional Options turn on followsCurrentRow and sortableGrid: each current row
        // shows at once in the window, and column titles reorder the result.
        d.search = searchWith({"Pesquisa.", "&Pesqisar", false, false, true, true});
    } else if (id == "018") {
        d = catalogue("018 - Tipos de ocorrências para animais.", "tipo_ocorrencia", "Id_Tipo_Ocorrencia");
        // The closing flag is inserted before the status check and stores "SIM" or "NAO". Its grid
        // column goes after Nome.
        d.fields.insert(3, {Kind::Check, "Ind_Finaliza_Caso", "Finaliza o caso.", "SIM", "NAO"});
        d.grid.insert(2, {"Finaliza caso", "Ind_Finaliza_Caso"});
        // Deletion is checked against the ocorrencia table rather than animal.
        d.deletion.checks = {{"ocorrencia", "Id_Tipo_Ocorrencia", refusalPrefix + "Existe animal neste grupo."}};
        d.deletion.checksEmptyList = false;
    }
    d.report = reportOf(id);
    return d;
}

const QHash<QString, QString> &classNames()
{
    static const QHash<QString, QString> names = {
        {"009", "TfrmGrupoAnimais"}, {"010", "TfrmEspecieAnimal"},   {"011", "TfrmRaca"},
        {"012", "TfrmPelo"},         {"013", "TfrmPorteAnimal"},     {"014", "TfrmStatusAtendimento"},
        {"015", "TfrmUnidadeMedida"}, {"016", "TfrmMedicamento"},    {"017", "TfrmProcedimento"},
        {"018", "TfrmTipoOcorrencia"},
    };
    return names;
}

} // namespace

QStringList ReferenceWindows::functionIds()
{
    // QHash has no fixed order, so the ids are sorted, giving 009 to 018.
    QStringList ids = classNames().keys();
    ids.sort();
    return ids;
}

MaintenanceWindow *ReferenceWindows::create(const QString &functionId, TdtmPrincipal &module)
{
    auto *window = new MaintenanceWindow(module, describe(functionId));
    // An unknown id gets an empty object name.
    window->setObjectName(classNames().value(functionId));
    return window;
}
