#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

class Connection;
class QTableView;

// A read-only list that can hold a whole registry. It counts the whole result
// once, then loads it a page at a time in the order of one sort expression and
// the key (keyset paging: each page is a fresh statement asking for the rows
// after the last one loaded), so no result stays open between user events.
// The grid asks for the next page as it scrolls (canFetchMore / fetchMore).
//
// Usage:
//     PagedListModel::Query q;
//     q.select = "l.num_logr, l.nom_logr, l.tip_logr";
//     q.from = "padrao.pesquisaLograd l";
//     q.where = dialect.prefixMatch("l.nom_logr", ":name");
//     q.bound = {{":name", Dialect::prefixPattern(typed)}};
//     q.key = {"l.num_logr", "l.num_bair"};          // unique with the sort, never null
//     auto *model = new PagedListModel(module.padrao(), {
//         {"Código", "num_logr", "l.num_logr"},
//         {"Nome", "nom_logr", "l.nom_logr"},
//         {"Tipo", "tip_logr"},                        // not sortable
//     }, this);
//     model->open(q, 1);                               // sorted by "Nome"; throws DbError
//     ReadOnlyGrid::setUp(grid, model);
//     status->setText(QString::number(model->totalCount()) + " registros encontrado.");
//     connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, model, &PagedListModel::sortBy);
//     model->value(row, "num_logr");                   // a loaded row's value
class PagedListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What to list. Values reach the engine only through `bound`.
    struct Query {
        QString select;  // the select list; every column named as the grid reads it
        QString from;    // tables and joins
        QString where;   // condition with :placeholders; empty for every row
        QList<std::pair<QString, QVariant>> bound;
        QStringList key;  // expressions that, after the sort, tell every row apart; never null
    };

    struct Column {
        QString title;
        QString field;           // the result's column shown (and read by value())
        QString sortBy = {};     // the never-null expression it sorts by; empty: it does not sort
        std::function<QString(const PagedListModel &, int row)> compute = {};  // a text in place of the field
        int chars = 0;           // the width it gets in sizeColumns(), in characters; 0: its title's
    };

    PagedListModel(const Connection &connection, const QList<Column> &columns, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    // Gives the grid's columns their widths (rows load later, so they cannot
    // be measured) and keeps each row on one line.
    void sizeColumns(QTableView *grid) const;
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }

    // Runs a new list sorted by a column that sorts: counts it and loads its
    // first page. Throws DbError; the list is then left empty.
    void open(const Query &query, int sortColumn);
    // Restarts the list sorted by a column; false (nothing done) when the
    // column does not sort or no list was opened.
    bool sortBy(int column);
    // Empties the list; a later sortBy() does nothing.
    void clear();

    bool isOpen() const { return m_open; }
    int sortedColumn() const { return m_sortColumn; }
    qint64 totalCount() const { return m_total; }
    int loadedCount() const { return int(m_rows.size()); }
    // The statements an open runs (the count, then the first page), with the
    // values they bind: what a benchmark runs on the engine alone.
    QStringList openingStatements() const;
    const Query &query() const { return m_query; }
    // A loaded row's value by the result's column name; null when unknown.
    QVariant value(int row, const QString &field) const;

    // A failed page load is reported by this signal (fetchMore cannot throw);
    // the list then stops growing.
    Q_SIGNAL void loadFailed(const QString &message);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    void restart();
    void loadPage();
    QString countSql() const;
    QString pageSql(bool afterLast) const;

    const Connection &m_connection;
    QList<Column> m_columns;
    Query m_query;
    int m_pageSize = 200;
    int m_sortColumn = -1;
    bool m_open = false;
    bool m_failed = false;
    bool m_exhausted = false;
    QString m_failure;
    qint64 m_total = 0;
    QStringList m_fields;               // result columns by position
    QList<QList<QVariant>> m_rows;      // loaded rows, the sort and key values after the fields
    QList<QVariant> m_last;             // sort and key of the last loaded row
};
