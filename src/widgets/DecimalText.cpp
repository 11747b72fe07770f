/*
 * Formats decimals with the locale's separator and reads typed decimals that fit a numeric
 * column's precision and scale.
 */
#include "widgets/DecimalText.h"

#include <QLocale>
#include <QRegularExpression>

QString DecimalText::show(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> DecimalText::read(const QString &typed, int precision, int scale)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:[.,](\\d+))?$"));
    const QRegularExpressionMatch match = number.match(typed.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(1);
    // Leading zeros are dropped but one digit is kept, so "007,5" counts 1 whole digit. With
    // precision 5 and scale 2, at most 3 whole and 2 decimal digits pass.
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    if (whole.size() > precision - scale || match.captured(2).size() > scale)
        return std::nullopt;
    return (whole + '.' + (match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2))).toDouble();
}
