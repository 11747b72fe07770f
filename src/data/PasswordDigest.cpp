#include "data/PasswordDigest.h"

#include <QCryptographicHash>
#include <QStringEncoder>

namespace {

QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString PasswordDigest::of(const QString &password)
{
    QStringEncoder toWindows1252("windows-1252");
    const QByteArray bytes = toWindows1252(trimBlanksAndControls(password));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toHex());
}
