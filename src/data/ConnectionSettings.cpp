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

QString ConnectionSettings::serverLabel() const
{
    if (!serverName.trimmed().isEmpty())
        return serverName.trimmed();
    if (engine == Engine::Sqlite)
        return folder;
    return QString("%1:%2/%3").arg(host).arg(port).arg(database);
}
