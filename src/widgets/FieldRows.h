#pragma once

#include <QString>

class QFormLayout;
class QGridLayout;
class QLabel;
class QWidget;

// "Caption + field" rows. The caption is the field's buddy, so its mnemonic
// reaches the field and screen readers name the field after it.
namespace FieldRows {

QLabel *caption(const QString &text, QWidget *field);
QLabel *add(QFormLayout *layout, const QString &text, QWidget *field);
QLabel *add(QGridLayout *layout, int row, int column, const QString &text, QWidget *field, int fieldSpan = 1);

}
