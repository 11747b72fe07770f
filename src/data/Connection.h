#pragma once

#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>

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

private:
    QString m_name;
    LogicalDb m_which;
    const Dialect &m_dialect;
    bool m_inTransaction = false;
};
