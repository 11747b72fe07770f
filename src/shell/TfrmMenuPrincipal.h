#pragma once

#include "shell/FunctionLauncher.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class TdtmPrincipal;

// The main window: the menu of every function, gated by the user's profile,
// and the workspace where function windows open.
class TfrmMenuPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMenuPrincipal(TdtmPrincipal &module, QWidget *parent = nullptr);

    QMdiArea *workspace() const { return m_workspace; }
    FunctionLauncher &launcher() { return m_launcher; }

    // Enables the entries the profile may use and writes the user into the
    // status bar; on a broken login ends the program. False when it did.
    bool permissionRoutine();

    // The menu entry of a function or built-in, by its catalogue id.
    QAction *entry(const QString &id) const;
    QList<QAction *> entriesTagged(int tag) const;
    QString statusText(int panel) const;

    void openFunction(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QMenu *menuFor(const QString &caption, QHash<QString, QMenu *> &menus);
    void runBuiltin(const QString &id);
    void changeUser();
    void tile(Qt::Orientation stacking);
    void arrangeMinimised();
    void showSystemInformation();
    void enableTagged(int tag);

    TdtmPrincipal &m_module;
    QMdiArea *m_workspace;
    FunctionLauncher m_launcher;
    QLabel *m_panels[3];
    QList<QAction *> m_entries;
    bool m_shownOnce = false;
};
