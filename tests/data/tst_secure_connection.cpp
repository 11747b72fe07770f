/*
 * Starts two PostgreSQL test servers through the project's server script, one with TLS and one
 * without. Their ports are taken from ORVA_TEST_PGPORT plus 120 onward. Every test uses the
 * folders and ports that initTestCase stores, so it must succeed first, and cleanupTestCase stops
 * whichever servers did start. The tests cover verify-full with the right root, also from a folder
 * with blanks and an apostrophe, and the user-facing refusals for a wrong root, a host the
 * certificate does not name, require against a plain server and a missing root file. They also
 * check that the admin tool applies the same checks and that the default mode accepts both
 * servers.
 */
#include "ServerScript.h"
#include "TestDatabase.h"

#include "app/Startup.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/Messages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Encrypted connections against servers of its own: one with TLS, whose
// certificate names localhost only, and one without.
class TestSecureConnection : public QObject
{
    Q_OBJECT
    QString tlsFolder;
    QString plainFolder;
    // Each port is set by startServer to the port that actually started.
    int tlsPort = 0;
    int plainPort = 0;
    // Holds the other root, the copied root and the admin tool's settings file, all removed with
    // the object.
    QTemporaryDir scratch;

    static int script(const QStringList &arguments, QString *output = nullptr)
    {
        // Returns the script's exit code. On success, output receives what the script printed,
        // which startServer uses as the server folder.
        return runServerScript(ORVA_SOURCE_DIR, arguments, output);
    }

    // Starts a server on the first free port from `from`; its folder, or empty.
    static QString startServer(int from, const QStringList &options, int *port)
    {
        QString folder;
        // Ten ports are tried. The TLS server starts at base and the plain one at base + 10, so
        // the two ranges never overlap.
        for (*port = from; *port < from + 10; ++*port) {
            if (script(QStringList{"start", QString::number(*port)} + options, &folder) == 0)
                return folder;
        }
        return {};
    }

    ConnectionSettings settings(const QString &host, int port, SslMode mode, const QString &root = {}) const
    {
        // Every connection here uses the postgres user and database. Only host, port, SSL mode and
        // root file vary.
        ConnectionSettings s;
        s.engine = Engine::Postgres;
        s.host = host;
        s.port = port;
        s.user = "postgres";
        s.database = "postgres";
        s.sslMode = mode;
        s.sslRootCert = root;
        return s;
    }

    // The root file inside the TLS server's folder, which the passing verify-full test connects
    // with.
    QString rightRoot() const { return tlsFolder + "/tls/root.crt"; }

    // A root authority that never signed the server's certificate.
    QString wrongRoot()
    {
        const QString key = scratch.filePath("other.key");
        const QString root = scratch.filePath("other.crt");
        // The other root is made once and reused by later calls. openssl is given up to a minute,
        // and if no file appears, initTestCase fails on it.
        if (!QFile::exists(root)) {
            QProcess openssl;
            openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=Outra autoridade", "-keyout", key, "-out", root});
            openssl.waitForFinished(60000);
        }
        return root;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        // qEnvironmentVariableIntValue gives 0 when the variable is unset, so base would then be
        // 120.
        const int base = qEnvironmentVariableIntValue("ORVA_TEST_PGPORT") + 120;
        tlsFolder = startServer(base, {"--tls"}, &tlsPort);
        QVERIFY2(!tlsFolder.isEmpty(), "o servidor PostgreSQL de teste com TLS não iniciou");
        plainFolder = startServer(base + 10, {}, &plainPort);
        QVERIFY2(!plainFolder.isEmpty(), "o servidor PostgreSQL de teste sem TLS não iniciou");
        QVERIFY2(QFile::exists(wrongRoot()), "openssl não gerou o certificado raiz de teste");
    }

    void cleanupTestCase()
    {
        // An empty folder means that server never started, so there is nothing to stop.
        for (const QString &folder : {tlsFolder, plainFolder}) {
            if (!folder.isEmpty())
                script({"stop", folder});
        }
    }

    // The right root, wherever the site keeps it: a folder name with blanks
    // and an apostrophe reaches the driver whole.
    void verifyFullWithTheRightRootConnectsEncrypted_data()
    {
        QTest::addColumn<QString>("folder");
        // An empty folder uses the root where the server keeps it.
        QTest::newRow("server's folder") << QString();
        QTest::newRow("folder with blank and apostrophe") << "raiz d'água";
    }

    void verifyFullWithTheRightRootConnectsEncrypted()
    {
        QFETCH(QString, folder);
        QString root = rightRoot();
        if (!folder.isEmpty()) {
            QVERIFY(QDir(scratch.path()).mkpath(folder));
            root = QDir(scratch.filePath(folder)).filePath("root.crt");
            // QFile::copy does not overwrite, so an earlier copy is removed first.
            QFile::remove(root);
            QVERIFY(QFile::copy(rightRoot(), root));
        }
        TdtmPrincipal module(settings("localhost", tlsPort, SslMode::VerifyFull, root), "#verified");
        QVERIFY2(module.open(), qPrintable(module.errorText()));
        // pg_stat_ssl reports whether this session's own backend is encrypted.
        QVERIFY(Statement(module.orva(), "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").scalar().toBool());
    }

    // Every check of an encrypted connection that fails ends the start with
    // the usual warning and the reason after it, in the user's words.
    void aServerFailingTheChecksIsRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("tlsServer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("reason");
        // The root column's words select a file in the test: "wrong" for the other root, "right"
        // for the server's, empty for none.
        QTest::newRow("root that did not sign it")
            << "localhost" << true << int(SslMode::VerifyFull) << "wrong"
            << "Conexão recusada: o certificado do servidor não foi reconhecido pelo certificado raiz da configuração "
               "(sslrootcert): outra autoridade o emitiu ou ele venceu.";
        QTest::newRow("address not in the certificate")
            << "127.0.0.1" << true << int(SslMode::VerifyFull) << "right"
            << "Conexão recusada: o certificado do servidor não vale para o nome \"127.0.0.1\" da configuração (host); "
               "ele foi emitido para \"localhost\".";
        QTest::newRow("require on a server without TLS")
            << "127.0.0.1" << false << int(SslMode::Require) << QString()
            << "Conexão recusada: o servidor não aceita conexão criptografada (TLS), que a configuração exige (sslmode).";
    }

    void aServerFailingTheChecksIsRefusedWithTheReason()
    {
        QFETCH(QString, host);
        QFETCH(bool, tlsServer);
        QFETCH(int, mode);
        QFETCH(QString, root);
        QFETCH(QString, reason);
        // Turns the data word into a root file path.
        const QString rootFile = root == "wrong" ? wrongRoot() : root == "right" ? rightRoot() : QString();
        const ConnectionSettings s = settings(host, tlsServer ? tlsPort : plainPort, SslMode(mode), rootFile);

        // Records each message shown during the start instead of displaying it.
        Messages::Recorder messages;
        TdtmPrincipal module(s, "#refused");
        QVERIFY(!Startup::openDatabase(module));
        QCOMPARE(messages.shown().size(), 1);
        // Exactly one message is shown: the usual warning, a carriage return, then the reason.
        // errorText holds only the reason.
        QCOMPARE(messages.lastText(), "Falha na conexão com o banco de dados!\r" + reason);
        QCOMPARE(module.errorText(), reason);
    }

    // A root file that is not there is named, not a bare driver text.
    void aMissingRootIsNamed()
    {
        const QString root = scratch.filePath("nenhum.crt");
        TdtmPrincipal module(settings("localhost", tlsPort, SslMode::VerifyFull, root), "#missing");
        QVERIFY(!module.open());
        // refusal() names the missing path and the setting to correct.
        QCOMPARE(module.refusal(),
                 QString("Conexão recusada: o certificado raiz \"%1\" não existe; informe-o em sslrootcert.").arg(root));
    }

    // orvalume-admin makes a missing database through a connection of its
    // own, which is held to the same checks as every other.
    void theAdministratorsToolKeepsTheChecks()
    {
        const QString ini = scratch.filePath("orvalume.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString("[database]\nengine=postgres\nhost=127.0.0.1\nport=%1\nname=orva_tls\nuser=postgres\n"
                           "sslmode=verify-full\nsslrootcert=%2\n")
                       .arg(tlsPort)
                       .arg(rightRoot())
                       .toUtf8());
        file.close();
        QProcess admin;
        admin.start(ORVALUME_ADMIN, {"--settings", ini, "--password", "", "create"});
        QVERIFY(admin.waitForFinished(120000));
        const QString output = QString::fromUtf8(admin.readAllStandardOutput() + admin.readAllStandardError());
        // The tool must end with exit code 3 and print the host-name refusal.
        QCOMPARE(admin.exitCode(), 3);
        QVERIFY2(output.contains("Servidor inacessível: Conexão recusada: o certificado do servidor não vale para o "
                                 "nome \"127.0.0.1\""),
                 qPrintable(output));
        // A separate check through localhost confirms the database was not created behind the
        // refusal.
        TdtmPrincipal server(settings("localhost", tlsPort, SslMode::VerifyFull, rightRoot()), "#look");
        QVERIFY(server.open());
        QCOMPARE(Statement(server.orva(), "SELECT count(*) FROM pg_database WHERE datname = 'orva_tls'").scalar().toInt(),
                 0);
    }

    // Without a word from the site the connection is as before: encrypted
    // when the server offers it, in clear when it does not.
    void theDefaultTakesEitherServer()
    {
        for (const int port : {tlsPort, plainPort}) {
            // The mode of a default-constructed ConnectionSettings is used, with no SSL setting of
            // its own.
            TdtmPrincipal module(settings("127.0.0.1", port, ConnectionSettings().sslMode), "#default");
            QVERIFY2(module.open(), qPrintable(module.errorText()));
        }
    }
};

// The test runs with a full application object.
QTEST_MAIN(TestSecureConnection)
#include "tst_secure_connection.moc"
