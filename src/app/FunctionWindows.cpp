#include "app/FunctionWindows.h"

#include "shell/FunctionLauncher.h"
#include "shell/TfrmTracaSenha.h"

void FunctionWindows::registerAll(TdtmPrincipal &module)
{
    using Placement = FunctionLauncher::Placement;
    FunctionLauncher::registerWindow("004", [&module] { return new TfrmTracaSenha(module); }, Placement::CentredChild);
}
