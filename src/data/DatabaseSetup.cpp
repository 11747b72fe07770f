#include "data/DatabaseSetup.h"

#include "data/SchemaDefinition.h"
#include "data/SchemaMigrator.h"
#include "data/SqliteDialect.h"

#include <QDir>
#include <QFileInfo>

bool DatabaseSetup::embeddedIsNew(const ConnectionSettings &settings)
{
    return settings.engine == Engine::Sqlite
           && !QFileInfo::exists(QDir(settings.folder).filePath(SqliteDialect::fileName(LogicalDb::Orva)));
}

bool DatabaseSetup::prepareFolder(const ConnectionSettings &settings)
{
    return settings.engine != Engine::Sqlite || QDir().mkpath(settings.folder);
}

int DatabaseSetup::upgrade(TdtmPrincipal &module)
{
    return SchemaMigrator(module, schemaDefinition()).upgrade();
}
