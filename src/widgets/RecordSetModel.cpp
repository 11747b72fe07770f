/*
 * Adapts a RecordSet to a table model, reading rows and values from the set on each call. A reset
 * of the set resets the model, and a changed value repaints the set's current row.
 */
#include "widgets/RecordSetModel.h"

#include "data/RecordSet.h"
#include "widgets/DecimalText.h"

#include <QDateTime>
#include <QFont>
#include <QPalette>

RecordSetModel::RecordSetModel(RecordSet &rows, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_rows(&rows), m_columns(columns)
{
    connect(&rows, &RecordSet::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&rows, &RecordSet::valueChanged, this, [this] {
        // Only the current row is repainted, across all columns; with no current row or a
        // destroyed set nothing is emitted.
        if (m_rows && m_rows->currentIndex() >= 0)
            emit dataChanged(index(m_rows->currentIndex(), 0), index(m_rows->currentIndex(), columnCount() - 1));
    });
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    // m_rows is a QPointer, so after the record set is destroyed the grid shows no rows.
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RecordSetModel::display(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value exactly at 00:00:00 shows only day/month/year, while any other time adds
        // HH:mm:ss.
        return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::QDate:
        return value.toDate().toString("dd/MM/yyyy");
    case QMetaType::Double:
        return DecimalText::show(value.toDouble());
    default:
        return value.toString();
    }
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows)
        return {};
    const Column &c = m_columns.at(index.column());
    if (role == Qt::DisplayRole)
        return c.compute ? c.compute(*m_rows, index.row()) : display(m_rows->valueAt(index.row(), c.column));
    // Bold is a per-column flag, so it applies to every row of that column.
    if (role == Qt::FontRole && c.bold) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

void RecordSetModel::setSortedColumn(int column)
{
    m_sortedColumn = column;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    // Until setSortedColumn names a column, every title keeps the default background.
    if (orientation == Qt::Horizontal && role == Qt::BackgroundRole && m_sortedColumn >= 0)
        return QPalette().brush(section == m_sortedColumn ? QPalette::ToolTipBase : QPalette::Window);
    return QAbstractTableModel::headerData(section, orientation, role);
}
