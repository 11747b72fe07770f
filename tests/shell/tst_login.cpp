/*
 * Drives the login dialog TfrmLogin_2 against a fresh database before each slot, with an empty
 * CurrentUser and a main menu. A slot picks a unit and a user from the dialog's two combo boxes
 * with choose, fills the password field and calls checkLogin, then checks the recorded messages,
 * whether the dialog is still visible and what db->currentUser() holds. Some slots change rows
 * with exec between choosing and checking, to show that the check reads the database at that
 * moment and not only when the lists were filled.
 */
#include "TestDatabase.h"

#include "data/Statement.h"
#include "shell/TfrmLogin_2.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmMenuPrincipal> menu;
    std::unique_ptr<TfrmLogin_2> login;

    // Reassigning the unique_ptr destroys any earlier dialog, so a slot can reopen it to see rows
    // changed since.
    void openLogin()
    {
        login = std::make_unique<TfrmLogin_2>(*db, menu.get());
        login->show();
    }

    // Selects the first item whose text starts with the prefix, so "1 - " picks unit 1 and never
    // "15 - ". With no match QFAIL records a failure and returns only from choose, so the calling
    // slot goes on.
    void choose(QComboBox *list, const QString &startOfText)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i).startsWith(startOfText)) {
                list->setCurrentIndex(i);
                return;
            }
        }
        QFAIL(qPrintable("não há " + startOfText));
    }

    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        // Cleared so that the checks for an empty userId start from no logged user.
        db->currentUser() = CurrentUser{};
        menu = std::make_unique<TfrmMenuPrincipal>(*db);
        openLogin();
    }

    void cleanup()
    {
        // Dialog first, then menu, then database, the reverse of creation, since the dialog is
        // given the menu and both are given the database.
        login.reset();
        menu.reset();
        db.reset();
    }

    void onlyActiveUnitsAndLoggableUsersAreOffered()
    {
        // Unit 4 made inactive must disappear from the unit list.
        exec("UPDATE unidade_trabalho SET Ind_Status = 'INATIVO' WHERE Id_Unidade_Trabalho = 4");
        exec("INSERT INTO usuario (Id_Unidade_Trabalho, Nome, Login) VALUES (15, 'CENTRAL', 'CENTRAL')");
        exec("INSERT INTO usuario (Id_Unidade_Trabalho, Nome, Login, Bloqueado) VALUES (1, 'BLOQUEADO', 'B', 'SIM')");
        exec("INSERT INTO usuario (Id_Unidade_Trabalho, Nome) VALUES (1, 'SEM LOGIN')");
        exec("INSERT INTO usuario (Id_Unidade_Trabalho, Nome, Login) VALUES (1, 'beatriz', 'BIA')");
        // Reopened so the lists are filled after these rows changed.
        openLogin();

        QStringList units;
        for (int i = 0; i < login->unitList()->count(); ++i)
            units << login->unitList()->itemText(i);
        QCOMPARE(units, QStringList({"1 - CENTRO DE CONTROLE DE ZOONOSES", "2 - CLÍNICA VETERINÁRIA MUNICIPAL NORTE",
                                     "3 - CLÍNICA VETERINÁRIA MUNICIPAL SUL", "15 - NÍVEL CENTRAL"}));
        // No unit is chosen yet, so no user is listed.
        QCOMPARE(login->userList()->count(), 0);

        choose(login->unitList(), "1 - ");
        QStringList users;
        for (int i = 0; i < login->userList()->count(); ++i)
            users << login->userList()->itemText(i);
        // 'beatriz' is listed upper-cased, while the blocked user and the user without a login are
        // left out.
        QCOMPARE(users, QStringList({"ADMIN", "ATENDENTE", "BEATRIZ"}));

        choose(login->unitList(), "15 - ");
        // Unit 15 lists no user even though CENTRAL was inserted into it with a login.
        QCOMPARE(login->userList()->count(), 0);
    }

    // Each row fills only the fields before the one it leaves wrong, so the message shows which
    // check runs first. Three spaces count as no password, while 'admin' is refused, so the
    // comparison ignores surrounding blanks but not letter case.
    void theCheckRunsInItsOrder_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no unit") << "" << "" << "ADMIN" << "Selecione a unidade de trabalho!";
        QTest::newRow("no user") << "1 - " << "" << "ADMIN" << "Selecione o usuário!";
        QTest::newRow("blank password") << "1 - " << "ADMIN" << "   " << "Falta digitar a senha!";
        QTest::newRow("wrong password") << "1 - " << "ADMIN" << "ATENDENTE" << "Senha invalida!";
        QTest::newRow("small letters") << "1 - " << "ADMIN" << "admin" << "Senha invalida!";
    }

    void theCheckRunsInItsOrder()
    {
        QFETCH(QString, unit);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        if (!unit.isEmpty())
            choose(login->unitList(), unit);
        if (!user.isEmpty())
            choose(login->userList(), user);
        login->passwordField()->setText(password);

        // Created just before checkLogin so only that call's messages are recorded.
        Messages::Recorder messages;
        QVERIFY(!login->checkLogin());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), message);
        QVERIFY(login->isVisible());
        QVERIFY(db->currentUser().userId.isEmpty());
    }

    // The user was offered, then barred, or the password typed has characters
    // that all share one byte (the stored digest is that of those bytes).
    void aUserBarredMeanwhileOrAnUnmappablePasswordIsRefused_data()
    {
        // The meanwhile statement runs after the user was chosen, so checkLogin must reread the
        // user row; each case gets the same message as a wrong password.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("password");
        QTest::newRow("blocked") << "UPDATE usuario SET Bloqueado = 'SIM' WHERE Id_Usuario = 1" << "ADMIN";
        QTest::newRow("inactive") << "UPDATE usuario SET Inativo = 'SIM' WHERE Id_Usuario = 1" << "ADMIN";
        QTest::newRow("no longer active") << "UPDATE usuario SET Status_Registro = 'INATIVO' WHERE Id_Usuario = 1"
                                          << "ADMIN";
        QTest::newRow("outside Windows-1252")
            << "UPDATE usuario SET senha_crip = 'e228cfeb760b1d5b9fb443b1e14ee3d517987dd7e889175e9adb124abd4117c775a6"
               "5d6194b3992ad365bef7d9e8a68039438076a6202b7e52eb81cdab2fd30d' WHERE Id_Usuario = 1"
            << QString::fromUtf8("Пароль");
    }

    void aUserBarredMeanwhileOrAnUnmappablePasswordIsRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, password);
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ADMIN");
        exec(meanwhile);
        login->passwordField()->setText(password);
        Messages::Recorder messages;
        QVERIFY(!login->checkLogin());
        QCOMPARE(messages.lastText(), QString("Senha invalida!"));
        QVERIFY(login->isVisible());
        QVERIFY(db->currentUser().userId.isEmpty());
    }

    void everyMnemonicOfTheDialogIsItsOwn()
    {
        QStringList texts;
        for (const QLabel *label : login->findChildren<QLabel *>())
            texts << label->text();
        for (const QAbstractButton *button : login->findChildren<QAbstractButton *>())
            texts << button->text();
        QStringList keys;
        for (const QString &text : texts) {
            const qsizetype amp = text.indexOf('&');
            if (amp >= 0 && amp + 1 < text.size())
                keys << text.at(amp + 1).toUpper();
        }
        QCOMPARE(keys.size(), 5);  // unit, user, password, OK, Sair
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }

    // Choosing another unit after a user empties the user choice, so checkLogin stops at the
    // missing user.
    void anotherUnitAfterAUserClearsTheChoice()
    {
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ADMIN");
        choose(login->unitList(), "2 - ");
        login->passwordField()->setText("ADMIN");
        Messages::Recorder messages;
        QVERIFY(!login->checkLogin());
        QCOMPARE(messages.lastText(), QString("Selecione o usuário!"));
    }

    void aLoginFillsTheCurrentUserButNeverThePlainPassword()
    {
        // A plain value is put in Senha first, so the check on user.password shows that it is not
        // copied into CurrentUser.
        exec("UPDATE usuario SET Senha = 'VELHA' WHERE Id_Usuario = 1");
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ADMIN");
        QCOMPARE(login->statusText(0), QString("1 - ADMIN"));
        QCOMPARE(login->statusText(1), QString("ADMINISTRADOR"));
        // Blanks around the password are ignored, so " ADMIN " logs in.
        login->passwordField()->setText(" ADMIN ");

        Messages::Recorder messages;
        QVERIFY(login->checkLogin());
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!login->isVisible());
        const CurrentUser &user = db->currentUser();
        QCOMPARE(user.userId, QString("1"));
        QCOMPARE(user.profileId, QString("1000"));
        QCOMPARE(user.workUnitId, QString("1"));
        QCOMPARE(user.userName, QString("ADMIN"));
        QCOMPARE(user.login, QString("ADMIN"));
        QCOMPARE(user.workUnitName, QString("CENTRO DE CONTROLE DE ZOONOSES"));
        QCOMPARE(user.profileName, QString("ADMINISTRADOR"));
        QVERIFY(user.password.isEmpty());
    }

    // Both ways out, the exit button and Escape, must ask the process to end;
    // ProcessEnd::Interceptor counts those requests.
    void leavingWithoutALoginEndsTheProgram()
    {
        ProcessEnd::Interceptor ending;
        QTest::mouseClick(login->exitButton(), Qt::LeftButton);
        QVERIFY(ending.count() > 0);

        openLogin();
        ProcessEnd::Interceptor escaping;
        QTest::keyClick(login.get(), Qt::Key_Escape);
        QVERIFY(escaping.count() > 0);
        QVERIFY(db->currentUser().userId.isEmpty());
    }

    // A refused password on a change of user keeps the earlier login; only a successful check
    // replaces it and rewrites the menu's status line.
    void aFailedChangeOfUserKeepsTheCurrentUser()
    {
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ADMIN");
        login->passwordField()->setText("ADMIN");
        QVERIFY(login->checkLogin());

        openLogin();  // "Trocar de Usuário"
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ATENDENTE");
        login->passwordField()->setText("ERRADA");
        Messages::Recorder messages;
        QVERIFY(!login->checkLogin());
        QCOMPARE(db->currentUser().userName, QString("ADMIN"));
        QCOMPARE(db->currentUser().profileId, QString("1000"));

        login->passwordField()->setText("ATENDENTE");
        QVERIFY(login->checkLogin());
        QCOMPARE(db->currentUser().userName, QString("ATENDENTE"));
        QCOMPARE(menu->statusText(0), QString("Usuário logado: 2 - ATENDENTE(ATENDIMENTO)"));
        QCOMPARE(menu->statusText(1), QString("Unidade: 1 - CENTRO DE CONTROLE DE ZOONOSES"));
    }

    void aChangeOfUserToTheAdministratorNamesTheAdministrator()
    {
        choose(login->unitList(), "1 - ");
        choose(login->userList(), "ATENDENTE");
        login->passwordField()->setText("ATENDENTE");
        QVERIFY(login->checkLogin());

        // ADMIN is moved to unit 3 between the two logins, and the menu status must show that
        // unit.
        exec("UPDATE usuario SET Id_Unidade_Trabalho = 3 WHERE Id_Usuario = 1");
        openLogin();  // "Trocar de Usuário"
        choose(login->unitList(), "3 - ");
        choose(login->userList(), "ADMIN");
        login->passwordField()->setText("ADMIN");
        QVERIFY(login->checkLogin());
        QCOMPARE(menu->statusText(0), QString("Usuário logado: 1 - ADMIN(ADMINISTRADOR)"));
        QCOMPARE(menu->statusText(1), QString("Unidade: 3 - CLÍNICA VETERINÁRIA MUNICIPAL SUL"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
