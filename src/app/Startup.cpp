#include "app/Startup.h"

#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "schema/DemoData.h"
#include "widgets/Messages.h"

bool Startup::openDatabase(TdtmPrincipal &module)
{
    try {
        const bool firstStart = DatabaseSetup::embeddedIsNew(module.settings());
        if (!DatabaseSetup::prepareFolder(module.settings()) || !module.open())
            throw DbError(module.errorText());
        DatabaseSetup::upgrade(module);
        if (firstStart)
            DemoData::load(module);
        return true;
    } catch (const DbError &) {
        Messages::warning(QStringLiteral("Falha na conexão com o banco de dados!"));
        return false;
    }
}
