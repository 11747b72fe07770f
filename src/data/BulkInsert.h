#pragma once

#include <QStringList>
#include <QVariantList>
#include <memory>

class Statement;
class Transaction;
struct ColumnDef;
struct TableDef;

// Many rows into one table inside the caller's transaction: for seed rows,
// demo data and generated data. Values are given in the order of the columns
// and converted as their columns say; a null value is written as null.
//
// On an engine with a copy protocol the rows are held and sent in bulk by the
// transaction's copy queue: open the inserts of a transaction parents first,
// and finish() an insert before reading its rows back. Elsewhere each row is
// one execution of a prepared statement.
class BulkInsert
{
public:
    BulkInsert(Transaction &tx, const QString &table, const QStringList &columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    void add(const QVariantList &values);
    int count() const { return m_count; }

    // Sends the rows held and, for rows with explicit keys in a table whose
    // key the server makes, moves the server's counter past the highest key.
    // Call once, after the last add().
    void finish();

private:
    Transaction &m_tx;
    const TableDef &m_table;
    QList<const ColumnDef *> m_columns;
    QStringList m_placeholders;              // the prepared insert's
    std::unique_ptr<Statement> m_statement;
    int m_copyPlace = -1;                     // in the transaction's copy queue
    QVariantList m_stored;                    // one row's values, reused
    int m_count = 0;
};
