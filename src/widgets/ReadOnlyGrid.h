#pragma once

class QAbstractItemModel;
class QTableView;

namespace ReadOnlyGrid {
// A list of rows to choose from: whole rows selected one at a time, nothing
// edited in place, the last column filling the width, no row numbers.
void setUp(QTableView *grid, QAbstractItemModel *model);
}
