/*
 * Runs the admin tool as a child process against a scratch home folder, and checks its exit codes
 * and printed text for create, check, version, demo, generate and report. The tests expect 0 on
 * success, 1 on a refused or failed operation, 2 on bad usage and 3 on an unreachable server.
 * target() builds the engine-specific arguments from TestDatabase, so the same tests cover SQLite
 * folders and PostgreSQL databases named admin_<pid>_<name>. initTestCase must run first, because
 * it sets the server settings that target() and settingsOf() read. Several tests reopen the
 * resulting database through TdtmPrincipal to check its rows directly.
 */
#include "TestDatabase.h"

#include "app/Startup.h"
#include "data/PasswordDigest.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "registry/TaxNumber.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// The tool's exit code, plus its stdout followed by its stderr as one text; the two streams are
// not interleaved in time.
struct Result {
    int exitCode;
    QString output;
};

// Matched as a substring in the output of both create and version.
QString latestVersionLine()
{
    return QStringLiteral("Versão do esquema: %1").arg(schemaDefinition().latestVersion);
}

}

// `home` is shared by every test in the process, so a database such as "banco" carries over from
// one test to the next. The tests therefore rely on create succeeding on a database that already
// exists.
class TestAdmin : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

    // Files written may grow to `fileSizeLimit` bytes, as on a disk that fills up.
    Result admin(const QStringList &arguments, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        // Waits up to 120 s. Every child sees the same config and data folders under `home`.
        QProcess process;
        process.setProcessEnvironment(environment(home.filePath("data")));
        if (fileSizeLimit != RLIM_INFINITY) {
            // Runs in the child before the tool starts. Ignoring SIGXFSZ makes a write past the
            // limit fail with an error instead of killing the process, which lets the tool report
            // it. Only the soft limit is lowered.
            process.setChildProcessModifier([fileSizeLimit] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit full{fileSizeLimit, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &full);
            });
        }
        process.start(ORVALUME_ADMIN, arguments);
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    // A new database on the server asks for ADMIN's first password.
    QString adminPasswordFile()
    {
        // The password is written with a trailing newline, but the digest check in
        // aNewDatabaseGetsItsLoginsAndKeepsItsFilesPrivate compares against the text without it.
        // The file is rewritten on every call, and its name is returned even if it could not be
        // opened.
        QFile file(home.filePath("senha-admin"));
        if (file.open(QIODevice::WriteOnly))
            file.write("Sê;nh@ forte\n");
        return file.fileName();
    }

    // The database called name: a folder of the embedded engine, or a
    // database on the test server.
    QStringList target(const QString &name = "banco")
    {
        // The password-file option and its path are the last two arguments on a server.
        // aNewDatabaseGetsItsLoginsAndKeepsItsFilesPrivate removes them with two removeLast calls,
        // so they must stay at the end.
        if (TestDatabase::engine() == Engine::Sqlite)
            return {"--engine", "sqlite", "--folder", home.filePath(name)};
        const ConnectionSettings s = TestDatabase::currentSettings();
        return {"--engine", "postgres", "--host", s.host, "--port", QString::number(s.port), "--user", s.user,
                "--database", databaseName(name), "--admin-password-file", adminPasswordFile()};
    }

    static QString databaseName(const QString &name = "banco")
    {
        // For example, pid 4321 and "banco" give admin_4321_banco.
        return QString("admin_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
    }

    ConnectionSettings settingsOf(const QString &name)
    {
        // Fills in both the folder and the database name, so the same settings open the target on
        // either engine.
        ConnectionSettings s = TestDatabase::currentSettings();
        s.folder = home.filePath(name);
        s.database = databaseName(name);
        return s;
    }

    // Starts a process and kills it after the given time, as a power cut would.
    static void startAndKill(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                             int afterMs)
    {
        // Waits for the start, then lets the event loop run for afterMs before sending SIGKILL.
        // The child gets no chance to clean up, which mimics a power cut.
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        process.waitForStarted();
        QTest::qWait(afterMs);
        process.kill();
        process.waitForFinished();
    }

    // No site settings file: the embedded default lives under dataHome.
    QProcessEnvironment environment(const QString &dataHome)
    {
        // XDG_CONFIG_HOME points at a folder under `home` that holds no settings, so the tool
        // falls back to its default database under dataHome.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", dataHome);
        return env;
    }

    // The database the tool made, as the program sees it.
    std::unique_ptr<TdtmPrincipal> openCreated()
    {
        const ConnectionSettings s = settingsOf("banco");
        auto module = std::make_unique<TdtmPrincipal>(s, "#created");
        // Returns null when the database cannot be opened, so callers QVERIFY the pointer.
        return module->open() ? std::move(module) : nullptr;
    }

private slots:
    // The returned module is dropped at once. What remains are the settings kept as TestDatabase's
    // current ones, and an aborted run if the server is down.
    void initTestCase() { TestDatabase::empty(); }  // fails here when the server is unreachable

    void createsAnUpToDateDatabaseAndUpgradesItInPlace()
    {
        // The second run finds the database already made, and must still succeed and report the
        // latest version.
        for (int run = 0; run < 2; ++run) {
            const Result created = admin(target() << "create");
            QVERIFY2(created.exitCode == 0, qPrintable(created.output));
            QVERIFY(created.output.contains(latestVersionLine()));
        }
        const Result checked = admin(target() << "check");
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
        QVERIFY(admin(target() << "version").output.contains(latestVersionLine()));
    }

    // The embedded database keeps the demo logins and is private to its owner;
    // a server gets ADMIN alone, with the password its administrator gave.
    void aNewDatabaseGetsItsLoginsAndKeepsItsFilesPrivate()
    {
        const bool server = TestDatabase::engine() == Engine::Postgres;
        if (server) {
            // Removing the last two arguments drops the password-file option. A separate database
            // name keeps the refused run from touching "banco".
            QStringList withoutPassword = target();
            withoutPassword.removeLast();
            withoutPassword.removeLast();
            const QString other = QString("admin_sem_senha_%1").arg(QCoreApplication::applicationPid());
            withoutPassword[withoutPassword.indexOf("--database") + 1] = other;
            const Result refused = admin(withoutPassword << "create");
            QCOMPARE(refused.exitCode, 2);
            QVERIFY2(refused.output.contains("--admin-password-file"), qPrintable(refused.output));
        }
        const Result created = admin(target() << "create");
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        auto module = openCreated();
        QVERIFY(module);
        // Logins are trimmed so that padding in stored values does not change the map keys.
        Statement logins(module->orva(), "SELECT Login, senha_crip FROM usuario ORDER BY Id_Usuario");
        logins.exec();
        QMap<QString, QString> digests;
        while (logins.next())
            digests.insert(logins.value(0).toString().trimmed(), logins.value(1).toString());
        if (server) {
            QCOMPARE(digests.keys(), QStringList{"ADMIN"});
            QCOMPARE(digests.value("ADMIN"), PasswordDigest::of(QString::fromUtf8("Sê;nh@ forte")));
            return;
        }
        QCOMPARE(digests.keys(), QStringList({"ADMIN", "ATENDENTE"}));
        QCOMPARE(digests.value("ADMIN"), PasswordDigest::of("ADMIN"));
        // Any group or other permission bit on the folder or on its three database files fails the
        // check; "." is the folder itself.
        const QFileDevice::Permissions groupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                       | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                       | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QDir folder(home.filePath("banco"));
        for (const char *file : {".", "orva.db", "padrao.db", "tezvo.db"})
            QVERIFY2(!(QFile::permissions(folder.filePath(file)) & groupOrOthers), file);
    }

    // Killed at any moment, a creation is completed by the next: on the
    // embedded engine by the program's next start, which also loads the demo
    // that a killed first start did not finish.
    void anInterruptedCreationIsCompletedByTheNextOne_data()
    {
        QTest::addColumn<int>("afterMs");
        // Kill times spread from 30 ms to 800 ms, so the kill lands at different stages of the
        // creation.
        for (int ms : {30, 80, 150, 250, 400, 800})
            QTest::addRow("%d ms", ms) << ms;
    }

    void anInterruptedCreationIsCompletedByTheNextOne()
    {
        QFETCH(int, afterMs);
        const QString name = QString("cortado%1").arg(afterMs);
        const bool embedded = TestDatabase::engine() == Engine::Sqlite;
        // On SQLite, the program itself is killed during its first start, with its default
        // database under dataHome/orvalume. Startup::openDatabase must then finish the job and
        // leave owners and street rows in place. Messages::Recorder captures the text shown if
        // opening fails.
        if (embedded) {
            const QString dataHome = home.filePath(name + "-home");
            startAndKill(ORVALUME_PROGRAM, {}, environment(dataHome), afterMs);
            ConnectionSettings desk = settingsOf(name);
            desk.folder = dataHome + "/orvalume";
            Messages::Recorder messages;
            TdtmPrincipal module(desk, "#" + name);
            QVERIFY2(Startup::openDatabase(module), qPrintable(messages.lastText()));
            QVERIFY(Statement(module.orva(), "SELECT count(*) FROM proprietario").scalar().toInt() > 0);
            QVERIFY(Statement(module.padrao(), "SELECT count(*) FROM Logradouro").scalar().toInt() > 0);
            const Result checked = admin({"--engine", "sqlite", "--folder", desk.folder, "check"});
            QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
            return;
        }
        // On a server, the killed create is followed by a normal create, which must finish it and
        // pass check.
        startAndKill(ORVALUME_ADMIN, target(name) << "create", environment(home.filePath("data")), afterMs);
        const Result created = admin(target(name) << "create");
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        const Result checked = admin(target(name) << "check");
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
    }

    // A server database in another encoding would cut accented names short.
    void aDatabaseThatIsNotUtf8IsRefused()
    {
        if (TestDatabase::engine() != Engine::Postgres)
            return;  // the embedded engine keeps text as Unicode
        const ConnectionSettings s = settingsOf("latin");
        // template0 is needed here, because PostgreSQL refuses a new encoding when copying
        // template1.
        QVERIFY(TestDatabase::runOnServer(
            s, QString("CREATE DATABASE %1 ENCODING 'SQL_ASCII' TEMPLATE template0").arg(s.database)));
        const Result refused = admin(target("latin") << "create");
        // The tool exits with 1 and names both the database's encoding and the one it requires.
        // The program's own startup must refuse the same database too.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains("SQL_ASCII") && refused.output.contains("UTF8"), qPrintable(refused.output));

        Messages::Recorder messages;
        TdtmPrincipal module(s, "#latin");
        QVERIFY(!Startup::openDatabase(module));
        QVERIFY(messages.lastText().contains("SQL_ASCII"));
    }

    // Two at once: the second waits for the first and finds its work done.
    void creationsAndDemoLoadsAtOnceWaitForEachOther()
    {
        const QStringList arguments = target("juntos");
        QProcess first, second;
        // Both creates run at once on the same database. Merged channels let readAll() return the
        // whole output when a process fails.
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(environment(home.filePath("data")));
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(ORVALUME_ADMIN, QStringList(arguments) << "create");
        }
        for (QProcess *p : {&first, &second}) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        // The finished processes are reused for two simultaneous demo loads. Exactly one may load
        // the demo, and the other must refuse because owners now exist. Sorting the codes makes
        // the winner irrelevant.
        for (QProcess *p : {&first, &second})
            p->start(ORVALUME_ADMIN, QStringList(arguments) << "demo");
        QList<int> codes;
        QString said;
        for (QProcess *p : {&first, &second}) {
            QVERIFY(p->waitForFinished(120000));
            codes << p->exitCode();
            said += QString::fromUtf8(p->readAll());
        }
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, QList<int>({0, 1}));
        QVERIFY2(said.contains("já tem proprietários"), qPrintable(said));
    }

    void demoGoesOnlyIntoADatabaseWithoutOwners()
    {
        const Result created = admin(target() << "create");
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        // The first load succeeds only because nothing has loaded a demo into "banco" earlier in
        // the process.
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
        // Usage errors give 2 with a message naming the problem.
        QTest::newRow("no command") << QStringList{} << 2 << "Informe um comando";
        QTest::newRow("unknown command") << QStringList{"drop"} << 2 << "Informe um comando";
        QTest::newRow("unknown engine") << QStringList{"--engine", "oracle", "create"} << 2 << "Motor desconhecido";
        QTest::newRow("bad port") << QStringList{"--engine", "postgres", "--port", "x", "create"} << 2 << "Porta inválida";
        QTest::newRow("monthly report without its month")
            << QStringList{"report", "051", "--year", "2024", "--out", "mensal.pdf"} << 2 << "Informe o ano e o mês";
        QTest::newRow("monthly report of a year that is no number")
            << QStringList{"report", "051", "--year", "2O24", "--month", "3", "--out", "mensal.pdf"} << 2
            << "Informe o ano e o mês";
        // Port 1 on the local host is expected to have no server. create reports that the server
        // is unreachable, and version reports a connection failure, both with exit code 3.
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

    void badSiteSettingsAreRefusedNamingTheFile()
    {
        const QString missing = home.filePath("faltando.ini");
        const QString misspelt = home.filePath("databse.ini");
        QFile file(misspelt);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[databse]\nengine=sqlite\n") > 0);
        file.close();
        // Both a missing settings file and one whose section name is misspelt must give 2, and the
        // output must name the file's path.
        for (const QString &settings : {missing, misspelt}) {
            const Result result = admin({"--settings", settings, "version"});
            QCOMPARE(result.exitCode, 2);
            QVERIFY2(result.output.contains(settings), qPrintable(result.output));
        }
    }

    void aReportRefusesTheOptionsItDoesNotTake_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::newRow("unit") << QStringList{"--unit", "3"};
        QTest::newRow("from") << QStringList{"--from", "01/01/2020"};
        QTest::newRow("to") << QStringList{"--to", "31/12/2020"};
        QTest::newRow("professional") << QStringList{"--professional", "12"};
        QTest::newRow("year") << QStringList{"--year", "2024"};
        QTest::newRow("month") << QStringList{"--month", "3"};
    }

    void aReportRefusesTheOptionsItDoesNotTake()
    {
        QFETCH(QStringList, option);
        const QString output = home.filePath("especies.csv");
        // Report 029 must refuse each listed option with 2, before any output file is written.
        const Result result = admin(target("relatorio") << "report" << "029" << option << "--out" << output);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.output.contains("não usa a opção " + option.first()), qPrintable(result.output));
        QVERIFY(!QFile::exists(output));
    }

    // The disk fills up while the report is written: the tool fails and the
    // previous file stays.
    void aReportThatCannotBeWrittenFailsAndKeepsThePreviousFile()
    {
        // create and demo leave the database with rows, so report 049 has something to print.
        for (const QString command : {"create", "demo"}) {
            const Result result = admin(target("relatorio") << command);
            QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        }
        QTemporaryDir folder;
        const QString output = folder.filePath("proprietarios.pdf");
        QFile previous(output);
        QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("anterior") == 8);
        previous.close();

        QProcess process;
        // Unlike admin(), XDG_DATA_HOME is left as the system sets it; only the config folder is
        // redirected.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] {
            // Room for the embedded database's shared memory file (32 KiB), not for the report.
            std::signal(SIGXFSZ, SIG_IGN);
            // 40 KiB leaves room for SQLite's 32 KiB shared memory file, but not for the report.
            const rlimit full{40 * 1024, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &full);
        });
        process.start(ORVALUME_ADMIN, target("relatorio") << "report" << "049" << "--out" << output);
        QVERIFY(process.waitForFinished(120000));
        const QString printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(printed.contains("Não foi possível gravar o arquivo " + output), qPrintable(printed));
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("anterior"));
        previous.close();
        // The previous file keeps its eight bytes, and no temporary or hidden file is left in the
        // folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"proprietarios.pdf"});

        const Result written = admin(target("relatorio") << "report" << "049" << "--out" << output);
        QVERIFY2(written.exitCode == 0, qPrintable(written.output));
        // Without the limit the report is written, and it is larger than 40 KiB, which shows the
        // limit really cut the earlier run short.
        QVERIFY(QFileInfo(output).size() > 40 * 1024);
    }

    // The embedded engine's files are on this machine: a full disk or a
    // damaged file is no unreachable server. The tool fails with the engine's
    // reason, and prints nothing that reads as done.
    void localFailuresFailWithTheEnginesReason()
    {
        if (TestDatabase::engine() != Engine::Sqlite)
            return;  // a server's disk and files are the server's own
        // A failure must give exit 1 and the engine's reason, and must print neither the schema
        // version line nor the "carregados" message that announce success.
        const auto failsWith = [](const Result &result, const QString &reason) {
            QVERIFY2(result.exitCode == 1 && result.output.contains(reason)
                         && !result.output.contains("Versão do esquema") && !result.output.contains("carregados"),
                     qPrintable(QString::number(result.exitCode) + ": " + result.output));
        };
        constexpr rlim_t fullDisk = 40 * 1024;  // room for the shared memory file (32 KiB) alone
        const QString diskFull = QStringLiteral("disk I/O error");  // SQLite's word for a refused write
        failsWith(admin(target("cheio") << "create", fullDisk), diskFull);

        QVERIFY(admin(target("cheio2") << "create").exitCode == 0);
        failsWith(admin(target("cheio2") << "demo", fullDisk), diskFull);
        // With 1024 bytes not even the shared memory file fits, and the load must still fail with
        // the same reason.
        failsWith(admin(target("cheio2") << "demo", 1024), diskFull);  // not even room to open it

        QVERIFY(admin(target("avariado") << "create").exitCode == 0);
        QFile damaged(home.filePath("avariado/orva.db"));
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Overwrites the first 4096 bytes of orva.db, header included, so SQLite no longer
        // recognises the file.
        QVERIFY(damaged.write(QByteArray(4096, 'x')) == 4096);
        damaged.close();
        for (const QString command : {"version", "create", "demo"})
            failsWith(admin(target("avariado") << command), "file is not a database");
    }

    // A generated city goes only beside the demo, the same rows for the same
    // seed, and a second one adds to the first without colliding.
    void generateAddsTheSameCityForTheSameSeed()
    {
        auto scalar = [](TdtmPrincipal &m, const QString &sql) { return Statement(m.orva(), sql).scalar().toLongLong(); };
        // Hashes every column of the generated tables, in key order, as text followed by '|'. Two
        // databases with the same rows therefore give the same hash.
        auto digest = [](TdtmPrincipal &m) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const char *sql : {"SELECT Id_Proprietario, Nome, Num_CPF_CNPJ, Email_Proprietario, Id_Endereco, "
                                    "id_usu_web FROM proprietario ORDER BY 1",
                                    "SELECT Id_Animal, Id_Proprietario, Nome, Id_Raca, Num_Microchip FROM animal ORDER BY 1",
                                    "SELECT Id_Endereco, NUM_LOGR, NUM_IMOV_LOGR, DES_CMPL_ENDR FROM endereco ORDER BY 1",
                                    "SELECT Id_Animal, Id_Endereco FROM endereco_animal ORDER BY 1, 2",
                                    "SELECT Id_Usuario, Login, Id_proprietario, Bloqueado FROM usuario ORDER BY 1",
                                    "SELECT Id_Atendimento, Id_Animal, Id_Unidade_Agendada, Data_Hora_Atendimento, "
                                    "Id_Atendimento_Status FROM atendimento ORDER BY 1"}) {
                Statement rows(m.orva(), sql);
                rows.exec();
                while (rows.next()) {
                    for (int i = 0; i < rows.record().count(); ++i)
                        hash.addData(rows.value(i).toString().toUtf8() + '|');
                }
            }
            return hash.result();
        };
        QList<QByteArray> digests;
        // Two separate databases get the same seed. In each, generate is refused with 1 until demo
        // has run, and then adds 200 owners with seed 7.
        for (const QString name : {"gerada", "gerada2"}) {
            QVERIFY(admin(target(name) << "create").exitCode == 0);
            const Result early = admin(target(name) << "generate" << "--owners" << "5");
            QCOMPARE(early.exitCode, 1);
            QVERIFY2(early.output.contains("execute antes os comandos create e demo"), qPrintable(early.output));
            QVERIFY(admin(target(name) << "demo").exitCode == 0);
            const Result generated = admin(target(name) << "generate" << "--owners" << "200" << "--seed" << "7");
            QVERIFY2(generated.exitCode == 0, qPrintable(generated.output));
            TdtmPrincipal module(settingsOf(name), "#" + name);
            QVERIFY(module.open());
            digests << digest(module);
        }
        QCOMPARE(digests[0], digests[1]);

        TdtmPrincipal module(settingsOf("gerada"), "#gerada");
        QVERIFY(module.open());
        const qint64 owners = scalar(module, "SELECT count(*) FROM proprietario");
        const qint64 animals = scalar(module, "SELECT count(*) FROM animal");
        // A second run with the same seed must add 200 more owners and not collide with the first
        // run's keys.
        const Result again = admin(target("gerada") << "generate" << "--owners" << "200" << "--seed" << "7");
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QCOMPARE(scalar(module, "SELECT count(*) FROM proprietario"), owners + 200);
        const qint64 added = scalar(module, "SELECT count(*) FROM animal") - animals;
        // The bounds allow about 2.2 to 2.8 animals per new owner.
        QVERIFY2(added > 440 && added < 560, qPrintable(QString::number(added)));
        // Counts appointments of the newest animals only, which assumes the added animals hold the
        // highest ids. There must be more than one appointment per animal, but fewer than 1.5 per
        // animal.
        const qint64 appointed = scalar(module, "SELECT count(*) FROM atendimento WHERE Id_Animal > "
                                                "(SELECT max(Id_Animal) FROM animal) - " + QString::number(added));
        QVERIFY2(appointed > added && appointed < added * 3 / 2, qPrintable(QString::number(appointed)));

        QSet<QString> cpfs;
        // Eleven-digit tax numbers must be valid CPFs with no repeats. At least 400 are expected,
        // covering both generated runs.
        Statement people(module.orva(), "SELECT Num_CPF_CNPJ FROM proprietario WHERE length(Num_CPF_CNPJ) = 11");
        people.exec();
        while (people.next()) {
            const QString cpf = people.value(0).toString();
            QVERIFY2(TaxNumber::isValidCpf(cpf) && !cpfs.contains(cpf), qPrintable(cpf));
            cpfs.insert(cpf);
        }
        QVERIFY(cpfs.size() >= 400);
        // count(column) skips nulls, so equal counts mean no two non-null emails match when case
        // is ignored.
        QCOMPARE(scalar(module, "SELECT count(DISTINCT lower(Email_Proprietario)) FROM proprietario"),
                 scalar(module, "SELECT count(Email_Proprietario) FROM proprietario"));
        // Generated microchips come both with and without a space.
        QVERIFY(scalar(module, "SELECT count(*) FROM animal WHERE Num_Microchip LIKE '% %'") > 0);
        QVERIFY(scalar(module, "SELECT count(*) FROM animal WHERE Num_Microchip NOT LIKE '% %'") > 0);
        // Web accounts linked to owners in both directions must number between 200 and 400.
        const qint64 accounts = scalar(module, "SELECT count(*) FROM usuario u JOIN proprietario p "
                                               "ON p.id_usu_web = u.Id_Usuario AND u.Id_proprietario = p.Id_Proprietario");
        QVERIFY2(accounts > 200 && accounts < 400, qPrintable(QString::number(accounts)));
        // Each query counts broken links: animals without owners, owners without addresses, links
        // to missing addresses, animals missing an address, group or owner-history row, accounts
        // naming missing owners, appointments at odds with their animal, and appointments without
        // procedures. Each count must be zero.
        for (const char *orphans :
             {"SELECT count(*) FROM animal a LEFT JOIN proprietario p ON p.Id_Proprietario = a.Id_Proprietario "
              "WHERE p.Id_Proprietario IS NULL",
              "SELECT count(*) FROM proprietario p LEFT JOIN endereco e ON e.Id_Endereco = p.Id_Endereco "
              "WHERE e.Id_Endereco IS NULL",
              "SELECT count(*) FROM endereco_animal l LEFT JOIN endereco e ON e.Id_Endereco = l.Id_Endereco "
              "WHERE e.Id_Endereco IS NULL",
              "SELECT count(*) FROM animal a WHERE NOT EXISTS (SELECT 1 FROM endereco_animal l WHERE l.Id_Animal = "
              "a.Id_Animal) OR NOT EXISTS (SELECT 1 FROM grupo_animal_animal g WHERE g.Id_Animal = a.Id_Animal) "
              "OR NOT EXISTS (SELECT 1 FROM histo_muda_proprietario h WHERE h.Id_Animal = a.Id_Animal)",
              "SELECT count(*) FROM usuario u LEFT JOIN proprietario p ON p.Id_Proprietario = u.Id_proprietario "
              "WHERE u.Id_proprietario IS NOT NULL AND p.Id_Proprietario IS NULL",
              "SELECT count(*) FROM atendimento t JOIN animal a ON a.Id_Animal = t.Id_Animal "
              "WHERE a.Id_Proprietario <> t.Id_Proprietario OR t.Data_Hora_Atendimento < a.Inserido_Em",
              "SELECT count(*) FROM atendimento t WHERE NOT EXISTS (SELECT 1 FROM procedimento p "
              "WHERE p.Id_Atendimento = t.Id_Atendimento)"})
            QVERIFY2(scalar(module, orphans) == 0, orphans);
        // The server's counters moved past the generated keys.
        Statement(module.orva(), "INSERT INTO endereco (NOM_LOGR) VALUES ('NOVA')").exec();
        // The insert's result is not checked. The count that follows proves it ran, and it would
        // collide if the key counter still pointed inside the generated range.
        Statement(module.orva(), "INSERT INTO proprietario (Nome) VALUES ('NOVO DONO')").exec();
        // The owners counted before the second run, plus that run's 200 and this one row.
        QCOMPARE(scalar(module, "SELECT count(*) FROM proprietario"), owners + 201);
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
