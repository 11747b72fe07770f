#pragma once

#include <QValidator>

class QLineEdit;

// Turns every letter into a capital as it is typed or pasted, accents included.
class UpperCaseValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override { input = input.toUpper(); }
};

namespace UpperCaseEntry {
// Makes the field an upper-case entry holding at most maxLength characters
// (the width of its column).
void apply(QLineEdit *field, int maxLength);
QLineEdit *create(int maxLength, QWidget *parent = nullptr);
}
