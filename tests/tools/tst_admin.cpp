#include "TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result {
    int exitCode;
    QString output;
};

}

class TestAdmin : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

    Result admin(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));  // no site settings file
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        process.setProcessEnvironment(env);
        process.start(ORVALUME_ADMIN, arguments);
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    QStringList target()
    {
        if (TestDatabase::engine() == Engine::Sqlite)
            return {"--engine", "sqlite", "--folder", home.filePath("banco")};
        const ConnectionSettings s = TestDatabase::currentSettings();
        return {"--engine", "postgres", "--host", s.host, "--port", QString::number(s.port), "--user", s.user,
                "--database", QString("admin_%1").arg(QCoreApplication::applicationPid())};
    }

private slots:
    void initTestCase() { TestDatabase::empty(); }  // fails here when the server is unreachable

    void createsAnUpToDateDatabaseAndUpgradesItInPlace()
    {
        for (int run = 0; run < 2; ++run) {
            const Result created = admin(target() << "create");
            QVERIFY2(created.exitCode == 0, qPrintable(created.output));
            QVERIFY(created.output.contains("Versão do esquema: 1"));
        }
        const Result checked = admin(target() << "check");
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
        QVERIFY(admin(target() << "version").output.contains("Versão do esquema: 1"));
    }

    void demoGoesOnlyIntoADatabaseWithoutOwners()
    {
        const Result created = admin(target() << "create");
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        const Result loaded = admin(target() << "demo");
        QVERIFY2(loaded.exitCode == 0, qPrintable(loaded.output));
        QVERIFY(loaded.output.contains("Dados de demonstração carregados."));
        const Result again = admin(target() << "demo");
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.output.contains("já tem proprietários"), qPrintable(again.output));
    }

    void badArgumentsAndAnUnreachableServerFailClearly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << 2 << "Informe um comando";
        QTest::newRow("unknown command") << QStringList{"drop"} << 2 << "Informe um comando";
        QTest::newRow("unknown engine") << QStringList{"--engine", "oracle", "create"} << 2 << "Motor desconhecido";
        QTest::newRow("bad port") << QStringList{"--engine", "postgres", "--port", "x", "create"} << 2 << "Porta inválida";
        QTest::newRow("no server") << QStringList{"--engine", "postgres", "--host", "127.0.0.1", "--port", "1", "create"}
                                   << 3 << "Servidor inacessível";
        QTest::newRow("no server, version")
            << QStringList{"--engine", "postgres", "--host", "127.0.0.1", "--port", "1", "version"} << 3
            << "Falha na conexão com o banco de dados";
    }

    void badArgumentsAndAnUnreachableServerFailClearly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Result result = admin(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.output.contains(message), qPrintable(result.output));
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
