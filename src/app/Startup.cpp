/*
 * Connects the module and readies its database. openDatabase prepares storage and opens the
 * connection, then runs prepare under a SetupLock. prepare checks encoding and schema version,
 * refuses a server schema not yet created, upgrades, and loads demo data into the embedded
 * database when DemoData::wanted says so. Each failure becomes a warning and a false result.
 */
#include "app/Startup.h"

#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/SchemaMigrator.h"
#include "data/SetupLock.h"
#include "data/TdtmPrincipal.h"
#include "schema/DemoData.h"
#include "widgets/Messages.h"

namespace {

// A shared server is created by its administrator, never by a workstation:
// the workstation would give it the demo logins.
void requireServerCreated(TdtmPrincipal &module)
{
    if (module.settings().engine == Engine::Sqlite)
        return;
    // Version 0 means there is no schema yet; only the embedded engine goes on to create it during
    // upgrade.
    if (SchemaMigrator(module, schemaDefinition()).currentVersion() == 0)
        throw SetupRefusal(QStringLiteral("O banco de dados ainda não foi criado no servidor.\r"
                                          "O administrador deve criá-lo com orvalume-admin create."));
}

void prepare(TdtmPrincipal &module)
{
    // Held until prepare returns, across the check, the upgrade and the demo load.
    const SetupLock lock(module);
    DatabaseSetup::checkDatabase(module);
    requireServerCreated(module);
    DatabaseSetup::upgrade(module);
    if (module.settings().engine == Engine::Sqlite && DemoData::wanted(module))
        DemoData::load(module);
}

} // namespace

bool Startup::openDatabase(TdtmPrincipal &module)
{
    try {
        DatabaseSetup::prepareStorage(module.settings());
        if (!module.open())
            throw DbError(module.errorText());
    } catch (const DbError &) {
        const QString failure = QStringLiteral("Falha na conexão com o banco de dados!");
        Messages::warning(module.refusal().isEmpty() ? failure : failure + '\r' + module.refusal());
        return false;
    }
    try {
        prepare(module);
        return true;
    } catch (const SetupRefusal &e) {
        Messages::warning(e.message());
    } catch (const DbError &e) {
        Messages::warning(QStringLiteral("Não foi possível preparar o banco de dados.\r") + e.message());
    }
    return false;
}
