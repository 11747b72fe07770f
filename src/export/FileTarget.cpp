/*
 * Finds the file that writing to a path will replace: it follows the chain of symbolic links, up
 * to forty of them, to its end. It then refuses an end that exists but is not a regular file, and
 * lets a missing one pass, so a new file can be created.
 */
#include "export/FileTarget.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int mostLinks = 40;  // as the system follows them

QString notAFile(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: o destino não é um arquivo comum "
                          "(uma pasta, um dispositivo ou um FIFO).")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

QString FileTarget::resolve(const QString &path, QString *why)
{
    QFileInfo target(path);
    for (int links = 0; target.isSymLink(); ++links) {
        // The check runs before each step, so forty links are followed and a forty-first, or a
        // loop, fails with the not-a-file message.
        if (links == mostLinks) {
            *why = notAFile(path);
            return {};
        }
        target.setFile(target.symLinkTarget());
    }
    if (target.exists() && !target.isFile()) {
        *why = notAFile(path);
        return {};
    }
    return target.filePath();
}
