#pragma once

#include "data/Connection.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// One SQL statement with bound values. Every value reaches the engine as a
// parameter; date-times go through the dialect. A failure throws DbError with
// the engine's text. When the session was lost, it is made again; a read
// outside a transaction is then run once more, anything else throws
// ConnectionLostError.
class Statement
{
public:
    Statement(const Connection &connection, const QString &sql);

    Statement &bind(const QString &placeholder, const QVariant &value);
    Statement &exec();

    bool next() { return m_query.next(); }
    QVariant value(int index) const { return m_query.value(index); }
    QVariant value(const QString &column) const { return m_query.value(column); }
    QDateTime dateTime(int index) const;
    QSqlRecord record() const { return m_query.record(); }
    int rowsAffected() const { return m_query.numRowsAffected(); }
    void finish() { m_query.finish(); }

    // Runs the statement and gives the first column of its first row, or a
    // null value when there is none.
    QVariant scalar();

private:
    void prepare();
    // After a failure: makes the session again if it was lost, and returns
    // when the statement may simply run again (nothing of it ran, or it only
    // reads, and no transaction was open); throws otherwise.
    void recoverSession(const QString &failure, bool harmless);

    const Connection &m_connection;
    QString m_sql;
    QSqlQuery m_query;
    QList<std::pair<QString, QVariant>> m_bound;
};
