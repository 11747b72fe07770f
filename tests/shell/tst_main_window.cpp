/*
 * Tests the main window TfrmMenuPrincipal: which catalogue entries permissionRoutine enables for a
 * profile, how a function window's actions follow its perfil_form row, how windows open inside the
 * workspace, and how child windows behave under keys and mouse. Each slot gets a fresh database
 * and menu; init registers the program's windows and then registers GatedWindow for functions 009
 * and 021, whose four actions let a slot read the result of each permission flag. Slots switch
 * users by assigning the administrator or clerk record to db->currentUser() before calling
 * permissionRoutine or opening a window.
 */
#include "TestDatabase.h"

#include "app/FunctionWindows.h"
#include "data/Statement.h"
#include "documents/TfrmReceituarioPadrao.h"
#include "export/TfrmPesquisaAvancado.h"
#include "scheduling/AppointmentPrescriptionsTab.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "shell/FunctionCatalogue.h"
#include "shell/TfrmMenuPrincipal.h"
#include "shell/LocateSearchWindow.h"
#include "shell/TfrmTracaSenha.h"
#include "widgets/FunctionWindow.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QAction>
#include <QMdiArea>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace {

// A function window with one action per permission flag.
class GatedWindow : public QWidget, public FunctionWindow
{
public:
    GatedWindow()
    {
        // The order must follow the Flag values, since actionsGatedBy picks the action at index
        // int(flag).
        for (const char *name : {"Novo", "Alterar", "Excluir", "Imprimir..."})
            actions << new QAction(name, this);
        addActions(actions);
    }
    QList<QAction *> actionsGatedBy(Flag flag) const override { return {actions.at(int(flag))}; }
    // Set when the launcher reports a profile row for this window, so a slot can tell a row-driven
    // result from the default.
    void permissionRowFound() override { rowFound = true; }

    QList<QAction *> actions;
    bool rowFound = false;
};

// The key Alt takes to a text's mnemonic; null for none.
QChar mnemonicOf(QString text)
{
    // "&&" is a literal ampersand and is dropped first: "A&&B &Cor" becomes "AB &Cor" and gives
    // 'C', not '&'.
    text.replace(QLatin1String("&&"), QString());
    const qsizetype amp = text.indexOf('&');
    return amp >= 0 && amp + 1 < text.size() ? text.at(amp + 1).toUpper() : QChar();
}

// The administrator carries profile 1000 and unit 3, the clerk profile 1 and unit 1, which the
// perfil_form rows of profile 1 below refer to.
const CurrentUser administrator{"1", "1000", "3", "ADMIN", "ADMIN", {}, "CLÍNICA VETERINÁRIA MUNICIPAL SUL",
                                 "ADMINISTRADOR"};
const CurrentUser clerk{"2", "1", "1", "ATENDENTE", "ATENDENTE", {}, "CENTRO DE CONTROLE DE ZOONOSES", "ATENDIMENTO"};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmMenuPrincipal> menu;

    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // Separators and submenus are left out, so the set holds only entries that can be compared
    // with alwaysAvailable plus form ids.
    QSet<QString> enabledFunctions() const
    {
        QSet<QString> enabled;
        for (const CatalogueEntry &e : FunctionCatalogue::entries()) {
            if (e.kind != CatalogueEntry::Kind::Separator && e.kind != CatalogueEntry::Kind::Submenu
                && menu->entry(e.id)->isEnabled())
                enabled.insert(e.id);
        }
        return enabled;
    }

    // Entries enabled whatever the profile, the base of every expected set below.
    static QSet<QString> alwaysAvailable()
    {
        return {"sair", "janelas.cascata", "janelas.horizontal", "janelas.vertical", "janelas.minimizar",
                "janelas.restaurar", "janelas.fechar", "ajuda.sistema"};
    }

    // The cast holds only for ids that init registered to GatedWindow, 009 and 021.
    GatedWindow *openGated(const QString &id)
    {
        return static_cast<GatedWindow *>(menu->launcher().open(id));
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        menu = std::make_unique<TfrmMenuPrincipal>(*db);
        FunctionWindows::registerAll(*db);
        FunctionLauncher::registerWindow("009", [] { return new GatedWindow; });
        FunctionLauncher::registerWindow("021", [] { return new GatedWindow; });
    }

    void cleanup()
    {
        menu.reset();
        db.reset();
    }

    void theAdministratorProfileSeesEveryEntry()
    {
        // The clerk first shows 001 disabled, so the later full menu is the profile's doing.
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QVERIFY(!menu->entry("001")->isEnabled());

        db->currentUser() = administrator;
        QVERIFY(menu->permissionRoutine());
        QCOMPARE(enabledFunctions().size(), int(FunctionCatalogue::entries().size()) - 13 /* separators, submenu */);
        QCOMPARE(menu->statusText(0), QString("Usuário logado: 1 - ADMIN(ADMINISTRADOR)"));
        QCOMPARE(menu->statusText(1), QString("Unidade: 3 - CLÍNICA VETERINÁRIA MUNICIPAL SUL"));
    }

    void aProfileEnablesExactlyTheTagsOfItsForms()
    {
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QSet<QString> expected = alwaysAvailable();
        // Ids that the seed rows of profile 1 enable on top of the always-available entries.
        expected += {"004", "005", "006", "022", "023", "024", "045"};
        QCOMPARE(enabledFunctions(), expected);

        // From the administrator to a clerk the menu narrows again.
        db->currentUser().profileId = "1000";
        menu->permissionRoutine();
        db->currentUser() = clerk;
        menu->permissionRoutine();
        QCOMPARE(enabledFunctions(), expected);
    }

    // The rows replace profile 1's seed rows with one perfil_form row or none. 'tag 0' shows one
    // row enabling seven ids, and 'not to be viewed' shows Visualizar 'N' still enabling 012.
    void rowsDecideByTheirTagAlone_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("no rows") << "" << QStringList();
        QTest::newRow("tag 0") << "(1, 60, 'S')"
                               << QStringList{"041", "049-rel", "050-rel", "051", "052", "060", "ajuda.manual"};
        QTest::newRow("not to be viewed") << "(1, 12, 'N')" << QStringList{"012"};
        QTest::newRow("one form, several entries") << "(1, 20, 'S')" << QStringList{"020"};
    }

    void rowsDecideByTheirTagAlone()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, enabled);
        // Emptying profile 1 first makes the inserted rows the only ones read.
        exec("DELETE FROM perfil_form WHERE Id_Perfil = 1");
        if (!rows.isEmpty())
            exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar) VALUES " + rows);
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QSet<QString> expected = alwaysAvailable();
        for (const QString &id : enabled)
            expected.insert(id);
        QCOMPARE(enabledFunctions(), expected);
    }

    // A login of blanks counts as incomplete: permissionRoutine returns false, shows one error and
    // requests the end of the process exactly once.
    void anIncompleteUserEndsTheProgram()
    {
        db->currentUser() = clerk;
        db->currentUser().login = "  ";
        Messages::Recorder messages;
        ProcessEnd::Interceptor ending;
        QVERIFY(!menu->permissionRoutine());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QString("Erro de autenticação de usuário.\rTente logar novamente."));
        QCOMPARE(ending.count(), 1);
    }

    // Showing the menu without calling permissionRoutine writes the logged unit and the user with
    // profile from currentUser.
    void theFirstShowWritesTheLoggedUnit()
    {
        db->currentUser() = clerk;
        menu->show();
        QCOMPARE(menu->statusText(0), QString("Unidade logada: CENTRO DE CONTROLE DE ZOONOSES"));
        QCOMPARE(menu->statusText(1), QString("ATENDENTE - ATENDIMENTO"));
        QCOMPARE(menu->windowTitle(), QString("Orvalume - ORVA"));
    }

    void theProfileRowHidesAndDisablesActions()
    {
        db->currentUser() = clerk;
        // Incluir 'N', Alterar 'S', Excluir blank and Imprimir 'N': only 'N' hides and disables,
        // so the blank Excluir keeps its action.
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, Imprimir) "
             "VALUES (1, 9, 'S', 'N', 'S', ' ', 'N')");
        GatedWindow *window = openGated("009");
        QVERIFY(window->rowFound);
        const QList<bool> visible = {false, true, true, false};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(window->actions[i]->isVisible(), visible[i]);
            QCOMPARE(window->actions[i]->isEnabled(), visible[i]);
        }
        FunctionWindow::enable(window->actions[0], true);  // the window's own state cannot bring it back
        QVERIFY(!window->actions[0]->isEnabled());

        // Without a row for form 9 every action stays on and rowFound stays false.
        exec("DELETE FROM perfil_form WHERE Id_Form = 9");
        GatedWindow *free = openGated("009");
        QVERIFY(!free->rowFound);
        for (QAction *a : free->actions)
            QVERIFY(a->isVisible() && a->isEnabled());
        QCOMPARE(menu->workspace()->subWindowList().size(), 2);  // each choice is a new window
    }

    void theTransferWindowReadsTheRowOfForm20()
    {
        db->currentUser() = clerk;
        // A row for form 21 leaves the 021 window alone; the row for form 20 below hides its
        // Alterar action.
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Alterar) VALUES (1, 21, 'N')");
        QVERIFY(openGated("021")->actions[1]->isVisible());
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Alterar) VALUES (1, 20, 'N')");
        QVERIFY(!openGated("021")->actions[1]->isVisible());
    }

    // The clerk's menu hides 020; the appointment window still shows the
    // standard text, but only to be read.
    void theStandardTextFromAnAppointmentCannotBeChangedByAClerk()
    {
        // The clerk's menu has 020 disabled, yet the appointment window still opens the standard
        // text, which must then offer no change.
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QVERIFY(!menu->entry("020")->isEnabled());
        auto *appointment = qobject_cast<TfrmAgendaNovoAtendimento *>(menu->launcher().open("023-novo"));
        QVERIFY(appointment);
        appointment->prescriptions().action("&Texto padrão...")->trigger();
        auto *standard = menu->workspace()->findChild<TfrmReceituarioPadrao *>();
        QVERIFY(standard);
        for (const QString &caption : {"&Alterar", "&Gravar", "&Imprimir..."}) {
            QVERIFY2(!standard->action(caption)->isVisible(), qPrintable(caption));
            QVERIFY2(!standard->action(caption)->isEnabled(), qPrintable(caption));
        }
        // Triggering the hidden Alterar anyway must leave the text read-only.
        standard->action("&Alterar")->trigger();
        QVERIFY(standard->textBox()->isReadOnly());
    }

    // Opened from another window, a window gets its own form's row and,
    // without one, what the menu would give.
    void aWindowOpenedFromAnotherGetsTheRightsTheMenuWouldGive_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("rows");
        // Values follow the action order Novo, Alterar, Excluir, Imprimir. The 'in the menu' row
        // is for form 21, so 021 has no row of its own and gets what its menu entry gives; profile
        // 1000 gets every action without rows.
        QTest::addColumn<QList<bool>>("allowed");  // Incluir, Alterar, Excluir, Imprimir
        const QList<bool> all{true, true, true, true}, none{false, false, false, false};
        QTest::newRow("no row, not in the menu") << "1" << "" << none;
        QTest::newRow("no row, in the menu") << "1" << "(1, 21, 'S', 'S', 'S', 'S', 'S')" << all;
        QTest::newRow("its own row") << "1" << "(1, 20, 'S', 'S', 'N', 'S', 'N')" << QList<bool>{true, false, true, false};
        QTest::newRow("the administrator") << "1000" << "" << all;
    }

    void aWindowOpenedFromAnotherGetsTheRightsTheMenuWouldGive()
    {
        QFETCH(QString, profile);
        QFETCH(QString, rows);
        QFETCH(QList<bool>, allowed);
        if (!rows.isEmpty())
            exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, Imprimir) "
                 "VALUES " + rows);
        db->currentUser() = clerk;
        db->currentUser().profileId = profile;
        QVERIFY(menu->permissionRoutine());
        GatedWindow *opener = openGated("009");
        auto *opened = static_cast<GatedWindow *>(FunctionLauncher::openFrom(opener, *db, "021"));
        QVERIFY(opened);
        // The opened window sits in a QMdiSubWindow frame whose parent is the workspace viewport,
        // so it opens inside the menu's workspace and not as a window of its own.
        QCOMPARE(opened->parentWidget()->parentWidget(), menu->workspace()->viewport());
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(opened->actions[i]->isVisible(), allowed[i]);
            QCOMPARE(opened->actions[i]->isEnabled(), allowed[i]);
        }
        if (rows.isEmpty()) {  // from the menu a window without its row keeps every action
            for (QAction *a : openGated("021")->actions)
                QVERIFY(a->isVisible() && a->isEnabled());
        }
    }

    void builtFunctionsOpenAndOthersSaySo()
    {
        Messages::Recorder messages;
        // 046 opens a built window and shows nothing; 099 opens nothing and shows one message
        // instead.
        QVERIFY(qobject_cast<TfrmPesquisaAvancado *>(menu->launcher().open("046")));
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(menu->launcher().open("099") == nullptr);
        QCOMPARE(messages.lastText(), QString("Função ainda não disponível nesta versão."));
    }

    // As the program registers them, for the administrator who sees them all.
    void everyFunctionOfTheCatalogueOpensAWindowOrAReport()
    {
        // Asserted rather than set: the fresh database's current user must already be profile
        // 1000.
        QCOMPARE(db->currentUser().profileId, QString("1000"));
        // Registers the program's windows again after init's GatedWindow registrations for 009 and
        // 021.
        FunctionWindows::registerAll(*db);
        Messages::Recorder messages;
        int functions = 0;
        for (const CatalogueEntry &e : FunctionCatalogue::entries()) {
            if (e.kind != CatalogueEntry::Kind::Function)
                continue;
            ++functions;
            QVERIFY2(FunctionLauncher::isAvailable(e.id), qPrintable(e.caption));
            QPointer<QWidget> window = menu->launcher().open(e.id);
            QVERIFY2(window, qPrintable(e.caption));
            QVERIFY2(messages.shown().isEmpty(), qPrintable(e.caption + ": " + messages.lastText()));
            // Closing after each open keeps the message check per function; a result opened as a
            // top-level window, outside the workspace, is closed on its own.
            menu->workspace()->closeAllSubWindows();
            if (window && window->isWindow())
                window->close();
        }
        // Count of Function entries in the catalogue, which must change along with the catalogue.
        QCOMPARE(functions, 53);
    }

    // Inside the workspace the menu bar's keys stay the menu bar's: a caption
    // of a child window takes none of them, nor another caption's key.
    void childCaptionsLeaveTheMenuBarItsKeys()
    {
        // mnemonicOf gives a null QChar for a caption without a key, and that may enter menuKeys;
        // labels skip null keys, so it never causes a clash.
        QSet<QChar> menuKeys;
        for (QAction *a : menu->menuBar()->actions())
            menuKeys.insert(mnemonicOf(a->text()));
        QWidget *password = menu->launcher().open("004");
        auto *users = qobject_cast<MaintenanceWindow *>(menu->launcher().open("003"));
        QVERIFY(password && users);
        users->action("Pesquisar")->trigger();
        auto *search = menu->workspace()->findChild<LocateSearchWindow *>();
        QVERIFY(search);
        for (QWidget *window : {password, static_cast<QWidget *>(search)}) {
            QSet<QChar> keys;
            for (const QLabel *label : window->findChildren<QLabel *>()) {
                const QChar key = mnemonicOf(label->text());
                if (key.isNull())
                    continue;
                QVERIFY2(!menuKeys.contains(key), qPrintable(label->text()));
                QVERIFY2(!keys.contains(key), qPrintable(label->text()));
                keys.insert(key);
            }
            // Buttons may reuse a menu-bar key but not a key taken by a label of the same window.
            for (const QPushButton *button : window->findChildren<QPushButton *>()) {
                QVERIFY2(!keys.contains(mnemonicOf(button->text())), qPrintable(button->text()));
            }
            QVERIFY(!keys.isEmpty());  // the captions that clash with nothing keep theirs
        }
    }

    // Dragging its title bar or its corner neither moves nor resizes it.
    void aCentredChildStaysInPlace()
    {
        // A fixed size and waiting for exposure give the viewport real geometry before the child
        // is centred.
        menu->resize(900, 700);
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        auto *window = new TfrmTracaSenha(*db);
        menu->launcher().showChild(window, FunctionLauncher::Placement::CentredChild);
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        const QRect placed = frame->geometry();
        const QRect area = menu->workspace()->viewport()->rect();
        // One pixel of slack absorbs integer halving when the frame's and the area's widths differ
        // by an odd number.
        QVERIFY(qAbs(placed.center().x() - area.center().x()) <= 1);

        auto mouse = [frame](QEvent::Type type, const QPoint &at, Qt::MouseButtons held) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, frame->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(frame, &event);
        };
        // Half of the window's top offset inside its frame lands in the title bar; the corner
        // point sits two pixels inside the bottom-right edge, where a resize would start.
        const QPoint title(frame->width() / 2, window->geometry().top() / 2);
        const QPoint corner(frame->width() - 2, frame->height() - 2);
        for (const QPoint &grip : {title, corner}) {
            mouse(QEvent::MouseMove, grip, Qt::NoButton);  // the frame learns what lies under the pointer
            mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
            mouse(QEvent::MouseMove, grip + QPoint(60, 40), Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, grip + QPoint(60, 40), Qt::NoButton);
            // Checked after each drag, so both the move and the resize must leave the frame
            // exactly where it was placed.
            QCOMPARE(frame->geometry(), placed);
        }
    }

    void theWindowMenuClosesTheActiveWindow()
    {
        db->currentUser() = clerk;
        menu->show();
        openGated("009");
        openGated("009");
        menu->entry(FunctionCatalogue::Builtin::systemInformation)->trigger();
        // Two gated windows and the system information make three sub-windows before tiling and
        // closing the active one.
        QCOMPARE(menu->workspace()->subWindowList().size(), 3);
        menu->entry(FunctionCatalogue::Builtin::tileVertically)->trigger();
        menu->entry(FunctionCatalogue::Builtin::closeActive)->trigger();
        // QTRY_COMPARE keeps processing events until the count drops, since the close may only
        // complete after the event loop runs.
        QTRY_COMPARE(menu->workspace()->subWindowList().size(), 2);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
