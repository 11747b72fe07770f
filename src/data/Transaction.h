#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class CopyQueue;
class TdtmPrincipal;

// One write transaction for one user action, on a connection (BANCO_ORVA by
// default). Whatever path leaves the scope without commit() rolls it back.
class Transaction
{
public:
    explicit Transaction(TdtmPrincipal &module);
    Transaction(TdtmPrincipal &module, Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Serialises every writer of the table until this transaction ends.
    void lock(const QString &table);
    // The locks of every table a write touches, in the one lock order
    // (data/LockOrder.h). A lock held already is not taken again.
    void lockAll(const QStringList &tables);
    void commit();
    void rollback();
    bool isActive() const { return m_active; }

    // Runs after a successful commit, in the order given.
    void onCommit(std::function<void()> action) { m_onCommit.push_back(std::move(action)); }

    // The rows bulk inserts hold for the engine's copy protocol; all of them
    // are sent before the commit.
    CopyQueue &copies();

    TdtmPrincipal &module() { return m_module; }
    Connection &connection() { return m_connection; }

private:
    void begin();
    void run(const QString &sql);

    TdtmPrincipal &m_module;
    Connection &m_connection;
    bool m_active = false;
    QSet<QString> m_locked;
    std::vector<std::function<void()>> m_onCommit;
    std::unique_ptr<CopyQueue> m_copies;
};
