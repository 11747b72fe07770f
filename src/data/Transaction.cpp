/*
 * Wraps one write transaction on a Connection. The constructor begins it with the dialect's write
 * start and marks the connection as in a transaction. The destructor rolls back when neither
 * commit nor rollback ran. lockAll takes table locks in LockOrder's order and skips those already
 * held. commit sends any queued copy rows, then commits, then runs the onCommit actions. A lost
 * session is reconnected; during begin the start is tried once more, and during commit or rollback
 * ConnectionLostError is thrown.
 */
#include "data/Transaction.h"

#include "data/CopyQueue.h"
#include "data/DbError.h"
#include "data/LockOrder.h"
#include "data/TdtmPrincipal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Transaction::Transaction(TdtmPrincipal &module) : Transaction(module, module.orva()) {}

Transaction::Transaction(TdtmPrincipal &module, Connection &connection)
    : m_module(module), m_connection(connection)
{
    // Only one transaction is allowed per connection; a second BEGIN on the same session is
    // refused before it reaches the engine.
    if (connection.inTransaction())
        throw std::logic_error("transação já aberta nesta conexão");
    begin();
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
    lockAll({table});
}

void Transaction::lockAll(const QStringList &tables)
{
    QSqlDatabase db = m_connection.database();
    // Sorting each list into the one order keeps two transactions from taking the same locks in
    // opposite orders.
    for (const QString &table : LockOrder::sorted(tables)) {
        if (m_locked.contains(table))
            continue;
        m_connection.dialect().lockTable(db, table);
        m_locked.insert(table);
    }
}

CopyQueue &Transaction::copies()
{
    if (!m_copies)
        m_copies = std::make_unique<CopyQueue>(m_connection);
    return *m_copies;
}

void Transaction::commit()
{
    if (m_copies)
        m_copies->send();
    run("COMMIT");
    // The flags are cleared only after COMMIT succeeds; if it throws, m_active stays true and the
    // destructor rolls back.
    m_active = false;
    m_connection.setInTransaction(false);
    // The actions are moved out before they run, so an action that adds to this transaction's list
    // does not change the list being run.
    const auto actions = std::move(m_onCommit);
    for (const auto &action : actions)
        action();
}

void Transaction::rollback()
{
    // State is reset before ROLLBACK runs, so even a failing ROLLBACK leaves the transaction
    // inactive, with its actions and queued copies dropped.
    m_active = false;
    m_connection.setInTransaction(false);
    m_onCommit.clear();
    m_copies.reset();
    run("ROLLBACK");
}

// Nothing is written yet when the transaction opens: on a lost session it is
// simply opened again on a new one.
void Transaction::begin()
{
    QSqlQuery q(m_connection.database());
    if (q.exec(m_connection.dialect().beginWrite()))
        return;
    const QString failure = q.lastError().text();
    if (!m_connection.isLost())
        throw DbError(failure);
    m_connection.reconnect();
    // The second try goes through run, so a failure on the new session throws instead of retrying
    // again.
    run(m_connection.dialect().beginWrite());
}

void Transaction::run(const QString &sql)
{
    QSqlQuery q(m_connection.database());
    if (q.exec(sql))
        return;
    const QString failure = q.lastError().text();
    if (!m_connection.isLost())
        throw DbError(failure);
    m_connection.reconnect();
    throw ConnectionLostError();
}
