/*
 * Parses and names the engine and encryption modes used in settings files, and builds the label
 * shown for a server.
 */
#include "data/ConnectionSettings.h"

// Case and surrounding blanks are ignored, and "postgresql" is accepted too. On failure *out is
// left alone, so callers keep their fallback.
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

namespace {

constexpr SslMode sslModes[] = {SslMode::Disable, SslMode::Prefer, SslMode::Require, SslMode::VerifyFull};

} // namespace

QString ConnectionSettings::sslModeName(SslMode mode)
{
    switch (mode) {
    case SslMode::Disable:
        return QStringLiteral("disable");
    case SslMode::Prefer:
        return QStringLiteral("prefer");
    case SslMode::Require:
        return QStringLiteral("require");
    case SslMode::VerifyFull:
        return QStringLiteral("verify-full");
    }
    return {};
}

bool ConnectionSettings::parseSslMode(const QString &text, SslMode *out)
{
    const QString t = text.trimmed().toLower();
    // Matching against sslModeName keeps parsing and naming to one spelling.
    for (const SslMode mode : sslModes) {
        if (t == sslModeName(mode)) {
            *out = mode;
            return true;
        }
    }
    return false;
}

QString ConnectionSettings::serverLabel() const
{
    if (!serverName.trimmed().isEmpty())
        return serverName.trimmed();
    if (engine == Engine::Sqlite)
        return folder;
    // For example, host localhost, port 5432 and database orva give "localhost:5432/orva".
    return QString("%1:%2/%3").arg(host).arg(port).arg(database);
}
