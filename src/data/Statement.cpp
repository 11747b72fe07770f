#include "data/Statement.h"

#include "data/DbError.h"

#include <QSqlError>

Statement::Statement(const Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_query(connection.database())
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw DbError(m_query.lastError().text());
}

Statement &Statement::bind(const QString &placeholder, const QVariant &value)
{
    m_query.bindValue(placeholder, m_connection.dialect().toStored(nullptr, value));
    return *this;
}

Statement &Statement::exec()
{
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
