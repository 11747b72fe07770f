/*
 * Builds the standard toolbar from a fixed table of captions, keys and separators, connects each
 * action to the handler registered under its caption, and returns the actions keyed by caption.
 * gatedBy then maps a permission flag to the single action it controls, using the same captions as
 * lookup keys.
 */
#include "widgets/StandardToolbar.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QToolBar>
#include <QWidget>

namespace {

struct ToolbarEntry {
    const char *caption;
    QList<QKeySequence> keys;
    // Draws a separator ahead of the entry, splitting the editing, saving, navigation and closing
    // groups.
    bool gapBefore;
};

const QList<ToolbarEntry> &toolbarEntries()
{
    static const QList<ToolbarEntry> entries = {
        {"Novo", {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, false},
        {"Alterar", {QKeySequence(Qt::CTRL | Qt::Key_A)}, false},
        {"Excluir", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, false},
        {"Atualizar", {QKeySequence(Qt::CTRL | Qt::Key_F5)}, false},
        {"Gravar", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)}, true},
        {"Cancelar", {QKeySequence(Qt::CTRL | Qt::Key_Backspace)}, false},
        {"Primeiro", {QKeySequence(Qt::CTRL | Qt::Key_Home)}, true},
        {"Anterior", {QKeySequence(Qt::CTRL | Qt::Key_Left)}, false},
        {"Próximo", {QKeySequence(Qt::CTRL | Qt::Key_Right)}, false},
        {"Último", {QKeySequence(Qt::CTRL | Qt::Key_End)}, false},
        // Qt would run neither of two actions sharing a key: only "Pesquisar" has it.
        {"Imprimir...", {}, true},
        {"Pesquisar", {QKeySequence(Qt::CTRL | Qt::Key_P)}, false},
        {"Sair", {QKeySequence(Qt::CTRL | Qt::Key_S)}, true},
    };
    return entries;
}

} // namespace

QHash<QString, QAction *> StandardToolbar::build(QWidget *window, QToolBar *bar,
                                                 const QHash<QString, std::function<void()>> &handlers)
{
    QHash<QString, QAction *> actions;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolbarEntry &entry : toolbarEntries()) {
        if (entry.gapBefore)
            bar->addSeparator();
        const QString caption = QString::fromUtf8(entry.caption);
        QAction *action = bar->addAction(caption);
        action->setIconText(caption);
        action->setToolTip(caption);
        // An entry with an empty key list gets no shortcut.
        action->setShortcuts(entry.keys);
        // Because the action is also added to the window, its key works whenever focus is in the
        // window or one of its children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window->addAction(action);
        // A caption with no handler still gets an action, which does nothing when triggered.
        if (const auto handler = handlers.value(caption))
            QObject::connect(action, &QAction::triggered, window, handler);
        // Captions are the keys, so renaming an entry changes what build's callers and gatedBy
        // find.
        actions.insert(caption, action);
    }
    return actions;
}

QList<QAction *> StandardToolbar::gatedBy(const QHash<QString, QAction *> &actions, FunctionWindow::Flag flag)
{
    switch (flag) {
    case FunctionWindow::Flag::Incluir:
        return {actions.value("Novo")};
    case FunctionWindow::Flag::Alterar:
        return {actions.value("Alterar")};
    case FunctionWindow::Flag::Excluir:
        return {actions.value("Excluir")};
    case FunctionWindow::Flag::Imprimir:
        return {actions.value("Imprimir...")};
    }
    return {};
}
