#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class RecordSet;

// Ties entry widgets to the columns of a record set: they show the current
// row as stored, accept typing only while the row is inserted or edited,
// write what is typed into the row, and hold no more than the column does.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(RecordSet &rows, QObject *parent = nullptr);

    void bindText(QLineEdit *field, const QString &column, bool alwaysReadOnly = false);
    void bindMemo(QPlainTextEdit *field, const QString &column);
    // A check box that writes one word when ticked and another when cleared.
    void bindCheck(QCheckBox *field, const QString &column, const QString &checkedWord, const QString &clearedWord);
    // A list whose entries carry the key to store in their data.
    void bindLookup(QComboBox *field, const QString &column);
    // A list whose entries' texts are the values to store.
    void bindChoice(QComboBox *field, const QString &column);

    QWidget *widgetFor(const QString &column) const;
    void refresh();

private:
    enum class Kind { Text, Memo, Check, Lookup, Choice };
    struct Binding {
        QPointer<QWidget> widget;
        QString column;
        Kind kind;
        bool alwaysReadOnly = false;
        QString checkedWord, clearedWord;
    };

    void add(const Binding &binding);
    void showColumn(const QString &column);
    void show(const Binding &b);
    void setEditable(const Binding &b, bool editable);
    void write(const QString &column, const QVariant &value);
    QVariant typed(const QString &column, const QString &text) const;
    int widthOf(const QString &column) const;

    RecordSet &m_rows;
    QList<Binding> m_bindings;
    bool m_loading = false;
    QString m_writing;  // the column a control is writing into
};
