#pragma once

#include "data/RowValues.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class TdtmPrincipal;
class Transaction;
struct TableDef;

// The rows of a query over one base table, with a current row and the state
// of the window's editing: browsing, inserting or editing. The query may join
// other tables or compute display columns; only the base table's columns are
// ever written. An update finds its row by every base-table column as it was
// loaded, so a row changed meanwhile by another workstation is never
// overwritten.
class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Browsing, Inserting, Editing };

    RecordSet(TdtmPrincipal &module, const QString &baseTable, QObject *parent = nullptr);
    ~RecordSet() override;

    const TableDef &table() const { return m_table; }

    // Loading. open() replaces the rows with the query's; openEmpty() leaves
    // none, as a window does before "Novo".
    void open(const QString &sql, const RowValues &parameters = {});
    void reopen();
    void openEmpty();
    QString sql() const { return m_sql; }
    RowValues parameters() const { return m_parameters; }

    // Navigation.
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    void first() { setCurrentIndex(0); }
    void prior() { setCurrentIndex(m_current - 1); }
    void next() { setCurrentIndex(m_current + 1); }
    void last() { setCurrentIndex(rowCount() - 1); }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= rowCount() - 1; }
    bool locate(const QString &column, const QVariant &value);

    // Values of the current row (the pending values while inserting or editing).
    QStringList columns() const { return m_columns; }
    bool hasColumn(const QString &column) const { return columnIndex(column) >= 0; }
    QVariant value(const QString &column) const;
    QVariant valueAt(int row, const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    QVariant key() const;

    // Editing. append() starts a new row with the table's defaults; post()
    // saves it in its own transaction, or as part of the caller's.
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browsing; }
    void append();
    void edit();
    void cancel();
    void post();
    // Writes the row as part of the caller's transaction and gives its key; the
    // set leaves editing only when that transaction commits.
    QVariant post(Transaction &tx);

    // Restricts the columns that are written (by default every base-table
    // column of the query).
    void setWritableColumns(const QStringList &columns) { m_writable = columns; }
    // A check that must hold when the row is written: it runs inside the saving
    // transaction, under the table's lock, and refuses by throwing RefusedError.
    void setWriteCheck(std::function<void(Transaction &, const RecordSet &)> check) { m_writeCheck = std::move(check); }

    // Deletes the current row in its own transaction, after the reference checks
    // (which run again under the lock).
    void deleteCurrent(const QList<struct ReferenceCheck> &checks = {});

    // A detail follows its master's current row: it is reopened with the
    // master's column bound to :master, and emptied while the master has no
    // saved current row.
    void followMaster(RecordSet &master, const QString &masterColumn, const QString &sql);

signals:
    void currentChanged();
    void stateChanged();
    void rowsReset();
    void valueChanged(const QString &column);

private:
    using Row = QVector<QVariant>;

    int columnIndex(const QString &column) const;
    int ensureColumn(const QString &column);
    bool isWritable(const QString &column) const;
    RowValues writableValues(const Row &row, bool loadedOnly) const;
    void setState(State state);
    void applySaved(const RowValues &saved);
    void refreshFromMaster();

    TdtmPrincipal &m_module;
    const TableDef &m_table;
    QString m_sql;
    RowValues m_parameters;
    QStringList m_columns;          // lower case
    int m_loadedColumnCount = 0;    // the first columns came from the query
    QList<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browsing;
    Row m_pending;
    QStringList m_writable;
    std::function<void(Transaction &, const RecordSet &)> m_writeCheck;

    QPointer<RecordSet> m_master;
    QString m_masterColumn;
    QString m_detailSql;
};
