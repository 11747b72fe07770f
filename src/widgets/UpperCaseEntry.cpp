#include "widgets/UpperCaseEntry.h"

#include <QLineEdit>

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    input = input.toUpper();
    return Acceptable;
}

void UpperCaseEntry::apply(QLineEdit *field, int maxLength)
{
    field->setValidator(new UpperCaseValidator(field));
    field->setMaxLength(maxLength);
}

QLineEdit *UpperCaseEntry::create(int maxLength, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    apply(field, maxLength);
    return field;
}
