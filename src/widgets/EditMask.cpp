#include "widgets/EditMask.h"

#include <QHash>

namespace {

// The system's mask letters and Qt's letter for the same kind of character.
const QHash<QChar, QChar> &letters()
{
    static const QHash<QChar, QChar> map = {
        {'0', '9'}, {'9', '0'}, {'#', '#'}, {'L', 'A'}, {'l', 'a'},
        {'A', 'N'}, {'a', 'n'}, {'C', 'X'}, {'c', 'x'},
    };
    return map;
}

// Characters Qt reads as mask letters, escaped when the system means them as text.
bool isQtMaskLetter(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!{}[]").contains(c);
}

} // namespace

EditMask EditMask::fromSystem(const QString &systemMask)
{
    const QStringList parts = systemMask.split(';');
    EditMask mask;
    if (parts.size() > 1)
        mask.keepsLiterals = parts[1].trimmed() != "0";
    if (parts.size() > 2 && !parts[2].isEmpty())
        mask.blank = parts[2].at(0);

    const QString body = parts.first();
    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == '\\' && i + 1 < body.size()) {
            qt += QString("\\") + body.at(++i);
        } else if (c == '<' && i + 1 < body.size() && body.at(i + 1) == '>') {
            qt += '!';
            ++i;
        } else if (c == '>' || c == '<') {
            qt += c;
        } else if (c == '!') {
            continue;  // blank trimming side: Qt has no such switch
        } else if (letters().contains(c)) {
            qt += letters().value(c);
        } else if (isQtMaskLetter(c)) {
            qt += QString("\\") + c;
        } else {
            qt += c;
        }
    }
    mask.inputMask = qt + ';' + mask.blank;
    return mask;
}

QString EditMask::stored(const QString &displayed) const
{
    if (keepsLiterals)
        return displayed.trimmed();
    QString value;
    for (const QChar c : displayed) {
        if (c.isLetterOrNumber())
            value += c;
    }
    return value;
}
