/*
 * Implements BulkInsert with two paths chosen once in the constructor. On a dialect that copies
 * rows, values are converted and queued in the transaction's CopyQueue. Otherwise, a prepared
 * INSERT with one placeholder per column runs once per row. finish flushes whichever path was
 * used, then advances the identity counter for identity-keyed tables.
 */
#include "data/BulkInsert.h"

#include "data/CopyQueue.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <stdexcept>

BulkInsert::BulkInsert(Transaction &tx, const QString &table, const QStringList &columns)
    : m_tx(tx), m_table(tableDefinition(table))
{
    QStringList names;
    for (const QString &column : columns) {
        const ColumnDef *c = m_table.column(column);
        // An unknown column throws before anything is queued or prepared.
        if (!c)
            throw std::logic_error(QString("coluna %1.%2 desconhecida").arg(table, column).toStdString());
        m_columns << c;
        names << c->name;
    }
    if (tx.connection().dialect().copiesRows()) {
        m_copyPlace = tx.copies().open(m_table.name, names);
        return;
    }
    // Three columns give ":v0, :v1, :v2".
    for (int i = 0; i < names.size(); ++i)
        m_placeholders << QString(":v%1").arg(i);
    m_statement = std::make_unique<Statement>(tx.connection(), QString("INSERT INTO %1 (%2) VALUES (%3)")
                                                     .arg(m_table.name, names.join(", "), m_placeholders.join(", ")));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(const QVariantList &values)
{
    // A row of the wrong width throws before any of its values is converted or sent.
    if (values.size() != m_columns.size())
        throw std::logic_error(
            QString("linha de %1 com %2 valores").arg(m_table.name).arg(values.size()).toStdString());
    const Dialect &dialect = m_tx.connection().dialect();
    if (m_copyPlace >= 0) {
        m_stored.resize(values.size());
        for (int i = 0; i < values.size(); ++i)
            m_stored[i] = dialect.toStored(m_columns[i], values[i]);
        m_tx.copies().append(m_copyPlace, m_stored);
    } else {
        for (int i = 0; i < values.size(); ++i)
            m_statement->bind(m_placeholders[i], dialect.toStored(m_columns[i], values[i]));
        m_statement->exec();
    }
    ++m_count;
}

void BulkInsert::finish()
{
    if (m_statement)
        m_statement->finish();
    else
        m_tx.copies().send();
    // Runs after the rows are sent, so the counter can move past the highest key written.
    if (m_table.keyKind == KeyKind::Identity) {
        QSqlDatabase db = m_tx.connection().database();
        m_tx.connection().dialect().advanceIdentity(db, m_table);
    }
}
