#pragma once

#include <QList>

class QAction;

// What every function window offers to the opener's permission hiding: the
// actions that a "N" in each flag of the profile's row takes away.
class FunctionWindow
{
public:
    enum class Flag { Incluir, Alterar, Excluir, Imprimir };

    virtual ~FunctionWindow() = default;
    virtual QList<QAction *> actionsGatedBy(Flag flag) const = 0;
    // The profile has a row for this window (some windows then show more).
    virtual void permissionRowFound() {}

    // Takes an action away for good: hidden, and disabled so that no shortcut
    // reaches it.
    static void forbid(QAction *action);
    // Enables or disables an action as the window's state asks, never bringing
    // back one the permissions took away.
    static void enable(QAction *action, bool enabled);
};
