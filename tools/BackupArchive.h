#pragma once

#include <QString>
#include <QStringList>

// The file of a backup: a header (what engine, at what schema version, which
// parts) and then each part, a database file or a server dump, with its
// length and its SHA-256, so that a damaged or cut file is known before
// anything is restored from it.
namespace BackupArchive {

struct Header {
    QString engine;     // "sqlite" or "postgres"
    int schemaVersion = 0;
    QStringList parts;  // names of the parts, in their order in the file
};

// Writes the header and the files named in `sources` (part name -> file)
// beside `path` and puts the whole in its place when complete; false, with
// the user's message in `why`, when it cannot. `path` is taken as report
// files take their targets.
bool write(const QString &path, const Header &header, const QStringList &sources, QString *why);

// Reads the whole file and checks it; false, with the user's message in
// `why`, when it is no backup or is damaged or cut short. Writes nothing.
bool verify(const QString &path, Header *header, QString *why);

// Writes each part of a file that verify() accepted as `folder`/prefix+name,
// checking the sums again; false, with the message in `why`, when the file
// changed meanwhile or a part cannot be written (the parts written stay for
// the caller to remove).
bool extract(const QString &path, const QString &folder, const QString &prefix, QString *why);

}
