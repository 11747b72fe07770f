#pragma once

#include "BackupArchive.h"
#include "data/ConnectionSettings.h"

#include <QString>
#include <QTextStream>

class TdtmPrincipal;

// Backups of a whole database while workstations keep working, and their
// restoring into an empty one. On the embedded engine each of the three
// files is copied as it stood at one moment (VACUUM INTO); on the server the
// three schemas are dumped at one moment by pg_dump.
namespace Backup {

// The admin tool's commands; false, having said why on `err`, when refused
// or failed.
// backup FILE
bool take(TdtmPrincipal &module, const QString &file, QTextStream &out, QTextStream &err);
// restore FILE: the whole file is read and checked before anything is
// written, and the embedded files are put in place before the database is
// opened; then the server's part, and the comparison with the definition.
bool prepareRestore(const ConnectionSettings &settings, const QString &file, QTextStream &err);
bool restoreAndCompare(TdtmPrincipal &module, const QString &file, QTextStream &out, QTextStream &err);

// Writes the backup of the module's database to `path`; false, with the
// user's message in `why`, when it cannot.
bool take(TdtmPrincipal &module, const QString &path, QString *why);

// Whether the header is that of a backup this program can restore into a
// database of `engine`; the message in `why` when not.
bool isRestorable(const BackupArchive::Header &header, Engine engine, int latestVersion, const QString &path,
                  QString *why);

// Whether the server's tools are installed (pg_dump or pg_restore); the
// message in `why` when not.
bool hasServerTool(const QString &program, QString *why);

// Puts the three database files of a verified backup into `folder`, which
// may not exist yet or hold only empty database files; refused otherwise.
bool restoreIntoFolder(const QString &path, const QString &folder, QString *why);

// Restores a verified backup into the module's server database, which may
// not hold the schemas orva, padrao and tezvo, or only with nothing in them;
// refused otherwise. All or nothing.
bool restoreIntoServer(TdtmPrincipal &module, const QString &path, QString *why);

}
