#include "data/PasswordDigest.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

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

// The password's bytes, or nothing when a character has no byte of its own:
// the encoder writes 0x1A for it, and a lone surrogate is dropped.
std::optional<QByteArray> windows1252Bytes(const QString &password)
{
    const QString text = trimBlanksAndControls(password);
    QStringEncoder toWindows1252("windows-1252");
    const QByteArray bytes = toWindows1252(text);
    QStringDecoder fromWindows1252("windows-1252");
    if (toWindows1252.hasError() || QString(fromWindows1252(bytes)) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

bool PasswordDigest::isEncodable(const QString &password)
{
    return windows1252Bytes(password).has_value();
}

QString PasswordDigest::of(const QString &password)
{
    const std::optional<QByteArray> bytes = windows1252Bytes(password);
    if (!bytes)
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha512).toHex());
}
