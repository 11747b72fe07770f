/*
 * Keeps bound widgets and a record set in step both ways. Record set signals make refresh or
 * showColumn load values into the widgets, and widget signals call write, which stores into the
 * row only while it is being edited. Two guards stop the loop between them: m_loading is set while
 * widgets are filled, so their change signals write nothing, and m_writing names the column a
 * control is writing, so the resulting valueChanged is not shown back into it. typed converts
 * typed text into the column's type before it is stored.
 */
#include "widgets/FieldBinder.h"

#include "data/RecordSet.h"
#include "data/SchemaDefinition.h"
#include "data/TextWidth.h"
#include "widgets/DecimalText.h"
#include "widgets/TextWidthLimit.h"
#include "widgets/UpperCaseEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>

FieldBinder::FieldBinder(RecordSet &rows, QObject *parent) : QObject(parent), m_rows(rows)
{
    connect(&rows, &RecordSet::currentChanged, this, &FieldBinder::refresh);
    connect(&rows, &RecordSet::stateChanged, this, &FieldBinder::refresh);
    connect(&rows, &RecordSet::rowsReset, this, &FieldBinder::refresh);
    connect(&rows, &RecordSet::valueChanged, this, &FieldBinder::showColumn);
}

// A choice set by the window's code (a default, a lookup) shows at once in
// its list or check box. Text boxes are left to their typing: a window that
// writes a text itself shows it itself.
void FieldBinder::showColumn(const QString &column)
{
    // Nothing is shown during loads or for the column the binder is writing itself; column names
    // are compared case-insensitively throughout.
    if (m_loading || column.compare(m_writing, Qt::CaseInsensitive) == 0)
        return;
    m_loading = true;
    for (const Binding &b : m_bindings) {
        const bool choice = b.kind == Kind::Check || b.kind == Kind::Lookup || b.kind == Kind::Choice;
        if (b.widget && choice && b.column.compare(column, Qt::CaseInsensitive) == 0)
            show(b);
    }
    m_loading = false;
}

int FieldBinder::widthOf(const QString &column) const
{
    const ColumnDef *c = m_rows.table().column(column);
    // Only VarChar columns carry a width limit; 0 means no limit, which also covers unknown
    // columns.
    return c && c->type == ColumnType::VarChar ? c->width : 0;
}

void FieldBinder::bindText(QLineEdit *field, const QString &column, bool alwaysReadOnly)
{
    if (const int width = widthOf(column))
        TextWidthLimit::apply(field, width);
    const ColumnDef *c = m_rows.table().column(column);
    // An integer column gets an integer validator unless the field already has one.
    if (c && c->type == ColumnType::Integer && !field->validator())
        field->setValidator(new QIntValidator(field));
    // The field's text, not the signal's: the width limit may have cut it.
    connect(field, &QLineEdit::textEdited, this, [this, field, column] { write(column, typed(column, field->text())); });
    add({field, column, Kind::Text, alwaysReadOnly});
}

void FieldBinder::bindMemo(QPlainTextEdit *field, const QString &column)
{
    const int width = widthOf(column);
    connect(field, &QPlainTextEdit::textChanged, this, [this, field, column, width] {
        if (m_loading)
            return;
        QString text = field->toPlainText();
        // Text over the width is cut and put back with signals blocked, so setPlainText does not
        // re-enter this handler; the cursor is moved to the end.
        if (width > 0 && TextWidth::length(text) > width) {
            text = TextWidth::cut(text, width);
            const QSignalBlocker quiet(field);
            field->setPlainText(text);
            field->moveCursor(QTextCursor::End);
        }
        write(column, typed(column, text));
    });
    add({field, column, Kind::Memo});
}

void FieldBinder::bindCheck(QCheckBox *field, const QString &column, const QString &checkedWord,
                            const QString &clearedWord)
{
    connect(field, &QCheckBox::toggled, this, [this, column, checkedWord, clearedWord](bool on) {
        write(column, on ? checkedWord : clearedWord);
    });
    add({field, column, Kind::Check, false, checkedWord, clearedWord});
}

void FieldBinder::bindLookup(QComboBox *field, const QString &column)
{
    connect(field, &QComboBox::currentIndexChanged, this, [this, field, column] {
        write(column, field->currentData());
    });
    add({field, column, Kind::Lookup});
}

void FieldBinder::bindChoice(QComboBox *field, const QString &column)
{
    connect(field, &QComboBox::currentIndexChanged, this, [this, field, column] {
        // When nothing is selected, null is stored rather than an empty text.
        write(column, field->currentIndex() < 0 ? QVariant() : QVariant(field->currentText()));
    });
    add({field, column, Kind::Choice});
}

QWidget *FieldBinder::widgetFor(const QString &column) const
{
    for (const Binding &b : m_bindings) {
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.widget;
    }
    return nullptr;
}

// The new widget is filled and its editability set under m_loading, so filling it writes nothing
// back.
void FieldBinder::add(const Binding &binding)
{
    m_bindings.append(binding);
    m_loading = true;
    show(binding);
    setEditable(binding, m_rows.isEditing());
    m_loading = false;
}

void FieldBinder::refresh()
{
    m_loading = true;
    for (const Binding &b : m_bindings) {
        // A widget destroyed since it was bound leaves a null QPointer and is skipped.
        if (!b.widget)
            continue;
        show(b);
        setEditable(b, m_rows.isEditing());
    }
    m_loading = false;
}

void FieldBinder::show(const Binding &b)
{
    const QVariant value = m_rows.value(b.column);
    switch (b.kind) {
    case Kind::Text:
        // Doubles are shown through DecimalText, so they use the regional separator and no
        // trailing zeros.
        UpperCaseEntry::showStored(static_cast<QLineEdit *>(b.widget.data()),
                                   value.metaType().id() == QMetaType::Double ? DecimalText::show(value.toDouble())
                                                                              : value.toString());
        break;
    case Kind::Memo:
        static_cast<QPlainTextEdit *>(b.widget.data())->setPlainText(value.toString());
        break;
    case Kind::Check:
        static_cast<QCheckBox *>(b.widget.data())->setChecked(value.toString() == b.checkedWord);
        break;
    case Kind::Lookup: {
        auto *combo = static_cast<QComboBox *>(b.widget.data());
        // A null value, or a key not in the list, leaves no entry selected, because findData
        // returns -1.
        combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value));
        break;
    }
    case Kind::Choice: {
        auto *combo = static_cast<QComboBox *>(b.widget.data());
        // Stored values are matched trimmed, so a padded column value still finds its entry.
        combo->setCurrentIndex(value.isNull() ? -1 : combo->findText(value.toString().trimmed()));
        break;
    }
    }
}

void FieldBinder::setEditable(const Binding &b, bool editable)
{
    // Line and plain text edits become read-only and keep their text selectable; other widgets are
    // disabled.
    editable = editable && !b.alwaysReadOnly;
    if (auto *line = qobject_cast<QLineEdit *>(b.widget))
        line->setReadOnly(!editable);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(b.widget))
        memo->setReadOnly(!editable);
    else
        b.widget->setEnabled(editable);
}

void FieldBinder::write(const QString &column, const QVariant &value)
{
    // Nothing is stored while widgets are being filled or while the row is only browsed.
    if (m_loading || !m_rows.isEditing())
        return;
    m_writing = column;
    m_rows.setValue(column, value);
    m_writing.clear();
}

QVariant FieldBinder::typed(const QString &column, const QString &text) const
{
    // Empty text stores null for every column type.
    if (text.isEmpty())
        return {};
    const ColumnDef *c = m_rows.table().column(column);
    if (c && c->type == ColumnType::Integer) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // Integer text that does not parse stores null.
        return ok ? QVariant(n) : QVariant();
    }
    // A decimal that is not a number stays text, for the window's check to refuse.
    if (c && c->type == ColumnType::Numeric) {
        // Text of spaces only also stores null for a decimal column.
        if (text.trimmed().isEmpty())
            return {};
        const std::optional<double> number = DecimalText::read(text, c->width, c->scale);
        return number ? QVariant(*number) : QVariant(text);
    }
    return text;
}
