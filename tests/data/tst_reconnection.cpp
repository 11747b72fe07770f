/*
 * Starts a private PostgreSQL server through the server script, creates the database, upgrades its
 * schema and registers the module as the instance. Each test then restarts that server under the
 * open connections and checks what happens next. A read is repeated silently, a cut-off write is
 * reported and can be retried, and a window's next action works without a message.
 */
#include "ServerScript.h"
#include "TestDatabase.h"

#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "reference/ReferenceWindows.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// A workstation whose server restarts under it: a server of its own, so the
// restart disturbs no other test.
class TestReconnection : public QObject
{
    Q_OBJECT
    QString serverFolder;
    ConnectionSettings settings;
    std::unique_ptr<TdtmPrincipal> module;

    static int script(const QStringList &arguments, QString *output = nullptr)
    {
        return runServerScript(ORVA_SOURCE_DIR, arguments, output);
    }

    void restartServer() { QCOMPARE(script({"restart", serverFolder}), 0); }

    QVariant scalar(const QString &sql) { return Statement(module->orva(), sql).scalar(); }

private slots:
    void initTestCase()
    {
        // Up to ten ports are tried from ORVA_TEST_PGPORT plus 100. For example, 5432 gives 5532
        // to 5541, and an unset variable gives 100 to 109. A successful start writes the server
        // folder into serverFolder, and a failed one clears it so the loop goes on.
        const int base = qEnvironmentVariableIntValue("ORVA_TEST_PGPORT") + 100;
        for (int port = base; port < base + 10 && serverFolder.isEmpty(); ++port) {
            if (script({"start", QString::number(port)}, &serverFolder) == 0)
                settings.port = port;
            else
                serverFolder.clear();
        }
        QVERIFY2(!serverFolder.isEmpty(), "o servidor PostgreSQL de teste não iniciou");
        settings.engine = Engine::Postgres;
        settings.host = "127.0.0.1";
        settings.user = "postgres";
        settings.database = "orva";
        // The database is created on the server before the module opens it.
        QVERIFY(TestDatabase::runOnServer(settings, "CREATE DATABASE orva ENCODING 'UTF8' TEMPLATE template0"));
        module = std::make_unique<TdtmPrincipal>(settings);
        QVERIFY(module->open());
        DatabaseSetup::upgrade(*module);
        module->currentUser() = CurrentUser{"1", "1000", "1", "ADMIN", "ADMIN", {}, "CENTRO", "ADMINISTRADOR"};
        TdtmPrincipal::setInstance(module.get());
    }

    void cleanupTestCase()
    {
        // The module is released before the server stops, so its connections close first.
        module.reset();
        if (!serverFolder.isEmpty())
            script({"stop", serverFolder});
    }

    // The session comes back with its settings, and a read is simply repeated.
    void aReadAfterARestartIsRepeatedOnANewSession()
    {
        QCOMPARE(scalar("SELECT count(*) FROM especie").toInt(), 2);
        restartServer();
        QCOMPARE(scalar("SELECT count(*) FROM especie").toInt(), 2);
        // The new session must carry the same time zone setting as the first.
        QCOMPARE(scalar("SELECT current_setting('TimeZone')").toString(), QString("America/Sao_Paulo"));
        restartServer();
        // The second connection must also come back after a restart.
        QCOMPARE(Statement(module->padrao(), "SELECT count(*) FROM Logradouro").scalar().toInt(), 0);
    }

    // A save that loses its session half-way writes nothing, is not repeated
    // behind the user's back, and works when the user repeats it.
    void aWriteCutOffIsReportedAndWorksWhenRepeated()
    {
        RecordSet species(*module, "especie");
        species.open("SELECT * FROM especie WHERE Id_Especie = 1");
        species.edit();
        species.setValue("Nome", "CANINA II");
        bool restarted = false;
        // The check runs inside the save's transaction. std::exchange returns false only the first
        // time, so the server restarts during the first post and not during the retry.
        species.setWriteCheck([&](Transaction &, const RecordSet &) {
            if (!std::exchange(restarted, true))
                restartServer();
        });
        try {
            species.post();
            QFAIL("a save that lost its session was reported as done");
        } catch (const ConnectionLostError &e) {
            QCOMPARE(e.message(), QString("A conexão com o banco de dados foi perdida e refeita; repita a operação."));
        }
        // The record stays in editing, ready to post again, and the stored name is still the old
        // one.
        QCOMPARE(species.state(), RecordSet::State::Editing);
        QCOMPARE(scalar("SELECT Nome FROM especie WHERE Id_Especie = 1").toString(), QString("CANINA"));
        species.post();
        QCOMPARE(scalar("SELECT Nome FROM especie WHERE Id_Especie = 1").toString(), QString("CANINA II"));
    }

    // In a window: after the restart, the next action works without a word.
    void aWindowGoesOnAfterARestart()
    {
        std::unique_ptr<MaintenanceWindow> window(ReferenceWindows::create("010", *module));
        window->show();
        restartServer();
        Messages::Recorder messages;
        // The refresh action is the first use of the connection after the restart, and it must
        // show no message.
        window->action("Atualizar")->trigger();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(window->rows().rowCount(), 2);
    }
};

QTEST_MAIN(TestReconnection)
#include "tst_reconnection.moc"
