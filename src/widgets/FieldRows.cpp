/*
 * Builds a caption label that is the buddy of its field and places the pair in a form or grid
 * layout. Both add overloads go through caption, so every field also gets an accessible name taken
 * from its caption.
 */
#include "widgets/FieldRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

QLabel *FieldRows::caption(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text);
    label->setBuddy(field);
    QString name = text;
    name.remove('&');
    // Example: "&Nome:" loses the mnemonic ampersand, then any trailing colons and dots, and the
    // field is named "Nome".
    field->setAccessibleName(name.trimmed().remove(QRegularExpression("[:.]+$")));
    return label;
}

QLabel *FieldRows::add(QFormLayout *layout, const QString &text, QWidget *field)
{
    QLabel *label = caption(text, field);
    layout->addRow(label, field);
    return label;
}

QLabel *FieldRows::add(QGridLayout *layout, int row, int column, const QString &text, QWidget *field, int fieldSpan)
{
    QLabel *label = caption(text, field);
    layout->addWidget(label, row, column);
    layout->addWidget(field, row, column + 1, 1, fieldSpan);
    return label;
}
