#include "app/SiteSettings.h"

#include <QSettings>
#include <QStandardPaths>

QString SiteSettings::fileName()
{
    return QStringLiteral("orvalume/orvalume.ini");
}

QString SiteSettings::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvalume";
}

SiteSettings SiteSettings::load(const QString &explicitFile)
{
    SiteSettings s;
    s.connection.folder = defaultDataFolder();
    s.sourceFile = explicitFile.isEmpty()
                       ? QStandardPaths::locate(QStandardPaths::GenericConfigLocation, fileName())
                       : explicitFile;
    if (s.sourceFile.isEmpty())
        return s;

    QSettings ini(s.sourceFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        s.problem = QString("Arquivo de configuração ilegível: %1").arg(s.sourceFile);
        return s;
    }
    ini.beginGroup("database");
    const QString engine = ini.value("engine", "sqlite").toString();
    if (!ConnectionSettings::parseEngine(engine, &s.connection.engine))
        s.problem = QString("Motor de banco desconhecido: %1").arg(engine);
    s.connection.folder = ini.value("folder", s.connection.folder).toString();
    s.connection.host = ini.value("host", s.connection.host).toString();
    s.connection.port = ini.value("port", s.connection.port).toInt();
    s.connection.database = ini.value("name", s.connection.database).toString();
    s.connection.user = ini.value("user").toString();
    s.connection.password = ini.value("password").toString();
    s.connection.timeZone = ini.value("time_zone").toString();
    ini.endGroup();

    ini.beginGroup("mail");
    s.mailRelay = ini.value("relay").toString();
    s.mailPort = ini.value("port", s.mailPort).toInt();
    s.mailIdentity = ini.value("identity").toString();
    s.mailPassword = ini.value("password").toString();
    s.notificationMailbox = ini.value("mailbox").toString();
    s.notificationPicture = ini.value("picture").toString();
    ini.endGroup();

    s.connection.serverName = ini.value("system/server_name").toString();
    return s;
}
