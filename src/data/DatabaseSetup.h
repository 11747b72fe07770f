#pragma once

#include "data/ConnectionSettings.h"
#include "data/DbError.h"
#include "data/SchemaDefinition.h"

class TdtmPrincipal;

// A database this program must not use or create as it stands; the text says
// why and what to do.
class SetupRefusal : public DbError
{
public:
    explicit SetupRefusal(const QString &message) : DbError(message) {}
};

// Getting a database ready before the first window opens.
namespace DatabaseSetup {

// Makes the embedded folder (readable by its owner only) and the empty
// database files in it (0600), before the engine opens them. Throws DbError.
void prepareStorage(const ConnectionSettings &settings);
// Refuses (SetupRefusal) a database in another text encoding than UTF-8, or
// of a newer schema version than this program knows.
void checkDatabase(TdtmPrincipal &module);
// Creates or upgrades the schema to the latest version; returns that version.
// Throws DbError.
int upgrade(TdtmPrincipal &module, const InitialLogins &logins = {});
// Grants the workstations' group what it may do on every table (where the
// engine has logins), after the administrator's create. Throws DbError.
void grantWorkstations(TdtmPrincipal &module);
// Creates or renews a login of the workstations' group. Throws DbError.
void saveWorkstationLogin(TdtmPrincipal &module, const QString &name, const QString &password);

}
