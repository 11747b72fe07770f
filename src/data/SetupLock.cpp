#include "data/SetupLock.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"

#include <QDir>

namespace {

const int waitMs = 10 * 60 * 1000;

} // namespace

SetupLock::SetupLock(TdtmPrincipal &module) : m_module(module)
{
    const ConnectionSettings &s = module.settings();
    if (s.engine == Engine::Sqlite) {
        m_file = std::make_unique<QLockFile>(QDir(s.folder).filePath(QStringLiteral("orva.lock")));
        m_file->setStaleLockTime(0);  // a long demo load is not stale; a dead owner is
        if (!m_file->tryLock(waitMs))
            throw DbError(QStringLiteral("O banco de dados está sendo preparado por outro processo; "
                                         "tente de novo em instantes."));
        return;
    }
    QSqlDatabase db = module.orva().database();
    module.dialect().holdSetupLock(db, true);
}

SetupLock::~SetupLock()
{
    if (m_file)
        return;  // unlocked by its own destructor
    try {
        QSqlDatabase db = m_module.orva().database();
        m_module.dialect().holdSetupLock(db, false);
    } catch (const DbError &) {
        // The session is gone, and its lock with it.
    }
}
