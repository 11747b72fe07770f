#pragma once

#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QWidget>

class FieldBinder;
class QAction;
class QPlainTextEdit;
class RecordSet;
class TdtmPrincipal;

// Function 020: the one standard prescription text of the system, kept in
// row 1 of receituario_Padrao. It is read-only until "&Alterar"; "&Gravar"
// writes it back only if nobody changed it since it was read.
class TfrmReceituarioPadrao : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmReceituarioPadrao(TdtmPrincipal &module, QWidget *parent = nullptr);
    ~TfrmReceituarioPadrao() override;

    QList<QAction *> actionsGatedBy(Flag flag) const override;
    QSize sizeHint() const override { return {620, 420}; }

    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    QPlainTextEdit *textBox() const { return m_text; }
    RecordSet &standardRow() { return *m_row; }

    // The buttons, as a clerk would press them.
    void startEditing();
    bool save();
    void print();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAction *addButton(class QBoxLayout *buttons, const QString &caption, void (*handler)(TfrmReceituarioPadrao &));
    void readRow();
    void updateActions();

    TdtmPrincipal &m_module;
    RecordSet *m_row;
    FieldBinder *m_binder;
    QPlainTextEdit *m_text;
    QHash<QString, QAction *> m_actions;
    bool m_opened = false;
};
