#pragma once

#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// One logical connection (BANCO_ORVA, DB_Padrao or DB_TEZVO) with the dialect
// of its engine.
class Connection
{
public:
    Connection(const QString &name, LogicalDb which, const Dialect &dialect)
        : m_name(name), m_which(which), m_dialect(dialect) {}

    QString name() const { return m_name; }
    LogicalDb logicalDb() const { return m_which; }
    const Dialect &dialect() const { return m_dialect; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    bool inTransaction() const { return m_inTransaction; }
    void setInTransaction(bool active) { m_inTransaction = active; }

    // After a statement failed: whether the session itself is gone (the
    // server restarted or dropped it), rather than the statement refused.
    bool isLost() const;
    // Opens the session again with its settings; throws DbError when the
    // server cannot be reached. A transaction that was open is gone with the
    // old session.
    void reconnect() const;
    void setReconnect(std::function<void()> reconnect) { m_reconnect = std::move(reconnect); }

private:
    QString m_name;
    LogicalDb m_which;
    const Dialect &m_dialect;
    bool m_inTransaction = false;
    std::function<void()> m_reconnect;
};
