#pragma once

#include <QLockFile>
#include <memory>

class TdtmPrincipal;

// Held while a database is created, upgraded or filled with the demo, so that
// two first starts (or a start and the admin tool) never do it at once: the
// second waits and then finds the work done. On the embedded engine a lock
// file in the data folder, which a dead process leaves stale; on the server a
// session lock that ends with the session.
class SetupLock
{
public:
    // Throws DbError when the other process does not finish in time.
    explicit SetupLock(TdtmPrincipal &module);
    ~SetupLock();
    SetupLock(const SetupLock &) = delete;
    SetupLock &operator=(const SetupLock &) = delete;

private:
    TdtmPrincipal &m_module;
    std::unique_ptr<QLockFile> m_file;
};
