/*
 * Configures a QTableView as a read-only row picker, sizes its columns from the visible contents,
 * and binds Enter to an action.
 */
#include "widgets/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {

class EnterFilter : public QObject
{
public:
    // Parented to the grid, so the filter is deleted together with it.
    EnterFilter(QTableView *grid, std::function<void()> action) : QObject(grid), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // Returning true stops Return and Enter from reaching the grid itself.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void ReadOnlyGrid::setUp(QTableView *grid, QAbstractItemModel *model)
{
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
}

void ReadOnlyGrid::onEnter(QTableView *grid, std::function<void()> action)
{
    grid->installEventFilter(new EnterFilter(grid, std::move(action)));
}

void ReadOnlyGrid::fitColumns(QTableView *grid)
{
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    // Measured on the rows in view: a long list costs no more than a short one.
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    // column + 1 < columns skips the last column, which setUp stretches; with no model, nothing is
    // resized.
    for (int column = 0; column + 1 < columns; ++column)
        grid->resizeColumnToContents(column);
}
