#pragma once

#include "data/ConnectionSettings.h"
#include "data/TdtmPrincipal.h"

#include <memory>

// Each test gets a fresh database of the engine named by ORVA_TEST_ENGINE
// (sqlite or postgres), with the schema and seed rows, copied from a template
// built once per test process. PostgreSQL is reached through ORVA_TEST_PGHOST,
// ORVA_TEST_PGPORT and ORVA_TEST_PGUSER; when it cannot be reached the test
// process fails.
class TestDatabase
{
public:
    static Engine engine();
    static QString engineName() { return ConnectionSettings::engineName(engine()); }

    // A new database, connected and made the program's data module, with
    // ADMIN as the current user.
    static std::unique_ptr<TdtmPrincipal> fresh();
    // A new database with nothing in it (schema version 0).
    static std::unique_ptr<TdtmPrincipal> empty();
    // Another workstation on the database of the last fresh() or empty().
    static std::unique_ptr<TdtmPrincipal> anotherWorkstation(const QString &tag);

    static ConnectionSettings currentSettings();
    // Runs one statement on the server's maintenance database (to make or
    // drop a database); false when it fails.
    static bool runOnServer(const ConnectionSettings &server, const QString &sql);
};
