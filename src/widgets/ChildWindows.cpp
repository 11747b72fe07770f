/*
 * Places and closes windows whether or not they sit in an MDI workspace, by walking up the parent
 * chain to the nearest frame or workspace.
 */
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
    const QSize wanted = window->size();  // as the window sized itself
    QMdiSubWindow *frame = workspace->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    // Adds the frame's border to the size the window chose for itself. For example, a window
    // wanting 400x300 that shows as 240x150 inside a 250x180 frame gets a border of 10x30, so the
    // frame becomes 410x330.
    frame->resize(wanted + (frame->size() - window->size()));
    // Beside its opener's frame, moved left as far as the workspace needs.
    QMdiSubWindow *openerFrame = nullptr;
    for (QWidget *w = opener; w && !openerFrame; w = w->parentWidget())
        openerFrame = qobject_cast<QMdiSubWindow *>(w);
    if (!openerFrame)
        return;
    const QRect area = workspace->viewport()->rect();
    // Places the frame just right of the opener, clamped so its right edge stays in the viewport
    // and x never goes below 0. For example, with a viewport 1000 wide, an opener whose right edge
    // is 699 and a frame 400 wide, x is min(700, 600) = 600.
    const int x = qMax(0, qMin(openerFrame->geometry().right() + 1, area.width() - frame->width()));
    frame->move(x, openerFrame->y());
}
