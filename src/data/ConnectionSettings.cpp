#include "data/ConnectionSettings.h"

bool ConnectionSettings::parseEngine(const QString &text, Engine *out)
{
    const QString t = text.trimmed().toLower();
    if (t == "sqlite") {
        *out = Engine::Sqlite;
        return true;
    }
    if (t == "postgres" || t == "postgresql") {
        *out = Engine::Postgres;
        return true;
    }
    return false;
}
