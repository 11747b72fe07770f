#pragma once

#include <QHash>
#include <QString>
#include <functional>

struct CatalogueEntry;
class QMdiArea;
class QWidget;
class TdtmPrincipal;

// Creates the window of a function, applies the permission row of the user's
// profile to it and shows it: inside the main window's workspace, or on its
// own for the few functions that are ordinary windows. Every choice makes a
// new instance, destroyed when closed.
//
// The menu opens only what the profile may use; a window opened from another
// window (a button, "Ir para cadastro...") gets the rights of its own form's
// row all the same and, without a row, those the menu would give: every
// action when the menu offers the function, none that changes or prints when
// it does not, so it is only looked at.
class FunctionLauncher
{
public:
    // A child of the workspace; a child fixed at its centre without title-bar
    // buttons; or an ordinary window of its own.
    enum class Placement { Child, CentredChild, TopLevel };
    using Factory = std::function<QWidget *()>;

    static void registerWindow(const QString &functionId, Factory factory, Placement placement = Placement::Child);
    static bool isAvailable(const QString &functionId);

    FunctionLauncher(QMdiArea *workspace, TdtmPrincipal &module) : m_workspace(workspace), m_module(module) {}

    // The window opened from the menu, or nullptr when the function is not
    // built yet (the user is told so).
    QWidget *open(const QString &functionId);
    // The same, opened from inside another window: beside it in its
    // workspace, or on its own when the opener has none.
    static QWidget *openFrom(QWidget *opener, TdtmPrincipal &module, const QString &functionId);
    // Shows an already made window as a child of the workspace.
    void showChild(QWidget *window, Placement placement = Placement::Child);

private:
    enum class Door { Menu, AnotherWindow };
    QWidget *open(const QString &functionId, Door door);
    void applyPermissions(QWidget *window, const CatalogueEntry &entry, Door door);

    QMdiArea *m_workspace;
    TdtmPrincipal &m_module;
};
