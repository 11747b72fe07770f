#pragma once

#include "data/ConnectionSettings.h"

#include <QString>

// The site's settings, read from one INI file that the program never writes:
// $XDG_CONFIG_HOME/orvalume/orvalume.ini, else orvalume/orvalume.ini in one of
// $XDG_CONFIG_DIRS. Without a file, the embedded database in
// $XDG_DATA_HOME/orvalume is used.
struct SiteSettings {
    ConnectionSettings connection;

    QString mailRelay;
    int mailPort = 587;
    QString mailIdentity;       // the relay's client identity (user)
    QString mailPassword;
    QString notificationMailbox;
    QString notificationPicture;

    QString sourceFile;         // empty when no file was found

    static QString fileName();
    static QString defaultDataFolder();
    // Reads the file found in the standard places, or the one given.
    static SiteSettings load(const QString &explicitFile = {});
    // Why the file cannot be used; empty when it can.
    QString problem;
};
