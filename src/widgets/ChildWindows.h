#pragma once

class QWidget;

namespace ChildWindows {
// Shows a window that another window opens: inside the same workspace when
// the opener lives in one, else on its own. It is destroyed when closed.
void showBeside(QWidget *opener, QWidget *window);
// Closes the window a widget belongs to: its frame in the workspace, or the
// window of its own.
void closeOwnWindow(QWidget *widget);
}
