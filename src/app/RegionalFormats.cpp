/*
 * Makes Brazilian Portuguese the default locale, and drops the thousands separator from numbers.
 */
#include "app/RegionalFormats.h"

#include <QLocale>

void RegionalFormats::apply()
{
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    brazil.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(brazil);
}
