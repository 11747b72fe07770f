/*
 * Adds a push button that only forwards its clicks to a new action owned by the button. The
 * handler runs through that action, and the button copies the action's visibility and enabled
 * state each time the action changes.
 */
#include "widgets/ActionButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>

QAction *ActionButton::add(QBoxLayout *layout, const QString &caption, QObject *context, std::function<void()> handler)
{
    auto *button = new QPushButton(caption);
    auto *action = new QAction(caption, button);
    QObject::connect(action, &QAction::triggered, context, std::move(handler));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    });
    layout->addWidget(button);
    return action;
}
