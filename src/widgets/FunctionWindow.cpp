/*
 * Marks an action forbidden through a dynamic property, so later enable calls keep it disabled
 * whatever state they ask for.
 */
#include "widgets/FunctionWindow.h"

#include <QAction>

namespace {
const char *forbiddenProperty = "orvaForbidden";
}

void FunctionWindow::forbid(QAction *action)
{
    action->setProperty(forbiddenProperty, true);
    action->setVisible(false);
    action->setEnabled(false);
}

void FunctionWindow::enable(QAction *action, bool enabled)
{
    action->setEnabled(enabled && !action->property(forbiddenProperty).toBool());
}
