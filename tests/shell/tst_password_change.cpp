/*
 * Qt Test cases for the password-change window, plus one for the system information window. Before
 * each test, init opens a fresh database, logged in as ADMIN, and builds a new TfrmTracaSenha on
 * it; cleanup releases both. fill types the three passwords and changePassword is called. Each
 * test then checks the last recorded message and the digest that storedDigest reads back for user
 * 1.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/PasswordDigest.h"
#include "data/Statement.h"
#include "shell/TfrmInformacaoSistema.h"
#include "shell/TfrmTracaSenha.h"
#include "widgets/Messages.h"

#include <QLineEdit>
#include <QtTest>

class TestPasswordChange : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmTracaSenha> window;

    // Rewrites all three fields, in the order current, new, confirmation, so one window can be
    // refilled within a test.
    void fill(const QString &current, const QString &fresh, const QString &confirmation)
    {
        for (auto [field, text] : {std::pair{window->currentField(), current}, std::pair{window->newField(), fresh},
                                   std::pair{window->confirmationField(), confirmation}}) {
            // Clearing first matters on the second fill of a test, where text typed earlier would
            // otherwise be appended to.
            field->clear();
            typeText(field, text);
        }
    }

    QString storedDigest()
    {
        return Statement(db->orva(), "SELECT senha_crip FROM usuario WHERE Id_Usuario = 1").scalar().toString();
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();  // logged in as ADMIN, password ADMIN
        window = std::make_unique<TfrmTracaSenha>(*db);
    }

    void cleanup()
    {
        // The window was built on *db, so it is released before the database it refers to.
        window.reset();
        db.reset();
    }

    void refusalsComeInOrderAndWriteNothing_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        // A lone space counts as no current password at all.
        QTest::newRow("no current") << " " << "NOVA" << "NOVA" << "Falta digitar a senha atual.";
        QTest::newRow("no new") << "ADMIN" << "" << "NOVA" << "Falta digitar a senha nova.";
        QTest::newRow("no confirmation") << "ADMIN" << "NOVA" << "" << "Falta digitar a confirmação da nova senha.";
        QTest::newRow("mismatch") << "ADMIN" << "NOVA" << "NOVO"
                                  << "A confirmação da senha não confere com a nova senha.";
        QTest::newRow("wrong current") << "ADMINS" << "NOVA" << "NOVA" << "Senha atual não confere.";
        // The two differ only in case, which the success test shows is accepted, so only the
        // character-set check is left to refuse them.
        QTest::newRow("outside Windows-1252") << "ADMIN" << QString::fromUtf8("Пароль") << QString::fromUtf8("пароль")
                                              << "A senha contém caracteres não permitidos.";
    }

    void refusalsComeInOrderAndWriteNothing()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        fill(current, fresh, confirmation);
        Messages::Recorder messages;
        QVERIFY(!window->changePassword());
        QCOMPARE(messages.lastText(), message);
        // The digest is still that of ADMIN, so a refusal never writes the new password.
        QCOMPARE(storedDigest(), PasswordDigest::of("ADMIN"));
    }

    // Typed in small letters and with a quote, longer than the old plain column.
    void theNewPasswordIsWhatTheLoginChecksFromThenOn()
    {
        // Gives user 1 a plain-text Senha too, so the test can see it emptied.
        Statement(db->orva(), "UPDATE usuario SET Senha = 'ADMIN' WHERE Id_Usuario = 1").exec();
        // The current password is accepted in small letters. The new one is stored trimmed and in
        // capitals, so it matches its confirmation.
        fill("admin", "  d'água longa demais ", "D'ÁGUA LONGA DEMAIS");
        Messages::Recorder messages;
        QVERIFY(window->changePassword());
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QCOMPARE(storedDigest(), PasswordDigest::of("D'ÁGUA LONGA DEMAIS"));
        Statement row(db->orva(), "SELECT Senha, Modificado_Por FROM usuario WHERE Id_Usuario = 1");
        row.exec();
        QVERIFY(row.next());
        // The plain column is left null once the digest is written.
        QVERIFY(row.value(0).isNull());
        // Modificado_Por records user 1, the logged-in ADMIN.
        QCOMPARE(row.value(1).toInt(), 1);

        // The old password no longer passes.
        fill("ADMIN", "OUTRA", "OUTRA");
        QVERIFY(!window->changePassword());
        QCOMPARE(messages.lastText(), QString("Senha atual não confere."));
    }

    void theInformationWindowNamesTheServerInFull()
    {
        TfrmInformacaoSistema embedded(*db);
        // The line is the fixed prefix followed by the connection's serverLabel.
        QCOMPARE(embedded.serverLine(), "Servidor ORVA: " + db->settings().serverLabel());

        ConnectionSettings named = db->settings();
        named.serverName = "SERVIDOR-CENTRAL-DA-PREFEITURA";
        // A second connection whose settings differ only in serverName.
        TdtmPrincipal other(named, "#named");
        // A long server name is shown whole, not shortened.
        QCOMPARE(TfrmInformacaoSistema(other).serverLine(), QString("Servidor ORVA: SERVIDOR-CENTRAL-DA-PREFEITURA"));
    }
};

QTEST_MAIN(TestPasswordChange)
#include "tst_password_change.moc"
