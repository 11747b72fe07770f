#pragma once

#include <QString>

// Where a writer puts the file it is told to write. Every report and export
// file is written beside its target and then takes the target's place, so
// the target must be a file that may be replaced whole: a link leads to its
// file, which is replaced and the link kept; a folder, a device or a FIFO is
// never replaced.
namespace FileTarget {

// The file that writing to `path` replaces: `path` itself, or the end of its
// links (which need not exist yet). Empty, with the user's message in `why`,
// when that is not a regular file.
QString resolve(const QString &path, QString *why);

}
