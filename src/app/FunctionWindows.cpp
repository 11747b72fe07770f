#include "app/FunctionWindows.h"

#include "export/TfrmTallivoPrincipal.h"
#include "reference/ReferenceWindows.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"
#include "reference/TfrmUnidade.h"
#include "shell/TfrmFrmSistema.h"
#include "shell/TfrmGrupo.h"
#include "shell/TfrmUsuario.h"
#include "widgets/MaintenanceWindow.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmTracaSenha.h"

void FunctionWindows::registerAll(TdtmPrincipal &module)
{
    using Placement = FunctionLauncher::Placement;
    FunctionLauncher::registerWindow("004", [&module] { return new TfrmTracaSenha(module); }, Placement::CentredChild);
    FunctionLauncher::registerWindow("001", [&module] { return new TfrmUnidade(module); });
    FunctionLauncher::registerWindow("002", [&module] { return new TfrmGrupo(module); }, Placement::TopLevel);
    FunctionLauncher::registerWindow("003", [&module] { return new TfrmUsuario(module); });
    FunctionLauncher::registerWindow("047", [&module] { return new TfrmFrmSistema(module); }, Placement::TopLevel);
    FunctionLauncher::registerWindow("050-tab", [&module] { return new TfrmTallivoPrincipal(module); });
    ReportOpener::registerAll(module);
    // The reports of the menu open at once in a preview of their own.
    for (const QString &name : ReportCatalogue::names()) {
        if (name.size() == 3 && name.front().isDigit())
            FunctionLauncher::registerWindow(name, [&module, name]() -> QWidget * {
                return ReportOpener::preview(module, name);
            }, Placement::TopLevel);
    }
    for (const QString &id : ReferenceWindows::functionIds())
        FunctionLauncher::registerWindow(id, [&module, id]() -> QWidget * { return ReferenceWindows::create(id, module); });
}
