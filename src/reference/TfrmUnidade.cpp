/*
 * Describes the work-unit maintenance window to the shared MaintenanceWindow base, which builds
 * and runs the window from that description. The description covers the table, edit fields, grid
 * columns and report, a check that the name is filled, and a guard against deleting a unit that
 * other tables still name. The search button opens a UnitSearchWindow beside the window.
 */
#include "reference/TfrmUnidade.h"

#include "reference/UnitSearchWindow.h"

namespace {

// Every referring table in referrers() carries this same refusal text.
const QString inUse = QStringLiteral("A unidade de trabalho não pode ser excluída, ela esta sendo usado pelo sistema.");

// The tables whose rows name a unit, in the order they are checked.
QList<ReferenceCheck> referrers()
{
    QList<ReferenceCheck> checks;
    for (const char *table : {"unidade_trabalho_profissional", "atendimento", "jornada_trabalho", "impedimento",
                              "profissional", "usuario", "jornada_trabalho_execao"})
        checks.append({QString::fromLatin1(table), QStringLiteral("Id_Unidade_Trabalho"), inUse});
    return checks;
}

} // namespace

// This is static because the constructor passes its result to the base class before the object
// exists.
MaintenanceDescription TfrmUnidade::describe()
{
    using Kind = MaintenanceField::Kind;
    MaintenanceDescription d;
    d.caption = QStringLiteral("001 - Cadastro de unidade de trabalho.");
    d.table = QStringLiteral("unidade_trabalho");
    d.fields = {{Kind::Code, "Id_Unidade_Trabalho", "Código:"},
                {Kind::UpperText, "Nome", "Nome:"},
                {Kind::Memo, "Descricao", "Descrição:"},
                {Kind::Check, "Ind_Status", "Registro inativo.", "INATIVO", "ATIVO"}};
    d.grid = {{"Código", "Id_Unidade_Trabalho", {}, true}, {"Nome", "Nome"}, {"Status", "Ind_Status"},
              {"Descrição", "Descricao"}};
    d.validations = {MaintenanceValidation::filled("Nome", "Falta preencher o nome da unidade!")};
    d.deletion = {referrers(), QStringLiteral("Você esta preste a deletar a unidade nº: %1\r deseje continuar?"), true,
                  QStringLiteral("O registro esta sendo usado pelo sistema e não pode ser excluído!")};
    d.report = QStringLiteral("025");
    d.opensEmpty = true;
    d.sortableGrid = true;
    d.sortFailure = QStringLiteral("Não foi possível ordenar por este campo.");
    // The search window gets this window as its opener, so the unit chosen in the search is shown
    // here.
    d.search = [](MaintenanceWindow &window) { UnitSearchWindow::open(window.module(), window); };
    return d;
}

TfrmUnidade::TfrmUnidade(TdtmPrincipal &module, QWidget *parent) : MaintenanceWindow(module, describe(), parent)
{
    setObjectName(QStringLiteral("TfrmUnidade"));
}
