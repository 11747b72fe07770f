/*
 * Shows a query's rows in a table model that loads them in pages. open counts the whole result
 * with countSql, then restart empties the rows and loadPage reads the first page. Each later
 * fetchMore reads the next page with a statement that asks only for rows after the sort and key
 * values that m_last kept from the last page. Load failures set m_failed and m_failure; restart
 * and open turn them into a thrown DbError, while fetchMore reports them through loadFailed. Each
 * loaded row holds the selected fields followed by the sort and key values, and value reads a
 * field by its name among the leading ones.
 */
#include "widgets/PagedListModel.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "widgets/RecordSetModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QSqlRecord>

namespace {
const QString sortAlias = QStringLiteral("paged_sort");

QString keyAlias(int i)
{
    return QStringLiteral("paged_key%1").arg(i);
}
}

PagedListModel::PagedListModel(const Connection &connection, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_connection(connection), m_columns(columns)
{
}

void PagedListModel::sizeColumns(QTableView *grid) const
{
    grid->setWordWrap(false);
    const QFontMetrics text(grid->font());
    const QFontMetrics title(grid->horizontalHeader()->font());
    // Each column gets the larger of its chars in average character widths and its title's width,
    // plus three characters of padding; with chars 0 the title alone decides.
    const int padding = 3 * text.averageCharWidth();
    for (int i = 0; i < m_columns.size(); ++i) {
        const int wide = std::max(text.averageCharWidth() * m_columns.at(i).chars,
                                  title.horizontalAdvance(m_columns.at(i).title));
        grid->setColumnWidth(i, wide + padding);
    }
}

void PagedListModel::open(const Query &query, int sortColumn)
{
    Q_ASSERT(sortColumn >= 0 && sortColumn < m_columns.size() && !m_columns.at(sortColumn).sortBy.isEmpty());
    // The clear in the catch below matters because m_open is set before the first page is read, so
    // a failed first page would otherwise leave the model open.
    clear();
    m_query = query;
    m_sortColumn = sortColumn;
    try {
        Statement count(m_connection, countSql());
        for (const auto &[placeholder, value] : m_query.bound)
            count.bind(placeholder, value);
        m_total = count.scalar().toLongLong();
        m_open = true;
        restart();
    } catch (const DbError &) {
        clear();
        throw;
    }
}

bool PagedListModel::sortBy(int column)
{
    if (!m_open || column < 0 || column >= m_columns.size() || m_columns.at(column).sortBy.isEmpty())
        return false;
    m_sortColumn = column;
    restart();
    return true;
}

void PagedListModel::clear()
{
    beginResetModel();
    m_open = false;
    m_failed = false;
    m_exhausted = false;
    m_total = 0;
    m_rows.clear();
    m_last.clear();
    m_fields.clear();
    endResetModel();
    // Header backgrounds depend on m_open and the sorted column, so views must repaint the titles
    // as well as the rows.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void PagedListModel::restart()
{
    beginResetModel();
    m_rows.clear();
    m_last.clear();
    m_failed = false;
    m_exhausted = false;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    loadPage();
    if (m_failed)
        throw DbError(m_failure);
}

QString PagedListModel::countSql() const
{
    return "SELECT count(*) FROM " + m_query.from + (m_query.where.isEmpty() ? QString() : " WHERE " + m_query.where);
}

QStringList PagedListModel::openingStatements() const
{
    if (!m_open)
        return {};
    return {countSql(), pageSql(false)};
}

QString PagedListModel::pageSql(bool afterLast) const
{
    QStringList order{m_columns.at(m_sortColumn).sortBy};
    order += m_query.key;
    // With sortBy coalesce(Nome, '') and key {Id_Proprietario}, the extra columns are
    // coalesce(Nome, '') AS paged_sort and Id_Proprietario AS paged_key0, and the rows are ordered
    // by both.
    QStringList extra{order.first() + " AS " + sortAlias};
    QStringList placeholders{":" + sortAlias};
    for (int i = 0; i < m_query.key.size(); ++i) {
        extra << m_query.key.at(i) + " AS " + keyAlias(i);
        placeholders << ":" + keyAlias(i);
    }
    QStringList conditions;
    if (!m_query.where.isEmpty())
        conditions << "(" + m_query.where + ")";
    // After the first page only rows whose (sort, keys) tuple compares greater than the last
    // loaded row's are asked for, e.g. (coalesce(Nome, ''), Id_Proprietario) > (:paged_sort,
    // :paged_key0).
    if (afterLast)
        conditions << QString("(%1) > (%2)").arg(order.join(", "), placeholders.join(", "));
    return QString("SELECT %1, %2 FROM %3%4 ORDER BY %5 LIMIT %6")
        .arg(m_query.select, extra.join(", "), m_query.from,
             conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND "), order.join(", "),
             QString::number(m_pageSize));
}

void PagedListModel::loadPage()
{
    const bool afterLast = !m_last.isEmpty();
    try {
        Statement page(m_connection, pageSql(afterLast));
        for (const auto &[placeholder, value] : m_query.bound)
            page.bind(placeholder, value);
        if (afterLast) {
            page.bind(":" + sortAlias, m_last.at(0));
            for (int i = 0; i < m_query.key.size(); ++i)
                page.bind(":" + keyAlias(i), m_last.at(i + 1));
        }
        page.exec();
        const QSqlRecord record = page.record();
        const int width = record.count();
        // The trailing columns are the sort alias and one per key expression; only the leading
        // ones are fields and get names in m_fields.
        const int orderWidth = int(m_query.key.size()) + 1;
        if (m_fields.isEmpty())
            for (int i = 0; i < width - orderWidth; ++i)
                m_fields << record.fieldName(i);
        QList<QList<QVariant>> loaded;
        while (page.next()) {
            QList<QVariant> row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row << page.value(i);
            loaded << row;
        }
        page.finish();
        if (loaded.isEmpty()) {
            m_last.clear();
            m_exhausted = true;
            return;
        }
        // m_last takes the tail of the last row, which is the last two values when there is one
        // key, to bind as the next page's lower bound.
        m_last = loaded.last().mid(width - orderWidth);
        // A short page marks the end; a full last page costs one more load, which comes back
        // empty.
        m_exhausted = loaded.size() < m_pageSize;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + loaded.size()) - 1);
        m_rows += loaded;
        endInsertRows();
    } catch (const DbError &e) {
        // Kept instead of rethrown because fetchMore is called by views that cannot handle an
        // exception; canFetchMore then stays false.
        m_failed = true;
        m_failure = e.message();
    }
}

QVariant PagedListModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Names match case-insensitively and the first match wins; an unknown name or a row that is
    // not loaded gives a null value.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return m_rows.at(row).at(i);
    return {};
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size())
        return {};
    const Column &c = m_columns.at(index.column());
    // A compute function replaces the field entirely; otherwise the field's value is formatted by
    // RecordSetModel::display.
    return c.compute ? c.compute(*this, index.row()) : RecordSetModel::display(value(index.row(), c.field));
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        // While a list is open, the sorted column's title gets the tooltip-base brush so the user
        // can see the order.
        if (role == Qt::BackgroundRole && m_open)
            return QPalette().brush(section == m_sortColumn ? QPalette::ToolTipBase : QPalette::Window);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_failed && !m_exhausted;
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    loadPage();
    if (m_failed)
        emit loadFailed(m_failure);
}
