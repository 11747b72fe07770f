#pragma once

#include <QValidator>

class QLineEdit;

// Turns every letter into a capital as it is typed or pasted, accents
// included. Only what is typed changes: the text the field already shows
// (a stored value in small letters, say) stays as it is.
class UpperCaseValidator : public QValidator
{
    Q_OBJECT
public:
    explicit UpperCaseValidator(QObject *parent = nullptr);
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override { input = input.toUpper(); }

private:
    QString m_shown;  // the field's text before the change being validated
};

namespace UpperCaseEntry {
// Makes the field an upper-case entry holding at most maxLength characters
// (the width of its column).
void apply(QLineEdit *field, int maxLength);
QLineEdit *create(int maxLength, QWidget *parent = nullptr);
// Shows a stored value exactly as stored, whatever the field's validator.
void showStored(QLineEdit *field, const QString &text);
}
