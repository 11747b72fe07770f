#include "widgets/TextWidthLimit.h"

#include "data/TextWidth.h"

#include <QLineEdit>

void TextWidthLimit::apply(QLineEdit *field, int width)
{
    if (width <= 0)
        return;
    // Room for every character to be a pair; the cut below keeps the count.
    field->setMaxLength(2 * width);
    QObject::connect(field, &QLineEdit::textEdited, field, [field, width](const QString &text) {
        if (TextWidth::length(text) <= width)
            return;
        const int cursor = field->cursorPosition();
        const QString kept = TextWidth::cut(text, width);
        field->setText(kept);
        field->setCursorPosition(qMin(cursor, int(kept.size())));
    });
}
