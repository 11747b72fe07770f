#pragma once

#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

// The toolbar of the maintenance and registration windows: "Novo",
// "Alterar", "Excluir", "Atualizar", "Gravar", "Cancelar", the navigation,
// "Imprimir...", "Pesquisar" and "Sair", in this order with their keys. Ctrl+P
// belongs to both "Imprimir..." and "Pesquisar"; the key runs "Pesquisar".
namespace StandardToolbar {

// Fills the bar; each action runs its handler, reaches its key anywhere in
// the window, and is returned by its caption.
QHash<QString, QAction *> build(QWidget *window, QToolBar *bar,
                                const QHash<QString, std::function<void()>> &handlers);

// The entries that each permission flag takes away: "Novo", "Alterar",
// "Excluir" and "Imprimir...".
QList<QAction *> gatedBy(const QHash<QString, QAction *> &actions, FunctionWindow::Flag flag);

}
