/*
 * Selects the dialect's now expression on the connection and converts the result with
 * readDateTime.
 */
#include "data/ServerClock.h"

#include "data/Connection.h"
#include "data/Statement.h"

QDateTime ServerClock::now(const Connection &connection)
{
    Statement q(connection, "SELECT " + connection.dialect().now());
    return connection.dialect().readDateTime(q.scalar());
}
