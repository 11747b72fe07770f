/*
 * Registers with FunctionLauncher a factory for each function id, so the menu and other windows
 * can open a function by its id. Each factory captures the main data module by reference and
 * builds a new window when called; some ask for a top-level or centred-child placement. Reports of
 * the catalogue that have a menu entry open straight into a preview. A few reports open a
 * selection window first, and the reference catalogue windows come from ReferenceWindows.
 */
#include "app/FunctionWindows.h"

#include "documents/TfrmReceituarioPadrao.h"
#include "documents/TfrmReceituario_Texto_Peso.h"
#include "documents/TfrmSelRelCarteirinha.h"
#include "export/TfrmExportaTabelaAgendamento.h"
#include "export/TfrmExportaTabelas.h"
#include "export/TfrmExportarDados.h"
#include "export/TfrmPesquisaAvancado.h"
#include "export/TfrmTallivoPrincipal.h"
#include "reference/ReferenceWindows.h"
#include "reference/TfrmProfissional.h"
#include "reference/TfrmUnidade.h"
#include "registry/TfrmConsultaLeishmaniose.h"
#include "registry/TfrmEndereco_Animal.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmRegistroOcorrencia.h"
#include "registry/TfrmTransferir_Animal.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"
#include "reports/TfrmSelAgendaProfissional.h"
#include "reports/TfrmSelRelAgendaMensal.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "scheduling/TfrmMapaDisponibilidade.h"
#include "scheduling/TfrmAtendimentoParticular.h"
#include "scheduling/TfrmAgenda.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "shell/FunctionCatalogue.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmFrmSistema.h"
#include "shell/TfrmGrupo.h"
#include "shell/TfrmTracaSenha.h"
#include "shell/TfrmUsuario.h"

namespace {

// The menu entry of a report of the catalogue: its number, with the suffix the
// menu gives where the number repeats; empty for reports outside the menu.
QString menuEntryOfReport(const QString &name)
{
    // Tries the plain name, then the name with "-rel", and keeps the first that is a catalogue
    // entry under the Relatórios menu. For example, when "050" is no report entry but "050-rel"
    // is, the result is "050-rel".
    for (const QString &id : {name, name + "-rel"}) {
        if (const CatalogueEntry *entry = FunctionCatalogue::find(id); entry && entry->menu == "&Relatórios")
            return id;
    }
    // An empty result tells registerAll to skip the report.
    return {};
}

} // namespace

void FunctionWindows::registerAll(TdtmPrincipal &module)
{
    using Placement = FunctionLauncher::Placement;
    // Every factory captures module by reference, so module must outlive the launcher's use of
    // these factories.
    FunctionLauncher::registerWindow("004", [&module] { return new TfrmTracaSenha(module); }, Placement::CentredChild);
    FunctionLauncher::registerWindow("001", [&module] { return new TfrmUnidade(module); });
    FunctionLauncher::registerWindow("007", [&module] { return new TfrmProfissional(module); });
    FunctionLauncher::registerWindow("006", [&module] { return new TfrmPropAnimal(module); });
    FunctionLauncher::registerWindow("022", [&module] { return new TfrmRegistroOcorrencia(module); });
    FunctionLauncher::registerWindow("008", [&module] { return new TfrmAtendimentoParticular(module); });
    FunctionLauncher::registerWindow("023", [&module] { return new TfrmAgenda(module); });
    // The appointment window, opened by the registration window and the agenda, not by the menu.
    FunctionLauncher::registerWindow("023-novo", [&module] { return new TfrmAgendaNovoAtendimento(module); });
    FunctionLauncher::registerWindow("024", [&module] { return new TfrmEndereco_Animal(module); });
    FunctionLauncher::registerWindow("019", [&module] { return new TfrmReceituario_Texto_Peso(module); });
    FunctionLauncher::registerWindow("020", [&module] { return new TfrmReceituarioPadrao(module); });
    FunctionLauncher::registerWindow("041", [&module] { return new TfrmSelRelCarteirinha(module); });
    FunctionLauncher::registerWindow("021", [&module] { return new TfrmTransferir_Animal(module); });
    FunctionLauncher::registerWindow("048", [&module] { return new TfrmMapaDisponibilidade(module); });
    // Opens as a top-level window rather than with the default placement.
    FunctionLauncher::registerWindow("045", [&module] { return new TfrmConsultaLeishmaniose(module); },
                                     Placement::TopLevel);
    FunctionLauncher::registerWindow("002", [&module] { return new TfrmGrupo(module); }, Placement::TopLevel);
    FunctionLauncher::registerWindow("003", [&module] { return new TfrmUsuario(module); });
    FunctionLauncher::registerWindow("047", [&module] { return new TfrmFrmSistema(module); }, Placement::TopLevel);
    FunctionLauncher::registerWindow("050-tab", [&module] { return new TfrmTallivoPrincipal(module); });
    FunctionLauncher::registerWindow("044", [&module] { return new TfrmExportarDados(module); });
    FunctionLauncher::registerWindow("046", [&module] { return new TfrmPesquisaAvancado(module); });
    FunctionLauncher::registerWindow("049-ext", [&module] { return new TfrmExportaTabelas(module); });
    FunctionLauncher::registerWindow("060", [&module] { return new TfrmExportaTabelaAgendamento(module); },
                                     Placement::TopLevel);
    ReportOpener::registerAll(module);
    // The reports of the menu open at once in a preview of their own.
    for (const QString &name : ReportCatalogue::names()) {
        // name is captured by value because the loop variable is gone by the time the factory
        // runs.
        const QString menuId = menuEntryOfReport(name);
        if (!menuId.isEmpty())
            FunctionLauncher::registerWindow(menuId, [&module, name]() -> QWidget * {
                return ReportOpener::preview(module, name);
            }, Placement::TopLevel);
    }
    // The three ids share one selection window, which receives the first three characters of the
    // id. For example, "050-rel" opens it with "050".
    for (const QString &id : {QStringLiteral("038"), QStringLiteral("039"), QStringLiteral("050-rel")})
        FunctionLauncher::registerWindow(id, [&module, id] { return new TfrmSelRelDataUnidade(module, id.left(3)); });
    // The monthly agenda window is given its own id, "051".
    FunctionLauncher::registerWindow("051", [&module] { return new TfrmSelRelAgendaMensal(module, "051"); });
    FunctionLauncher::registerWindow("040", [&module] { return new TfrmSelAgendaProfissional(module); },
                                     Placement::CentredChild);
    // Each reference window id is registered with a factory that passes the id back to
    // ReferenceWindows::create to build the matching window.
    for (const QString &id : ReferenceWindows::functionIds())
        FunctionLauncher::registerWindow(id, [&module, id]() -> QWidget * { return ReferenceWindows::create(id, module); });
}
