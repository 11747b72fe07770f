/*
 * Finds the nearest workspace among the opener's ancestors and opens the function through a
 * launcher on it.
 */
#include "scheduling/FunctionFromWindow.h"

#include "shell/FunctionLauncher.h"

#include <QMdiArea>
#include <QWidget>

QWidget *FunctionFromWindow::open(QWidget *opener, TdtmPrincipal &module, const QString &functionId)
{
    QMdiArea *workspace = nullptr;
    for (QWidget *w = opener; w && !workspace; w = w->parentWidget())
        workspace = qobject_cast<QMdiArea *>(w);
    if (FunctionLauncher::isAvailable(functionId) && !workspace)
        return nullptr;
    return FunctionLauncher(workspace, module).open(functionId);
}
