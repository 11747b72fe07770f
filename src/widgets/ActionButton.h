#pragma once

#include <QString>
#include <functional>

class QAction;
class QBoxLayout;
class QObject;

// A push button that runs an action, so that whatever takes the action away
// (permission hiding) hides and disables the button with it.
namespace ActionButton {
// Adds the button to the layout and returns its action; the handler runs in
// the context's lifetime.
QAction *add(QBoxLayout *layout, const QString &caption, QObject *context, std::function<void()> handler);
}
