#pragma once

#include "data/Connection.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// One SQL statement with bound values. Every value reaches the engine as a
// parameter; date-times go through the dialect. A failure throws DbError with
// the engine's text.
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
    const Connection &m_connection;
    QString m_sql;
    QSqlQuery m_query;
};
