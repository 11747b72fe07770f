#include "data/Transaction.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Transaction::Transaction(TdtmPrincipal &module) : Transaction(module, module.orva()) {}

Transaction::Transaction(TdtmPrincipal &module, Connection &connection)
    : m_module(module), m_connection(connection)
{
    if (connection.inTransaction())
        throw std::logic_error("transação já aberta nesta conexão");
    run(connection.dialect().beginWrite());
    m_active = true;
    connection.setInTransaction(true);
}

Transaction::~Transaction()
{
    if (m_active) {
        try {
            rollback();
        } catch (...) {
            // The connection is gone; the server drops the transaction itself.
        }
    }
}

void Transaction::lock(const QString &table)
{
    QSqlDatabase db = m_connection.database();
    m_connection.dialect().lockTable(db, table);
}

void Transaction::commit()
{
    run("COMMIT");
    m_active = false;
    m_connection.setInTransaction(false);
    const auto actions = std::move(m_onCommit);
    for (const auto &action : actions)
        action();
}

void Transaction::rollback()
{
    m_active = false;
    m_connection.setInTransaction(false);
    m_onCommit.clear();
    run("ROLLBACK");
}

void Transaction::run(const QString &sql)
{
    QSqlQuery q(m_connection.database());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}
