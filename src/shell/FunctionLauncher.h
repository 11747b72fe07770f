#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;
class TdtmPrincipal;

// Creates the window of a function of the menu, applies the permission row of
// the user's profile to it and shows it: inside the main window's workspace,
// or on its own for the few functions that are ordinary windows. Every choice
// makes a new instance, destroyed when closed.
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

    // The window opened, or nullptr when the function is not built yet (the
    // user is told so).
    QWidget *open(const QString &functionId);
    // Shows an already made window as a child of the workspace.
    void showChild(QWidget *window, Placement placement = Placement::Child);

private:
    void applyPermissions(QWidget *window, int permissionRow);

    QMdiArea *m_workspace;
    TdtmPrincipal &m_module;
};
