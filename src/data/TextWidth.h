#pragma once

#include <QString>

// Column widths count characters, as both engines do, not the UTF-16 units
// of a QString: a character outside the Basic Multilingual Plane takes two.
namespace TextWidth {

int length(const QString &text);
// The text cut to at most width characters, never inside a character.
QString cut(const QString &text, int width);

}
