/*
 * Installs one shared event filter per window on its line edits, combo boxes, spin boxes and
 * buttons other than push buttons. The filter turns an unmodified Return or Enter into a move to
 * the next focusable control.
 */
#include "widgets/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool movesOnEnter(const QWidget *w)
{
    if (qobject_cast<const QPushButton *>(w))
        return false;  // Enter presses a button
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

} // namespace

void EnterAsTab::install(QWidget *window)
{
    // The filter already parented to the window is reused, so repeated installs keep a single
    // filter object; installing it again on a widget does not add a second one.
    auto *filter = window->findChild<EnterAsTab *>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new EnterAsTab(window);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (movesOnEnter(w))
            w->installEventFilter(filter);
    }
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only the keypad flag is allowed, so Shift+Enter or Ctrl+Enter reaches the widget unchanged.
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->view()->isVisible())
        return false;  // Enter chooses the highlighted entry first
    // The box inside a date, time or number is part of it: its focus comes back.
    const auto passedOver = [w](const QWidget *next) {
        return w->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled()
               || !next->isVisible();
    };
    // The focus chain is walked to the first enabled, visible, Tab-focusable widget outside the
    // current one. If the walk comes back to w, w takes the focus again.
    QWidget *next = w->nextInFocusChain();
    while (next && next != w && passedOver(next))
        next = next->nextInFocusChain();
    if (next)
        next->setFocus(Qt::TabFocusReason);
    // The key is consumed even when no other control was found.
    return true;
}
