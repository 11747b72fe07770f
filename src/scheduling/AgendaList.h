#pragma once

#include "widgets/PagedListModel.h"

class Dialect;
class QTableView;
struct AgendaFilter;

// The agenda's appointments with their owner, animal, units and status, a
// page at a time: those of the filter's period, unit and status whose owner is
// active, or one appointment found by its key.
class AgendaList : public PagedListModel
{
    Q_OBJECT
public:
    AgendaList(const Connection &connection, QObject *parent = nullptr);

    // Shows the list's columns in a grid, the ids hidden.
    void setUpGrid(QTableView *grid);

    // Both throw DbError; the list is then left empty.
    void openFor(const AgendaFilter &filter);
    void openAppointment(qint64 key);

    // The appointment of a loaded row; null when there is none.
    QVariant appointmentAt(int row) const;

    // A title clicked: the list sorted by its column, and the title marked
    // from then on. False when the column does not sort. Throws DbError.
    bool sortByTitle(int column);
    // No title is marked until one is clicked.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static PagedListModel::Query queryFor(const AgendaFilter &filter);
    static PagedListModel::Query queryForAppointment(qint64 key);

private:
    // The sort the next opening keeps: the date until a title is chosen.
    int currentSort() const;

    bool m_titleChosen = false;
};
