#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

class RecordSet;

// A read-only grid over the rows of a record set. Each column shows one of the
// set's columns, or a text computed from a row.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString title;
        QString column;  // the record set's column; also what a sort orders by
        std::function<QString(const RecordSet &, int row)> compute = {};
        bool bold = false;
    };

    RecordSetModel(RecordSet &rows, const QList<Column> &columns, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    // The column the rows are ordered by, shown with a title of its own colour.
    void setSortedColumn(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text a value shows: dates as day/month/year, numbers with a comma.
    static QString display(const QVariant &value);

private:
    QPointer<RecordSet> m_rows;
    QList<Column> m_columns;
    int m_sortedColumn = -1;
};
