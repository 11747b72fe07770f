#pragma once

#include <QString>

// The formats of dates and numbers between the program and its users:
// "dd/MM/yyyy", decimal comma.
namespace RegionalFormats {
void apply();
inline const QString dateFormat = QStringLiteral("dd/MM/yyyy");
inline const QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
}
