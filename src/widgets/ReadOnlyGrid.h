#pragma once

#include <functional>

class QAbstractItemModel;
class QTableView;

namespace ReadOnlyGrid {
// A list of rows to choose from: whole rows selected one at a time, nothing
// edited in place, the last column filling the width, no row numbers.
void setUp(QTableView *grid, QAbstractItemModel *model);
// Sizes each column but the last, which fills the width, to its contents.
void fitColumns(QTableView *grid);
// Enter in the grid runs the action (a search window's "&OK").
void onEnter(QTableView *grid, std::function<void()> action);
}
