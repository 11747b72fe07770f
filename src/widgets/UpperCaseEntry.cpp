/*
 * Upper-case entry fields. The validator keeps a copy of the field's text, refreshed on every
 * textChanged. validate() compares the proposed text with that copy to find the span just typed or
 * pasted, and capitalises only that span. apply() installs the validator and then the column width
 * limit. showStored() detaches the validator while setting a stored value, so the value appears as
 * stored.
 */
#include "widgets/UpperCaseEntry.h"

#include "widgets/TextWidthLimit.h"

#include <QLineEdit>

UpperCaseValidator::UpperCaseValidator(QObject *parent) : QValidator(parent)
{
    if (auto *field = qobject_cast<QLineEdit *>(parent)) {
        m_shown = field->text();
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
    }
}

// The typed or pasted part ends at the cursor; what follows it and what
// precedes it unchanged are the text that was already there.
QValidator::State UpperCaseValidator::validate(QString &input, int &position) const
{
    const qsizetype cursor = qBound(qsizetype(0), qsizetype(position), input.size());
    const QStringView after = QStringView(input).mid(cursor);
    const qsizetype kept = m_shown.endsWith(after) ? after.size() : 0;
    const qsizetype end = input.size() - kept;
    const qsizetype shownEnd = m_shown.size() - kept;
    qsizetype begin = 0;
    // The loop skips the unchanged prefix, after the unchanged tail is set aside. For example,
    // shown "abc" with "x" typed after "a" gives input "axbc" and position 2. The tail "bc" is
    // kept (2 characters), so end is 2 and shownEnd is 1. The prefix stops at begin 1, so only "x"
    // becomes "X".
    while (begin < end && begin < shownEnd && input.at(begin) == m_shown.at(begin))
        ++begin;
    const QString typed = input.mid(begin, end - begin).toUpper();  // "ß" becomes "SS"
    position += int(typed.size() - (end - begin));
    input.replace(begin, end - begin, typed);
    return Acceptable;
}

void UpperCaseEntry::apply(QLineEdit *field, int maxLength)
{
    field->setValidator(new UpperCaseValidator(field));
    TextWidthLimit::apply(field, maxLength);
}

QLineEdit *UpperCaseEntry::create(int maxLength, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    apply(field, maxLength);
    return field;
}

void UpperCaseEntry::showStored(QLineEdit *field, const QString &text)
{
    const QValidator *validator = field->validator();
    field->setValidator(nullptr);
    field->setText(text);
    field->setValidator(validator);
}
