#pragma once

#include <QString>
#include <optional>

// Decimal numbers as the users read and type them: the regional decimal
// separator and no trailing zeros ("5", "40,5").
namespace DecimalText {

QString show(double value);
// A typed number: digits with at most one decimal separator, "," or ".",
// blanks at both ends ignored; no more whole and decimal digits than a
// numeric(precision, scale) column keeps. Anything else gives no value.
std::optional<double> read(const QString &typed, int precision, int scale);

}
