/*
 * Keeps a program-wide table from function id to a window factory and its placement, and opens
 * windows from it. open looks the id up and builds the window. It applies the profile's
 * perfil_form row when the catalogue entry names one, then shows the window on its own or in the
 * workspace through showChild. openFrom makes a temporary launcher around the opener's nearest
 * QMdiArea, so a window opened from another window follows the same path, marked as coming from
 * another window.
 */
#include "shell/FunctionLauncher.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "shell/FunctionCatalogue.h"
#include "shell/ProfileRights.h"
#include "widgets/FunctionWindow.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct Registration {
    FunctionLauncher::Factory factory;
    FunctionLauncher::Placement placement;
};

// A function-local static, so registrations made before any launcher exists land in the same
// table. Registering an id that is already present replaces the earlier entry.
QHash<QString, Registration> &registry()
{
    static QHash<QString, Registration> windows;
    return windows;
}

// Keeps a child window where it was placed: its frame takes no drag, so its
// title bar moves nothing and its border resizes nothing.
class FixedInPlace : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows every mouse move on the frame, so a title-bar drag or border resize
    // has nothing to act on; clicks still pass.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::MouseMove; }
};

// A profile id that is not a whole number binds as null, and "Id_Perfil = NULL" is never true in
// SQL, so such a user finds no row. Example: " 12 " binds 12.
QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

void FunctionLauncher::registerWindow(const QString &functionId, Factory factory, Placement placement)
{
    registry().insert(functionId, {std::move(factory), placement});
}

bool FunctionLauncher::isAvailable(const QString &functionId)
{
    return registry().contains(functionId);
}

QWidget *FunctionLauncher::open(const QString &functionId)
{
    return open(functionId, Door::Menu);
}

QWidget *FunctionLauncher::openFrom(QWidget *opener, TdtmPrincipal &module, const QString &functionId)
{
    QMdiArea *workspace = nullptr;
    // Walks up the parent chain to the first QMdiArea. With none, the workspace stays null and
    // open shows the window on its own.
    for (QWidget *w = opener; w && !workspace; w = w->parentWidget())
        workspace = qobject_cast<QMdiArea *>(w);
    return FunctionLauncher(workspace, module).open(functionId, Door::AnotherWindow);
}

QWidget *FunctionLauncher::open(const QString &functionId, Door door)
{
    const auto found = registry().constFind(functionId);
    if (found == registry().constEnd()) {
        Messages::information(QStringLiteral("Função ainda não disponível nesta versão."));
        return nullptr;
    }
    // The factory may return nullptr, and then nothing is shown and no permission is read.
    QWidget *window = found->factory();
    if (!window)
        return nullptr;
    const CatalogueEntry *entry = FunctionCatalogue::find(functionId);
    if (entry && entry->permissionRow >= 0)
        applyPermissions(window, *entry, door);
    // Both paths set WA_DeleteOnClose, so each opening builds a fresh instance that is deleted
    // when closed.
    if (found->placement == Placement::TopLevel || !m_workspace) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } else {
        showChild(window, found->placement);
    }
    return window;
}

void FunctionLauncher::showChild(QWidget *window, Placement placement)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *frame = m_workspace->addSubWindow(window);
    // The frame is marked as well as the widget it holds, so closing deletes both.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (placement == Placement::CentredChild) {
        // Keeping only the title hint removes the minimise, maximise and close buttons. With no
        // system menu, a size fixed after adjustSize and mouse moves filtered, the frame stays
        // where it is placed.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->setSystemMenu(nullptr);
        frame->adjustSize();
        frame->setFixedSize(frame->size());
        frame->installEventFilter(new FixedInPlace(frame));
        const QRect area = m_workspace->viewport()->rect();
        // Centres the frame in the viewport. With an 800x600 viewport (centre 399,299) and a
        // 300x200 frame (centre 149,99), the frame moves to 250,200.
        frame->move(area.center() - frame->rect().center());
    }
    frame->show();
}

// A flag that is exactly "N" takes the window's actions for it away. Without
// a row, a window the menu would not offer is opened to be looked at only.
void FunctionLauncher::applyPermissions(QWidget *window, const CatalogueEntry &entry, Door door)
{
    // A window that is not a FunctionWindow has no gated actions, so it opens with nothing
    // forbidden.
    auto *gated = dynamic_cast<FunctionWindow *>(window);
    if (!gated)
        return;
    const FunctionWindow::Flag flags[] = {FunctionWindow::Flag::Incluir, FunctionWindow::Flag::Alterar,
                                          FunctionWindow::Flag::Excluir, FunctionWindow::Flag::Imprimir};
    const auto forbid = [gated](FunctionWindow::Flag flag) {
        for (QAction *action : gated->actionsGatedBy(flag))
            FunctionWindow::forbid(action);
    };
    Statement q(m_module.orva(), "SELECT Incluir, Alterar, Excluir, Imprimir FROM perfil_form "
                                 "WHERE Id_Perfil = :perfil AND Id_Form = :form");
    q.bind(":perfil", numberOrNull(m_module.currentUser().profileId));
    q.bind(":form", entry.permissionRow);
    q.exec();
    // No row for this profile and form. From the menu, everything stays allowed. From another
    // window, all four gated kinds are forbidden unless the menu would offer the entry's tag.
    if (!q.next()) {
        if (door == Door::AnotherWindow && !ProfileRights::menuOffers(m_module, entry.tag)) {
            for (FunctionWindow::Flag flag : flags)
                forbid(flag);
        }
        return;
    }
    // Columns 0 to 3 line up with flags[]. Only the exact text "N" forbids, so "S", null or any
    // other value leaves the actions allowed.
    for (int i = 0; i < 4; ++i) {
        if (q.value(i).toString() == QLatin1String("N"))
            forbid(flags[i]);
    }
    // Reached only when a row was found.
    gated->permissionRowFound();
}
