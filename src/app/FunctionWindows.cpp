#include "app/FunctionWindows.h"

#include "export/TfrmTallivoPrincipal.h"
#include "reference/ReferenceWindows.h"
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
    for (const QString &id : ReferenceWindows::functionIds())
        FunctionLauncher::registerWindow(id, [&module, id]() -> QWidget * { return ReferenceWindows::create(id, module); });
}
