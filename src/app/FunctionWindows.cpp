#include "app/FunctionWindows.h"

#include "reference/ReferenceWindows.h"
#include "widgets/MaintenanceWindow.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmTracaSenha.h"

void FunctionWindows::registerAll(TdtmPrincipal &module)
{
    using Placement = FunctionLauncher::Placement;
    FunctionLauncher::registerWindow("004", [&module] { return new TfrmTracaSenha(module); }, Placement::CentredChild);
    for (const QString &id : ReferenceWindows::functionIds())
        FunctionLauncher::registerWindow(id, [&module, id]() -> QWidget * { return ReferenceWindows::create(id, module); });
}
