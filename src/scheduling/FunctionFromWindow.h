#pragma once

#include <QString>

class QWidget;
class TdtmPrincipal;

namespace FunctionFromWindow {
// Opens a function of the menu from a window of the scheduling windows, through
// the main window's launcher, so the window gets its own form's rights and
// the placement it has from the menu. Returns the window opened; nullptr when
// the function is not built yet (the user is told) or the opener lives
// outside a workspace.
QWidget *open(QWidget *opener, TdtmPrincipal &module, const QString &functionId);
}
