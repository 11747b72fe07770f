#pragma once

#include "data/ConnectionSettings.h"

#include <QString>
#include <QStringList>

// The site's settings, read from one INI file that the program never writes:
// the file given with "--settings FILE", else $XDG_CONFIG_HOME/orvalume/orvalume.ini,
// else orvalume/orvalume.ini in one of $XDG_CONFIG_DIRS. Only when there is no
// file at all is the embedded database in $XDG_DATA_HOME/orvalume used.
//
// Values are read as written: everything after "=" on its line, blanks around
// it dropped, so a password may hold "," ";" "#" or quotes. Comments take whole
// lines starting with ";" or "#". A file that cannot be read, lacks the
// [database] section, names an unknown section or key, or holds a value that
// is not valid is refused with a message naming the file and the key.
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
    // Reads the file named on a command line, which must be there.
    static SiteSettings loadNamed(const QString &file);
    // The settings of the program's command line: "--settings FILE", or none.
    static SiteSettings fromArguments(const QStringList &arguments);
    // Why the settings cannot be used; empty when they can.
    QString problem;

    // The settings the program started with; the defaults until it sets them.
    static const SiteSettings &current();
    static void setCurrent(const SiteSettings &settings);
};
