/*
 * Runs one parameterised SQL statement on a Connection and recovers from a lost session. The
 * constructor prepares the statement at once. bind converts each value through the dialect, binds
 * it and records it in m_bound. If exec then fails on a lost session, the query is rebuilt on the
 * new database handle, prepared again, and every recorded value is bound again before one more
 * try. recoverSession decides whether that second try is allowed or the failure is thrown.
 */
#include "data/Statement.h"

#include "data/DbError.h"

#include <QSqlError>
#include <algorithm>

namespace {

bool onlyReads(const QString &sql)
{
    // Six upper-cased characters cover SELECT, and WITH is checked as a prefix of them; '  with x
    // as' becomes 'WITH X' and counts as a read. Any other start counts as a write and is not
    // repeated.
    const QString start = sql.trimmed().left(6).toUpper();
    return start.startsWith(QLatin1String("SELECT")) || start.startsWith(QLatin1String("WITH"));
}

} // namespace

Statement::Statement(const Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_query(connection.database())
{
    prepare();
}

void Statement::prepare()
{
    m_query.setForwardOnly(true);
    // A failed prepare ran nothing, so it is passed as repeatable unless a transaction was open.
    if (m_query.prepare(m_sql))
        return;
    recoverSession(m_query.lastError().text(), true);
    // The old QSqlQuery belongs to the closed session; a new one is made on the reconnected
    // database before preparing again.
    m_query = QSqlQuery(m_connection.database());
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql))
        throw DbError(m_query.lastError().text());
}

void Statement::recoverSession(const QString &failure, bool harmless)
{
    // A failure on a live session is the statement's own error and is thrown with the engine's
    // text.
    if (!m_connection.isLost())
        throw DbError(failure);
    // A transaction went with the old session, so nothing of it may go on.
    const bool repeatable = harmless && !m_connection.inTransaction();
    // The reconnect happens even when the statement then throws, so the next statement finds a
    // live session.
    m_connection.reconnect();
    if (!repeatable)
        throw ConnectionLostError();
}

Statement &Statement::bind(const QString &placeholder, const QVariant &value)
{
    const QVariant stored = m_connection.dialect().toStored(nullptr, value);
    // A statement run many times keeps the last value of each placeholder only.
    const auto same = std::find_if(m_bound.begin(), m_bound.end(),
                                   [&](const auto &bound) { return bound.first == placeholder; });
    if (same == m_bound.end())
        m_bound.append({placeholder, stored});
    else
        same->second = stored;
    m_query.bindValue(placeholder, stored);
    return *this;
}

Statement &Statement::exec()
{
    if (m_query.exec())
        return *this;
    recoverSession(m_query.lastError().text(), onlyReads(m_sql));
    // Replacing m_query drops its bindings, hence the loop below that binds every value in m_bound
    // again after prepare.
    m_query = QSqlQuery(m_connection.database());
    prepare();
    for (const auto &[placeholder, value] : m_bound)
        m_query.bindValue(placeholder, value);
    if (!m_query.exec())
        throw DbError(m_query.lastError().text());
    return *this;
}

QDateTime Statement::dateTime(int index) const
{
    return m_connection.dialect().readDateTime(m_query.value(index));
}

QVariant Statement::scalar()
{
    exec();
    const QVariant result = next() ? value(0) : QVariant();
    finish();
    return result;
}
