#pragma once

class QLineEdit;

// Holds a field to a column's width in characters, as the engines count
// them: a character outside the Basic Multilingual Plane is two QChars, and
// a cut never falls between them.
namespace TextWidthLimit {
void apply(QLineEdit *field, int width);
}
