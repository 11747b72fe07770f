/*
 * Leaves loss detection to the dialect and reconnection to the callback set by the owner; with no
 * callback, reconnect fails as a lost connection.
 */
#include "data/Connection.h"

#include "data/DbError.h"

bool Connection::isLost() const
{
    QSqlDatabase db = database();
    return m_dialect.sessionLost(db);
}

void Connection::reconnect() const
{
    if (!m_reconnect)
        throw DbError(QStringLiteral("Falha na conexão com o banco de dados!"));
    m_reconnect();
}
