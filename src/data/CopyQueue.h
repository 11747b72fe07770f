#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <vector>

class Connection;

// The rows that the bulk inserts of one transaction hold for the engine's
// copy protocol. They are sent all together, table after table in the order
// their inserts were opened (so parents, opened first, arrive before their
// children), whenever the rows held pass a size, when an insert is finished
// and before the transaction commits.
class CopyQueue
{
public:
    explicit CopyQueue(Connection &connection) : m_connection(connection) {}

    // A new table to load; returns its place in the queue.
    int open(const QString &table, const QStringList &columns);
    // One row of stored values (see Dialect::toStored) for the table at `place`.
    void append(int place, const QVariantList &storedValues);
    void send();
    void clear();

private:
    struct Table {
        QString name;
        QStringList columns;
        QByteArray rows;
    };

    Connection &m_connection;
    std::vector<Table> m_tables;
    qsizetype m_held = 0;
};
