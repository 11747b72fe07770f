/*
 * Validates typed e-mail addresses by string tests alone, without looking the domain up.
 */
#include "registry/EmailAddress.h"

#include <QStringView>

#include <algorithm>

namespace {

constexpr qsizetype shortestFirstDomainPart = 2;

bool hasBlankOrControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

bool isValidDomain(QStringView domain)
{
    const qsizetype firstDot = domain.indexOf(u'.');
    if (firstDot < shortestFirstDomainPart)
        return false;
    return !domain.endsWith(u'.') && !domain.contains(u"..");
}

}

bool EmailAddress::isValid(const QString &text)
{
    const QString address = text.trimmed();
    const qsizetype at = address.indexOf(u'@');
    if (at < 1 || address.count(u'@') != 1 || hasBlankOrControl(address))
        return false;
    return isValidDomain(QStringView(address).sliced(at + 1));
}
