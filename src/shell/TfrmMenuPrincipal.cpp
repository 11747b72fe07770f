/*
 * Builds the main window from the function catalogue. Each entry becomes a menu, submenu,
 * separator or action, tagged with its catalogue tag and id and kept in m_entries in catalogue
 * order. Actions either open a function window through the launcher or run a built-in command on
 * the MDI workspace. Unless the user sees every entry, the permission routine disables each entry
 * not marked always available and re-enables those whose tags the profile grants; it then writes
 * the user and unit into the status bar. Closing the window, or a failed permission check,
 * requests the process end.
 */
#include "shell/TfrmMenuPrincipal.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "shell/FunctionCatalogue.h"
#include "shell/ProfileRights.h"
#include "shell/TfrmInformacaoSistema.h"
#include "shell/TfrmLogin_2.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// Dynamic properties on each QAction carry its catalogue tag and id, which entry, entriesTagged
// and the permission routine read back.
const char *tagProperty = "orvaTag";
const char *idProperty = "orvaId";

int tagOf(const QAction *action)
{
    return action->property(tagProperty).toInt();
}

} // namespace

TfrmMenuPrincipal::TfrmMenuPrincipal(TdtmPrincipal &module, QWidget *parent)
    : QMainWindow(parent), m_module(module), m_workspace(new QMdiArea(this)), m_launcher(m_workspace, module)
{
    setWindowTitle(QStringLiteral("Orvalume - ORVA"));
    setCentralWidget(m_workspace);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setAlignment(Qt::AlignCenter);
        // Three status panels, where the first two stretch twice as much as the third.
        statusBar()->addWidget(m_panels[i], i < 2 ? 2 : 1);
    }
    buildMenus();
}

QMenu *TfrmMenuPrincipal::menuFor(const QString &caption, QHash<QString, QMenu *> &menus)
{
    if (!menus.contains(caption)) {
        QMenu *menu = menuBar()->addMenu(caption);
        // Top-level menu actions are tagged always available and are not added to m_entries, so
        // the permission routine never touches them.
        menu->menuAction()->setProperty(tagProperty, CatalogueEntry::alwaysAvailable);
        menus.insert(caption, menu);
    }
    return menus.value(caption);
}

void TfrmMenuPrincipal::buildMenus()
{
    QHash<QString, QMenu *> menus, submenus;
    for (const CatalogueEntry &e : FunctionCatalogue::entries()) {
        // Top-level menus are created on first use by caption. A submenu is only looked up here by
        // its caption, so it must come earlier in the catalogue than its entries.
        QMenu *menu = e.submenu.isEmpty() ? menuFor(e.menu, menus) : submenus.value(e.submenu);
        QAction *action = nullptr;
        switch (e.kind) {
        case CatalogueEntry::Kind::Separator:
            action = menu->addSeparator();
            break;
        case CatalogueEntry::Kind::Submenu: {
            QMenu *submenu = menu->addMenu(e.caption);
            // Submenus are keyed by caption alone, so a later submenu with the same caption takes
            // over for the entries that follow.
            submenus.insert(e.caption, submenu);
            action = submenu->menuAction();
            break;
        }
        case CatalogueEntry::Kind::Function:
        case CatalogueEntry::Kind::Builtin: {
            action = menu->addAction(e.caption);
            const QString id = e.id;
            const bool builtin = e.kind == CatalogueEntry::Kind::Builtin;
            // The lambda captures copies of id and the builtin flag, so it does not depend on the
            // catalogue entry staying alive.
            connect(action, &QAction::triggered, this, [this, id, builtin] {
                builtin ? runBuiltin(id) : openFunction(id);
            });
            break;
        }
        }
        // Every entry is recorded with its tag and id so that permission changes can reach it,
        // separators and submenus included.
        action->setProperty(tagProperty, e.tag);
        action->setProperty(idProperty, e.id);
        m_entries.append(action);
    }
}

QAction *TfrmMenuPrincipal::entry(const QString &id) const
{
    for (QAction *a : m_entries) {
        // An empty id never matches, even if some entries carry empty ids.
        if (!id.isEmpty() && a->property(idProperty).toString() == id)
            return a;
    }
    return nullptr;
}

QList<QAction *> TfrmMenuPrincipal::entriesTagged(int tag) const
{
    QList<QAction *> tagged;
    for (QAction *a : m_entries) {
        if (tagOf(a) == tag)
            tagged.append(a);
    }
    return tagged;
}

QString TfrmMenuPrincipal::statusText(int panel) const
{
    return m_panels[panel]->text();
}

void TfrmMenuPrincipal::enableTagged(int tag)
{
    for (QAction *a : m_entries) {
        // Always-available entries are skipped, so a profile tag equal to that value changes
        // nothing.
        if (tagOf(a) != CatalogueEntry::alwaysAvailable && tagOf(a) == tag)
            a->setEnabled(true);
    }
}

bool TfrmMenuPrincipal::permissionRoutine()
{
    const CurrentUser &user = m_module.currentUser();
    // Users who see every entry skip both the field check and the rights lookup.
    if (ProfileRights::seesEveryEntry(user)) {
        for (QAction *a : m_entries)
            a->setEnabled(true);
    } else {
        try {
            // If any of the five identifying fields is blank or only whitespace, it is handled
            // like a database error: the same handler shows the authentication message and ends
            // the program.
            for (const QString &field : {user.userId, user.profileId, user.workUnitId, user.userName, user.login}) {
                if (field.trimmed().isEmpty())
                    throw DbError(QStringLiteral("usuário incompleto"));
            }
            // Disabling first means an entry stays off unless some tag returned for the profile
            // turns it back on.
            for (QAction *a : m_entries) {
                if (tagOf(a) != CatalogueEntry::alwaysAvailable)
                    a->setEnabled(false);
            }
            // If a DbError comes from the rights lookup, gated entries may already be off, and the
            // handler then requests the process end.
            for (int tag : ProfileRights::enabledTags(m_module))
                enableTagged(tag);
        } catch (const DbError &) {
            Messages::error(QStringLiteral("Erro de autenticação de usuário.\rTente logar novamente."));
            ProcessEnd::request();
            return false;
        }
    }
    // For example, user 7 ADMIN with profile GERAL gives "Usuário logado: 7 - ADMIN(GERAL)".
    m_panels[0]->setText("Usuário logado: " + user.userId + " - " + user.userName + "(" + user.profileName + ")");
    m_panels[1]->setText("Unidade: " + user.workUnitId + " - " + user.workUnitName);
    return true;
}

void TfrmMenuPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Spontaneous shows, such as restoring from minimised, were filtered out above. Only the first
    // show requested by the program counts as the first.
    const bool firstShow = !m_shownOnce;
    m_shownOnce = true;
    // The routine runs on every program-requested show. Only on the first one are its panel texts
    // replaced by the shorter unit and user form.
    if (!permissionRoutine() || !firstShow)
        return;
    const CurrentUser &user = m_module.currentUser();
    m_panels[0]->setText("Unidade logada: " + user.workUnitName);
    m_panels[1]->setText(user.userName + " - " + user.profileName);
}

void TfrmMenuPrincipal::closeEvent(QCloseEvent *event)
{
    // Sub-windows are closed before the close is accepted and the process end is requested.
    m_workspace->closeAllSubWindows();
    event->accept();
    ProcessEnd::request();
}

void TfrmMenuPrincipal::openFunction(const QString &id)
{
    try {
        m_launcher.open(id);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmMenuPrincipal::runBuiltin(const QString &id)
{
    namespace B = FunctionCatalogue::Builtin;
    if (id == B::exit)
        ProcessEnd::request();
    else if (id == B::changeUser)
        changeUser();
    else if (id == B::cascade)
        m_workspace->cascadeSubWindows();
    else if (id == B::tileHorizontally)
        tile(Qt::Vertical);
    else if (id == B::tileVertically)
        tile(Qt::Horizontal);
    else if (id == B::minimiseAll) {
        for (QMdiSubWindow *w : m_workspace->subWindowList())
            w->showMinimized();
    } else if (id == B::arrangeIcons)
        arrangeMinimised();
    else if (id == B::closeActive)
        m_workspace->closeActiveSubWindow();
    else if (id == B::systemInformation)
        showSystemInformation();
}

// Splits the workspace among the open windows: one above another (horizontal
// strips) or side by side (vertical strips).
void TfrmMenuPrincipal::tile(Qt::Orientation stacking)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_workspace->subWindowList()) {
        if (!w->isMinimized())
            windows.append(w);
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_workspace->viewport()->rect();
    // Minimised windows were left out above, so only the others share the area.
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (stacking == Qt::Vertical) {
            // Integer division: three windows in an area 100 pixels high get 33 pixels each, at y
            // 0, 33 and 66, leaving the last pixel row uncovered.
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Lines the minimised windows up along the bottom of the workspace.
void TfrmMenuPrincipal::arrangeMinimised()
{
    const QRect area = m_workspace->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow *w : m_workspace->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // Each minimised window sits on the bottom edge, left to right by its own width. The row
        // does not wrap when it grows wider than the workspace.
        w->move(x, area.height() - w->height());
        x += w->width();
    }
}

void TfrmMenuPrincipal::changeUser()
{
    // This window is passed as the menu, so a successful login runs permissionRoutine again. The
    // dialog deletes itself on close, and leaving it without logging in ends the program.
    auto *login = new TfrmLogin_2(m_module, this, this);
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
}

void TfrmMenuPrincipal::showSystemInformation()
{
    // The information window is created without a parent and handed to the launcher to show.
    m_launcher.showChild(new TfrmInformacaoSistema(m_module));
}
