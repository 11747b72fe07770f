/*
 * Collects rows per table as copy-protocol bytes and sends them table by table, in the order the
 * tables were opened.
 */
#include "data/CopyQueue.h"

#include "data/Connection.h"
#include "data/Dialect.h"

namespace {

// Large enough that a round trip carries thousands of rows, small enough to
// keep a generation's memory flat.
constexpr qsizetype sendAbove = 8 * 1024 * 1024;

} // namespace

// Places are indexes: the first table opened gets 0.
int CopyQueue::open(const QString &table, const QStringList &columns)
{
    m_tables.push_back({table, columns, {}});
    return int(m_tables.size()) - 1;
}

void CopyQueue::append(int place, const QVariantList &storedValues)
{
    QByteArray &rows = m_tables.at(place).rows;
    const qsizetype before = rows.size();
    m_connection.dialect().appendCopyRow(rows, storedValues);
    // m_held counts bytes across all tables, so one large table can trigger sending the others
    // too.
    m_held += rows.size() - before;
    if (m_held > sendAbove)
        send();
}

void CopyQueue::send()
{
    QSqlDatabase db = m_connection.database();
    for (Table &table : m_tables) {
        if (table.rows.isEmpty())
            continue;
        m_connection.dialect().copyRows(db, table.name, table.columns, table.rows);
        table.rows.resize(0);
    }
    m_held = 0;
}

// Drops held rows unsent; places handed out earlier no longer exist, and append on one throws from
// vector::at.
void CopyQueue::clear()
{
    m_tables.clear();
    m_held = 0;
}
