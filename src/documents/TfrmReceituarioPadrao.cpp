/*
 * Maintains the single standard prescription text, stored in row 1 of receituario_Padrao, through
 * a record set bound to a memo box. The row is read on the first show and again each time editing
 * starts, so an edit begins from the stored text. If no row exists, editing appends one with key
 * 1. Buttons run through QActions kept by caption, and the permission layer reaches them through
 * actionsGatedBy. Each action's visible and enabled state is copied onto its button, and the
 * stateChanged signal of the record set keeps Alterar disabled during an edit.
 */
#include "documents/TfrmReceituarioPadrao.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "reports/ReportOpener.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldBinder.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString keyColumn = QStringLiteral("Id_Receituario_padrao");
const QString textColumn = QStringLiteral("descricao");
const QString rowSql = QStringLiteral("select * from receituario_Padrao where Id_Receituario_padrao = :row");
// The key of the only row this window reads or creates.
constexpr int standardRowKey = 1;

} // namespace

TfrmReceituarioPadrao::TfrmReceituarioPadrao(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_row(new RecordSet(module, "receituario_Padrao", this)),
      m_binder(new FieldBinder(*m_row, this)), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QString::fromUtf8("020 - Receituário padrão."));
    setObjectName(QStringLiteral("TfrmReceituarioPadrao"));
    m_text->setTabChangesFocus(true);
    // The memo edits the descricao column through the binder, so post writes whatever the box
    // holds.
    m_binder->bindMemo(m_text, textColumn);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Handlers are plain function pointers that take the window, so each lambda here must capture
    // nothing.
    addButton(buttons, "&Gravar", [](TfrmReceituarioPadrao &w) { w.save(); });
    addButton(buttons, "&Alterar", [](TfrmReceituarioPadrao &w) { w.startEditing(); });
    addButton(buttons, "&Sair", [](TfrmReceituarioPadrao &w) { ChildWindows::closeOwnWindow(&w); });
    addButton(buttons, QString::fromUtf8("&Imprimir..."), [](TfrmReceituarioPadrao &w) { w.print(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    connect(m_row, &RecordSet::stateChanged, this, &TfrmReceituarioPadrao::updateActions);
    // Called once now, so the button starts in the right state before any state change.
    updateActions();
}

TfrmReceituarioPadrao::~TfrmReceituarioPadrao() = default;

// A button that runs an action, so that the permissions can take it away.
QAction *TfrmReceituarioPadrao::addButton(QBoxLayout *buttons, const QString &caption,
                                          void (*handler)(TfrmReceituarioPadrao &))
{
    auto *button = new QPushButton(caption, this);
    // The action is parented to the button, so it lives as long as the button.
    auto *action = new QAction(caption, button);
    connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
    // A click triggers the action, so disabling or hiding the action also stops the button.
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Permissions act on the action. This copies the action's visible and enabled state to the
    // button whenever it changes.
    connect(action, &QAction::changed, button, [button, action] {
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    });
    buttons->addWidget(button);
    // Captions are the lookup keys of action(). A repeated caption would replace the earlier
    // entry.
    m_actions.insert(caption, action);
    return action;
}

QList<QAction *> TfrmReceituarioPadrao::actionsGatedBy(Flag flag) const
{
    // The Alterar flag gates both Alterar and Gravar, since saving needs an edit first. Other
    // flags gate nothing in this window.
    if (flag == Flag::Alterar)
        return {action("&Alterar"), action("&Gravar")};
    if (flag == Flag::Imprimir)
        return {action(QString::fromUtf8("&Imprimir..."))};
    return {};
}

void TfrmReceituarioPadrao::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_opened limits this read to the first show. Showing the window again keeps whatever the
    // record set holds.
    if (m_opened)
        return;
    m_opened = true;
    try {
        readRow();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmReceituarioPadrao::readRow()
{
    // Binding :row to 1 keeps the record set to at most the standard row.
    m_row->open(rowSql, RowValues{{":row", standardRowKey}});
}

void TfrmReceituarioPadrao::updateActions()
{
    // Alterar is enabled only outside editing, so it cannot restart an edit in progress.
    FunctionWindow::enable(action("&Alterar"), !m_row->isEditing());
}

// The text as it is now: row 1 edited, or begun when the table has none.
void TfrmReceituarioPadrao::startEditing()
{
    // During an edit this returns at once, so unsaved text is not replaced by a new read.
    if (m_row->isEditing())
        return;
    try {
        readRow();
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    // An empty result means row 1 does not exist yet. A new record with key 1 is started instead
    // of an edit.
    if (m_row->isEmpty()) {
        m_row->append();
        m_row->setValue(keyColumn, standardRowKey);
    } else {
        m_row->edit();
    }
    m_text->setFocus();
}

bool TfrmReceituarioPadrao::save()
{
    if (!m_row->isEditing()) {
        Messages::information(QStringLiteral("Clik em alterar para editar o registro."));
        return false;
    }
    try {
        m_row->post();  // the row then shows as stored
    } catch (const DbError &) {
        Messages::information(QStringLiteral("Erro ao tentar gravar o registro!"));
        return false;
    }
    Messages::information(QString::fromUtf8("Operação realizada com sucesso!"));
    return true;
}

void TfrmReceituarioPadrao::print()
{
    // The report takes no parameters and opens modal to this window.
    ReportOpener::showModal(m_module, QStringLiteral("TfrmreceituarioPadraoImp"), {}, this);
}
