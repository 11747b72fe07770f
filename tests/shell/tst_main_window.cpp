#include "TestDatabase.h"

#include "data/Statement.h"
#include "shell/FunctionCatalogue.h"
#include "shell/TfrmMenuPrincipal.h"
#include "shell/TfrmTracaSenha.h"
#include "widgets/FunctionWindow.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QtTest>

namespace {

// A function window with one action per permission flag.
class GatedWindow : public QWidget, public FunctionWindow
{
public:
    GatedWindow()
    {
        for (const char *name : {"Novo", "Alterar", "Excluir", "Imprimir..."})
            actions << new QAction(name, this);
        addActions(actions);
    }
    QList<QAction *> actionsGatedBy(Flag flag) const override { return {actions.at(int(flag))}; }
    void permissionRowFound() override { rowFound = true; }

    QList<QAction *> actions;
    bool rowFound = false;
};

const CurrentUser clerk{"2", "1", "1", "ATENDENTE", "ATENDENTE", {}, "CENTRO DE CONTROLE DE ZOONOSES", "ATENDIMENTO"};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmMenuPrincipal> menu;

    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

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

    static QSet<QString> alwaysAvailable()
    {
        return {"sair", "janelas.cascata", "janelas.horizontal", "janelas.vertical", "janelas.minimizar",
                "janelas.restaurar", "janelas.fechar", "ajuda.sistema"};
    }

    GatedWindow *openGated(const QString &id)
    {
        return static_cast<GatedWindow *>(menu->launcher().open(id));
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        menu = std::make_unique<TfrmMenuPrincipal>(*db);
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
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QVERIFY(!menu->entry("001")->isEnabled());

        db->currentUser().profileId = "1000";
        const QString before = menu->statusText(0);
        QVERIFY(menu->permissionRoutine());
        QCOMPARE(enabledFunctions().size(), int(FunctionCatalogue::entries().size()) - 13 /* separators, submenu */);
        QCOMPARE(menu->statusText(0), before);  // left as it was
    }

    void aProfileEnablesExactlyTheTagsOfItsForms()
    {
        db->currentUser() = clerk;
        QVERIFY(menu->permissionRoutine());
        QSet<QString> expected = alwaysAvailable();
        expected += {"004", "005", "006", "022", "023", "024", "045"};
        QCOMPARE(enabledFunctions(), expected);

        // From the administrator to a clerk the menu narrows again.
        db->currentUser().profileId = "1000";
        menu->permissionRoutine();
        db->currentUser() = clerk;
        menu->permissionRoutine();
        QCOMPARE(enabledFunctions(), expected);
    }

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
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Alterar) VALUES (1, 21, 'N')");
        QVERIFY(openGated("021")->actions[1]->isVisible());
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Alterar) VALUES (1, 20, 'N')");
        QVERIFY(!openGated("021")->actions[1]->isVisible());
    }

    void functionsNotBuiltYetSaySo()
    {
        Messages::Recorder messages;
        QVERIFY(menu->launcher().open("046") == nullptr);
        QCOMPARE(messages.lastText(), QString("Função ainda não disponível nesta versão."));
    }

    // Dragging its title bar or its corner neither moves nor resizes it.
    void aCentredChildStaysInPlace()
    {
        menu->resize(900, 700);
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        auto *window = new TfrmTracaSenha(*db);
        menu->launcher().showChild(window, FunctionLauncher::Placement::CentredChild);
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        const QRect placed = frame->geometry();
        const QRect area = menu->workspace()->viewport()->rect();
        QVERIFY(qAbs(placed.center().x() - area.center().x()) <= 1);

        auto mouse = [frame](QEvent::Type type, const QPoint &at, Qt::MouseButtons held) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, frame->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(frame, &event);
        };
        const QPoint title(frame->width() / 2, window->geometry().top() / 2);
        const QPoint corner(frame->width() - 2, frame->height() - 2);
        for (const QPoint &grip : {title, corner}) {
            mouse(QEvent::MouseMove, grip, Qt::NoButton);  // the frame learns what lies under the pointer
            mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
            mouse(QEvent::MouseMove, grip + QPoint(60, 40), Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, grip + QPoint(60, 40), Qt::NoButton);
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
        QCOMPARE(menu->workspace()->subWindowList().size(), 3);
        menu->entry(FunctionCatalogue::Builtin::tileVertically)->trigger();
        menu->entry(FunctionCatalogue::Builtin::closeActive)->trigger();
        QTRY_COMPARE(menu->workspace()->subWindowList().size(), 2);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
