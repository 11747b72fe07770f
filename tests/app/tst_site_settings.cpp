/*
 * Checks how site settings are read from an INI file. Each case writes a file into a temporary
 * folder and loads it through load(), loadNamed() or fromArguments(). It then checks either the
 * parsed connection and mail values or the problem text. A non-empty problem means the file was
 * refused, and the tests require that text to name the file and the offending key or reason.
 * Environment variables point the standard configuration and data places into the scratch folder,
 * so the search order can be tested.
 */
#include "app/SiteSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class TestSiteSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch;

    // Creates any missing parent folders and truncates an existing file. Any short write ends the
    // whole run through qFatal, so a test never runs against a half-written file. Returns the full
    // path.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = scratch.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The standard places point into the scratch folder, empty at first.
    void useStandardPlaces(const QString &home, const QString &workstation)
    {
        // XDG_CONFIG_HOME acts as the user's own place and XDG_CONFIG_DIRS as the workstation's
        // shared place. XDG_DATA_HOME decides where the default embedded folder lands, under its
        // "data" subfolder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(home)));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(scratch.filePath(workstation)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath("data")));
    }

private slots:
    void aFileThatCannotBeUsedIsRefusedNamingTheFileAndTheKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        // Each row pairs file content with a fragment the refusal must contain. A misspelt section
        // is named as written. A file with no [database] section, including an empty one, is named
        // by the missing section. A bad value is quoted after its section and key.
        QTest::newRow("misspelt section") << QByteArray("[databse]\nengine=sqlite\n") << "[databse]";
        QTest::newRow("no database section") << QByteArray("[mail]\nrelay=smtp.local\n") << "[database]";
        QTest::newRow("empty file") << QByteArray() << "[database]";
        QTest::newRow("port in words") << QByteArray("[database]\nengine=postgres\nport=cinco\n")
                                       << "[database] port = \"cinco\"";
        // 70000 is above the largest TCP port, 65535. Here the fragment holds only the port line,
        // so the engine line is not needed for the refusal.
        QTest::newRow("port out of range") << QByteArray("[database]\nport=70000\n") << "[database] port = \"70000\"";
        // A ';' after the value is not taken as a comment: the whole "25 ; smtp" is quoted back as
        // the bad port.
        QTest::newRow("mail port") << QByteArray("[database]\n[mail]\nport=25 ; smtp\n") << "[mail] port = \"25 ; smtp\"";
        QTest::newRow("relay without mailbox") << QByteArray("[database]\n[mail]\nrelay=smtp.local\n")
                                               << "[mail] falta mailbox";
        QTest::newRow("unknown engine") << QByteArray("[database]\nengine=oracle\n") << "[database] engine = \"oracle\"";
        QTest::newRow("unknown sslmode") << QByteArray("[database]\nsslmode=on\n") << "[database] sslmode = \"on\"";
        QTest::newRow("sslrootcert with ;") << QByteArray("[database]\nsslrootcert=/etc/a;b.crt\n")
                                            << "[database] sslrootcert = \"/etc/a;b.crt\"";
        // A misspelt key, a key before any section and a line without '=' only need to be named by
        // the key itself.
        QTest::newRow("misspelt key") << QByteArray("[database]\npasswrod=segredo\n") << "passwrod";
        QTest::newRow("key given twice") << QByteArray("[database]\nhost=a\nhost=b\n") << "[database] a chave host";
        QTest::newRow("empty folder") << QByteArray("[database]\nfolder=\n") << "[database] folder";
        QTest::newRow("key outside a section") << QByteArray("engine=sqlite\n[database]\n") << "engine";
        QTest::newRow("line without a value") << QByteArray("[database]\nengine\n") << "engine";
        // The bytes after "/srv/" are not valid UTF-8, so the whole file is refused by its
        // encoding rather than by a key.
        QTest::newRow("not UTF-8") << QByteArray("[database]\nfolder=/srv/\xe7\xe3o\n") << "UTF-8";
    }

    void aFileThatCannotBeUsedIsRefusedNamingTheFileAndTheKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        const QString file = write("orvalume.ini", content);
        const SiteSettings s = SiteSettings::load(file);
        // Every refusal starts with the same fixed prefix, followed by the file's path and ": ",
        // before the specific reason.
        QVERIFY2(s.problem.startsWith("Configuração inválida em " + file + ": "), qPrintable(s.problem));
        QVERIFY2(s.problem.contains(named), qPrintable(s.problem));
    }

    void aFileThatIsNotThereOrCannotBeReadIsRefused()
    {
        const QString missing = scratch.filePath("faltando.ini");
        const QString folder = scratch.filePath("pasta.ini");
        QVERIFY(QDir().mkpath(folder));
        // Each pair holds the text the problem must contain and the result to check. That text is
        // the missing path through loadNamed() and through --settings, a folder given to load(),
        // the option itself when --settings= is left empty, and a bare argument named as given.
        const QList<std::pair<QString, SiteSettings>> cases = {
            {missing, SiteSettings::loadNamed(missing)},
            {missing, SiteSettings::fromArguments({"orvalume", "--settings", missing})},
            {folder, SiteSettings::load(folder)},
            {"--settings", SiteSettings::fromArguments({"orvalume", "--settings="})},
            {"outro.ini", SiteSettings::fromArguments({"orvalume", "outro.ini"})},
        };
        for (const auto &[named, settings] : cases)
            QVERIFY2(settings.problem.contains(named), qPrintable(named + ": " + settings.problem));
    }

    // A FIFO would keep the start waiting for ever, and a device or a huge
    // file would fill the memory.
    void onlyARegularFileOfAtMost64KiBIsRead()
    {
        const QString fifo = scratch.filePath("fila.ini");
        // mkfifo returns 0 on success. The named pipe has no writer, so reading it would block.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString zeros = scratch.filePath("zeros.ini");
        // A symbolic link makes the device look like an ordinary .ini path.
        QVERIFY(QFile::link("/dev/zero", zeros));
        // Each comment line is 103 bytes ("; ", 100 x's, newline), so 700 of them plus the 11-byte
        // header make 72111 bytes, over 64 KiB. The next file cuts the comments to 65525 bytes, so
        // with the header it is exactly 65536, the largest size accepted.
        const QByteArray comments = QByteArray("; ").append(QByteArray(100, 'x')).append('\n').repeated(700);
        const QString huge = write("grande.ini", "[database]\n" + comments);
        const QString largest = write("maior.ini", "[database]\n" + comments.left(64 * 1024 - 11));
        // All three go through --settings, so the refusal must name the path given on the command
        // line together with its reason.
        for (const auto &[file, refusal] : {std::pair{fifo, "não é um arquivo comum"},
                                           std::pair{zeros, "não é um arquivo comum"},
                                           std::pair{huge, "passa de 64 KiB"}}) {
            const SiteSettings s = SiteSettings::fromArguments({"orvalume", "--settings", file});
            QVERIFY2(s.problem.contains(file) && s.problem.contains(refusal), qPrintable(s.problem));
        }
        const SiteSettings s = SiteSettings::load(largest);
        QVERIFY2(s.problem.isEmpty(), qPrintable(s.problem));
    }

    void valuesAreReadAsWritten()
    {
        // The file starts with a UTF-8 byte-order mark, uses CRLF line ends, writes the section in
        // mixed case and puts spaces around '='. Values hold ';', ',', '#', quotes and '='. Only
        // the password's outer spaces are dropped.
        const QString file = write("verbatim.ini", "\xef\xbb\xbf; the site's server\r\n"
                                                   "[Database]\r\n"
                                                   "engine = postgres\r\n"
                                                   "host=db.local\r\n"
                                                   "name=orva;2\r\n"
                                                   "user=orva,leitura\r\n"
                                                   "password= s3,gr;do #\"1\"=2 \r\n"
                                                   "sslmode = Verify-Full\r\n"
                                                   "sslrootcert=/etc/orvalume/raiz d'água.crt\r\n"
                                                   "# comments take whole lines\r\n"
                                                   "[mail]\r\n"
                                                   "password=a;b,c\r\n"
                                                   "mailbox=castracao@prefeitura\r\n");
        const SiteSettings s = SiteSettings::fromArguments({"orvalume", "--settings", file});
        QVERIFY2(s.problem.isEmpty(), qPrintable(s.problem));
        QCOMPARE(s.sourceFile, file);
        QCOMPARE(s.connection.engine, Engine::Postgres);
        QCOMPARE(s.connection.host, QString("db.local"));
        // No port is written for the server, so the PostgreSQL default of 5432 applies.
        QCOMPARE(s.connection.port, 5432);
        QCOMPARE(s.connection.database, QString("orva;2"));
        QCOMPARE(s.connection.user, QString("orva,leitura"));
        QCOMPARE(s.connection.password, QString("s3,gr;do #\"1\"=2"));
        // The sslmode value is matched without regard to case: "Verify-Full" reads as VerifyFull.
        QCOMPARE(s.connection.sslMode, SslMode::VerifyFull);
        QCOMPARE(s.connection.sslRootCert, QString("/etc/orvalume/raiz d'água.crt"));
        QCOMPARE(s.mailPassword, QString("a;b,c"));
        QCOMPARE(s.notificationMailbox, QString("castracao@prefeitura"));
    }

    void onlyTheAbsenceOfAnyFileMeansTheEmbeddedDefault()
    {
        // With every standard place empty, no file is found. That gives no source file and an
        // embedded engine in a folder under XDG_DATA_HOME.
        useStandardPlaces("home", "workstation");
        SiteSettings s = SiteSettings::fromArguments({"orvalume"});
        QVERIFY2(s.problem.isEmpty(), qPrintable(s.problem));
        QVERIFY(s.sourceFile.isEmpty());
        QCOMPARE(s.connection.engine, Engine::Sqlite);
        QCOMPARE(s.connection.folder, scratch.filePath("data/orvalume"));

        // A file in the shared place is used once it exists, and its folder replaces the embedded
        // default.
        const QString shared = write("workstation/orvalume/orvalume.ini", "[database]\nfolder=/srv/orvalume\n");
        s = SiteSettings::fromArguments({"orvalume"});
        QVERIFY2(s.problem.isEmpty(), qPrintable(s.problem));
        QCOMPARE(s.sourceFile, shared);
        QCOMPARE(s.connection.folder, QString("/srv/orvalume"));

        // The user's own place comes first, even when what is there cannot be read.
        const QString own = scratch.filePath("home/orvalume/orvalume.ini");
        // A folder is made at the user's file path: something is there, but it is not a file that
        // can be read.
        QVERIFY(QDir().mkpath(own));
        s = SiteSettings::load();
        QCOMPARE(s.sourceFile, own);
        QVERIFY2(s.problem.contains(own), qPrintable(s.problem));
    }
};

// Runs the tests without a GUI application, since only files and settings are involved.
QTEST_GUILESS_MAIN(TestSiteSettings)
#include "tst_site_settings.moc"
