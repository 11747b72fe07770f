/*
 * Exercises the admin tool's backup, restore and check commands as a separate process, against
 * either the embedded engine or the test server as TestDatabase::engine() selects. Every test
 * reaches its databases through target(), which turns a short name into command-line arguments
 * and, on the server, records the name in madeDatabases so cleanupTestCase can drop it. admin()
 * runs the tool with its config and data directories redirected into the temporary home. owners()
 * and exists() then read the result back directly, confirming what a restore wrote or that a
 * refused one wrote nothing. OwnerStream supplies committed saves that run alongside a backup.
 */
#include "TestDatabase.h"

#include "BackupArchive.h"
#include "data/SchemaDefinition.h"

#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// Exit code and combined output of one run of the admin tool.
struct Result {
    int exitCode;
    QString output;
};

bool embedded()
{
    return TestDatabase::engine() == Engine::Sqlite;
}

// The part names a backup of each engine carries: three database files for sqlite, one dump
// otherwise; used to build archives whose parts match their engine.
QStringList partsOf(const QString &engine)
{
    return engine == "sqlite" ? QStringList{"orva.db", "padrao.db", "tezvo.db"} : QStringList{"servidor.dump"};
}

// Saves one owner after another, each in its own committed transaction,
// until told to stop; `committed` is the number of the last one committed.
class OwnerStream
{
public:
    // The thread starts in the member initialiser, and members are initialised in declaration
    // order, so m_thread must stay the last field: the atomics and m_failure exist before run
    // touches them.
    explicit OwnerStream(const ConnectionSettings &settings)
        : m_thread([this, settings] { run(settings); }) {}
    // Stopping and joining here keeps the thread from outliving the object when a test returns
    // early on a failed check.
    ~OwnerStream() { stop(); }

    void stop()
    {
        // The loop reads m_stop only between transactions, so a save in progress still commits and
        // is counted before join returns.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int committed() const { return m_committed; }
    QString failure() const { return m_failure; }

private:
    void run(const ConnectionSettings &settings)
    {
        try {
            // The thread opens its own connection under a name distinct from the test's
            // connections.
            TdtmPrincipal module(settings, "#fluxo");
            if (!module.open())
                throw DbError(module.errorText());
            // Numbering starts at 1, so committed() equal to k means FLUXO 1 through FLUXO k have
            // all been committed.
            for (int n = 1; !m_stop; ++n) {
                Transaction transaction(module);
                Statement(module.orva(), "INSERT INTO proprietario (Nome) VALUES (:nome)")
                    .bind(":nome", QString("FLUXO %1").arg(n))
                    .exec();
                transaction.commit();
                // Set only after commit succeeds, so committed() never counts a row that could
                // still roll back.
                m_committed = n;
            }
        } catch (const DbError &e) {
            // A DbError ends the stream; its message is kept for the test to report instead of
            // escaping the thread.
            m_failure = e.message();
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_committed{0};
    QString m_failure;
    std::thread m_thread;
};

}

class TestBackup : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QStringList madeDatabases;

    // Waits up to 300000 ms for the tool; standard output comes first, then standard error, and
    // checks look for text anywhere in the result.
    Result admin(const QStringList &arguments, const QString &path = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        // A null path keeps the inherited PATH; any other value replaces it, which the
        // missing-tool test uses to hide pg_dump.
        if (!path.isNull())
            env.insert("PATH", path);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(ORVALUME_ADMIN, arguments);
        process.waitForFinished(300000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    QString databaseName(const QString &name) const
    {
        // The process id keeps concurrent runs on one server apart; pid 4242 and "origem" give
        // backup_4242_origem.
        return QString("backup_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
    }

    ConnectionSettings settingsOf(const QString &name) const
    {
        // Both folder and database are set, so the same settings serve whichever engine is active.
        ConnectionSettings s = TestDatabase::currentSettings();
        s.folder = home.filePath(name);
        s.database = databaseName(name);
        return s;
    }

    // The database called name: a folder of the embedded engine, or a
    // database on the test server.
    QStringList target(const QString &name)
    {
        // Embedded folders live under home and go away with the temporary directory, so they are
        // not recorded for dropping.
        if (embedded())
            return {"--engine", "sqlite", "--folder", home.filePath(name)};
        if (!madeDatabases.contains(name))
            madeDatabases << name;
        // The same password file is written on every call, and its path is handed to the tool.
        QFile password(home.filePath("senha-admin"));
        if (password.open(QIODevice::WriteOnly))
            password.write("senha forte\n");
        const ConnectionSettings s = TestDatabase::currentSettings();
        return {"--engine", "postgres", "--host", s.host, "--port", QString::number(s.port), "--user", s.user,
                "--database", databaseName(name), "--admin-password-file", password.fileName()};
    }

    void createWithDemo(const QString &name)
    {
        // Runs create and then demo against the same target; each must exit with 0.
        for (const QString command : {"create", "demo"}) {
            const Result result = admin(target(name) << command);
            QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        }
    }

    // The where text is pasted into the statement; -1 on a failed connection can never equal a
    // real count, so comparisons against it fail.
    qint64 owners(const QString &name, const QString &where = "1 = 1")
    {
        TdtmPrincipal module(settingsOf(name), "#count-" + name);
        if (!module.open())
            return -1;
        return Statement(module.orva(), "SELECT count(*) FROM proprietario WHERE " + where).scalar().toLongLong();
    }

    // Whether the database of that name exists, with anything in it.
    bool exists(const QString &name)
    {
        // For the embedded engine the folder's presence alone counts.
        if (embedded())
            return QDir(home.filePath(name)).exists();
        bool found = false;
        {
            const ConnectionSettings s = TestDatabase::currentSettings();
            // This connection goes to the postgres database because the one being looked for may
            // not exist.
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "backup_test_server");
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setDatabaseName("postgres");
            QSqlQuery q(db);
            found = db.open() && q.exec(QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(databaseName(name)))
                    && q.next();
        }
        // Called after the block closes, so neither db nor q still uses the connection when it is
        // removed.
        QSqlDatabase::removeDatabase("backup_test_server");
        return found;
    }

    QString backupOf(const QString &name)
    {
        const QString file = home.filePath(name + ".orvabkp");
        const Result taken = admin(target(name) << "backup" << file);
        // An empty string marks a failed backup; callers check isEmpty.
        return taken.exitCode == 0 ? file : QString();
    }

private slots:
    void initTestCase() { TestDatabase::empty(); }  // fails here when the server is unreachable

    void cleanupTestCase()
    {
        // Only server databases are recorded; WITH (FORCE) drops them even if connections remain
        // open.
        for (const QString &name : madeDatabases)
            TestDatabase::runOnServer(settingsOf(name), "DROP DATABASE IF EXISTS " + databaseName(name) + " WITH (FORCE)");
    }

    // The copy holds every owner committed before it began and, the saves
    // being in order, no later one without all those before it.
    void aBackupTakenDuringSavesRestoresEveryRowCommittedBeforeIt()
    {
        createWithDemo("origem");
        const qint64 demoOwners = owners("origem");
        OwnerStream stream(settingsOf("origem"));
        // Waits for at least 20 committed saves so the backup starts mid-stream, or stops waiting
        // as soon as the stream reports a failure.
        QTRY_VERIFY2(stream.committed() >= 20 || !stream.failure().isEmpty(), qPrintable(stream.failure()));
        const int before = stream.committed();
        const QString file = home.filePath("durante.orvabkp");
        const Result taken = admin(target("origem") << "backup" << file);
        // Read once the tool has exited, so every stream row in the copy was committed before this
        // count was taken.
        const int after = stream.committed();
        stream.stop();
        QVERIFY2(stream.failure().isEmpty(), qPrintable(stream.failure()));
        QVERIFY2(taken.exitCode == 0, qPrintable(taken.output));
        // Confirms the saves overlapped the backup rather than finishing before it.
        QVERIFY2(after > before, "the saves went on while the backup was taken");
        // The backup file must be unreadable by group and others.
        QVERIFY(!(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));

        DatabaseSetup::prepareStorage(settingsOf("destino"));  // empty files, as a first start leaves them
        const Result restored = admin(target("destino") << "restore" << file);
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.output));
        QVERIFY2(restored.output.contains("O banco confere com a definição."), qPrintable(restored.output));
        const Result checked = admin(target("destino") << "check");
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));

        const qint64 streamed = owners("destino", "Nome LIKE 'FLUXO %'");
        // With before 25 and after 40, the copy may hold anywhere from 25 to 40 stream rows.
        QVERIFY2(streamed >= before && streamed <= after, qPrintable(QString::number(streamed)));
        // The highest-numbered save the count points to must be present exactly once.
        QCOMPARE(owners("destino", QString("Nome = 'FLUXO %1'").arg(streamed)), 1);
        // The demo rows are restored alongside the stream rows.
        QCOMPARE(owners("destino"), demoOwners + streamed);
        // The restored database takes new saves after the restored keys.
        TdtmPrincipal module(settingsOf("destino"), "#destino");
        QVERIFY(module.open());
        // No key is given, so this insert succeeds only if key generation resumes past the
        // restored keys.
        Statement(module.orva(), "INSERT INTO proprietario (Nome) VALUES ('DEPOIS')").exec();
        QCOMPARE(owners("destino"), demoOwners + streamed + 1);
    }

    // A database that holds data stays as it was.
    void restoringOverADatabaseThatHoldsDataIsRefused()
    {
        createWithDemo("cheio");
        const QString file = backupOf("cheio");
        QVERIFY(!file.isEmpty());
        // A freshly created database without demo rows is refused too, not just one the demo
        // filled.
        const Result created = admin(target("criado") << "create");
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        const qint64 createdOwners = owners("criado");
        for (const QString name : {"cheio", "criado"}) {
            const qint64 before = owners(name);
            const Result refused = admin(target(name) << "restore" << file);
            // Exit code 1 marks a refusal; the missing-argument case below gets 2.
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.output.contains("já tem") && refused.output.contains("Nada foi restaurado"),
                     qPrintable(refused.output));
            QCOMPARE(owners(name), before);
        }
        QCOMPARE(owners("criado"), createdOwners);
    }

    void aDamagedBackupIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // Each row names a kind of damage and a fragment the tool's message must contain.
        QTest::newRow("empty") << "empty" << "cabeçalho desconhecido";
        QTest::newRow("other file") << "header" << "cabeçalho desconhecido";
        QTest::newRow("header changed") << "version" << "cabeçalho danificado";
        QTest::newRow("byte changed") << "byte" << "soma de verificação";
        QTest::newRow("cut short") << "cut" << "arquivo incompleto";
        QTest::newRow("bytes added") << "tail" << "dados após o fim";
    }

    void aDamagedBackupIsRefusedAndNothingIsWritten()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        // Static, so the intact backup is taken once, on the first data row, and reused by the
        // rest.
        static QByteArray sound;
        if (sound.isEmpty()) {
            createWithDemo("inteiro");
            QFile file(backupOf("inteiro"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            sound = file.readAll();
        }
        // Each row damages its own copy: "header" overwrites the first eight bytes with another
        // format's signature, "version" alters the engine name inside the header, "byte" flips bit
        // 0x20 of the middle byte, "cut" keeps the first half, and the last case appends four
        // bytes.
        QByteArray bytes = sound;
        if (damage == "empty")
            bytes.clear();
        else if (damage == "header")
            bytes.replace(0, 8, "%PDF-1.4");
        else if (damage == "version")
            bytes[bytes.indexOf(TestDatabase::engineName().toLatin1())] = 'X';  // the header names the engine
        else if (damage == "byte")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else if (damage == "cut")
            bytes.truncate(bytes.size() / 2);
        else
            bytes.append("mais");
        const QString path = home.filePath("avariado-" + damage + ".orvabkp");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        // A distinct target per row lets exists() show whether this restore left anything behind.
        const QString name = "avariado_" + damage;
        const Result refused = admin(target(name) << "restore" << path);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(path) && refused.output.contains(message)
                     && refused.output.contains("nada foi restaurado"),
                 qPrintable(refused.output));
        // A refused restore must leave no database or folder behind.
        QVERIFY(!exists(name));
    }

    // Sound files this program cannot restore here.
    void aBackupOfTheOtherEngineOrOfANewerVersionIsRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("message");
        const QString here = TestDatabase::engineName();
        // The engine this run is not using.
        const QString other = embedded() ? "postgres" : "sqlite";
        const int latest = schemaDefinition().latestVersion;
        QTest::newRow("other engine") << other << latest << partsOf(other)
                                      << "só pode ser restaurada num banco " + other;
        // One schema version above the latest this build knows.
        QTest::newRow("newer version") << here << latest + 1 << partsOf(here)
                                       << QString("versão %1 do esquema, mais nova").arg(latest + 1);
        // Right engine and version, but a part name the tool does not expect.
        QTest::newRow("unknown parts") << here << latest << QStringList{"outro.db"} << "partes desconhecidas";
    }

    void aBackupOfTheOtherEngineOrOfANewerVersionIsRefused()
    {
        QFETCH(QString, engine);
        QFETCH(int, version);
        QFETCH(QStringList, parts);
        QFETCH(QString, message);
        // The parts hold placeholder bytes; the archive itself is well formed, so the refusal must
        // come from what its header declares.
        QTemporaryDir folder;
        QStringList sources;
        for (const QString &part : parts) {
            QFile source(folder.filePath(part));
            QVERIFY(source.open(QIODevice::WriteOnly) && source.write("conteúdo") > 0);
            sources << source.fileName();
        }
        const QString path = folder.filePath("alheia.orvabkp");
        QString why;
        // BackupArchive::write builds the archive directly, bypassing the tool, so headers the
        // tool would never write can be produced.
        QVERIFY2(BackupArchive::write(path, {engine, version, parts}, sources, &why), qPrintable(why));
        // The data tag with spaces replaced: "other engine" becomes alheia_other_engine.
        const QString name = QString("alheia_%1").arg(QTest::currentDataTag()).replace(' ', '_');
        const Result refused = admin(target(name) << "restore" << path);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(message) && refused.output.contains("nada foi restaurado"),
                 qPrintable(refused.output));
        QVERIFY(!exists(name));
    }

    void badTargetsAndAMissingServerToolAreRefused()
    {
        // A missing file argument is a usage error, exit code 2.
        const Result noFile = admin(target("sem") << "backup");
        QCOMPARE(noFile.exitCode, 2);
        QVERIFY2(noFile.output.contains("Informe o arquivo da cópia"), qPrintable(noFile.output));

        createWithDemo("alvo");
        // home.path() is an existing folder, so backing up onto it is refused.
        const Result folder = admin(target("alvo") << "backup" << home.path());
        QCOMPARE(folder.exitCode, 1);
        QVERIFY2(folder.output.contains("não é um arquivo comum"), qPrintable(folder.output));
        if (embedded())
            return;  // the embedded engine copies its files itself
        const QString file = home.filePath("sem-ferramenta.orvabkp");
        // PATH points to an empty folder under home, so pg_dump cannot be found; the message must
        // name the tool and its package.
        const Result noTool = admin(target("alvo") << "backup" << file, home.filePath("vazio"));
        QCOMPARE(noTool.exitCode, 1);
        QVERIFY2(noTool.output.contains("pg_dump") && noTool.output.contains("postgresql-client"),
                 qPrintable(noTool.output));
        // The backup file must not be created when the tool is missing.
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
