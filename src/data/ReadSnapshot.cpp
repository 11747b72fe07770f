/*
 * Opens and ends the read-only snapshot transaction on a Connection. The constructor begins it
 * and, if the connection was lost, reconnects and retries once; the destructor ends it with
 * ROLLBACK.
 */
#include "data/ReadSnapshot.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

ReadSnapshot::ReadSnapshot(Connection &connection) : m_connection(connection)
{
    if (connection.inTransaction())
        throw std::logic_error("transação já aberta nesta conexão");
    QSqlQuery begin(connection.database());
    if (!begin.exec(connection.dialect().beginSnapshot())) {
        const QString failure = begin.lastError().text();
        // A failure on a live connection is a real error; only a lost connection is reconnected
        // and retried, and only once.
        if (!connection.isLost())
            throw DbError(failure);
        connection.reconnect();
        QSqlQuery again(connection.database());
        if (!again.exec(connection.dialect().beginSnapshot()))
            throw DbError(again.lastError().text());
    }
    connection.setInTransaction(true);
}

ReadSnapshot::~ReadSnapshot()
{
    m_connection.setInTransaction(false);
    QSqlQuery end(m_connection.database());
    // A read-only transaction has nothing to keep, so it ends with ROLLBACK, and the result is not
    // checked.
    end.exec(QStringLiteral("ROLLBACK"));
}
