#include "widgets/ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void ChildWindows::closeOwnWindow(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            frame->close();
            return;
        }
    }
    widget->window()->close();
}

void ChildWindows::showBeside(QWidget *opener, QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea *workspace = nullptr;
    for (QWidget *w = opener; w && !workspace; w = w->parentWidget())
        workspace = qobject_cast<QMdiArea *>(w);
    if (!workspace) {
        window->show();
        return;
    }
    QMdiSubWindow *frame = workspace->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
}
