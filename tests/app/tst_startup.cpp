/*
 * Checks the program's start: regional formats, Portuguese standard buttons, and opening the
 * database. Opening covers creating the embedded one with demo data, refusing a newer schema, and
 * failing with a single warning when any database cannot be reached. Reading site settings from an
 * INI file is checked too. Messages shown to the user are captured by a Messages::Recorder created
 * in each test, so the tests check the messages as well as the result.
 */
#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "data/SchemaMigrator.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch;

    // Only the folder is set. Every other connection field keeps its default.
    static ConnectionSettings embeddedIn(const QString &folder)
    {
        ConnectionSettings s;
        s.folder = folder;
        return s;
    }

private slots:
    void regionalFormatsAreDayMonthYearAndDecimalComma()
    {
        RegionalFormats::apply();
        const QLocale locale;
        // 5 February 2024 must print day first, with two-digit day and month.
        QCOMPARE(locale.toString(QDate(2024, 2, 5), QLocale::ShortFormat), QString("05/02/2024"));
        QCOMPARE(locale.toString(QDate(2024, 2, 5), QLocale::LongFormat).contains("2024"), true);
        // No group separator is expected, and the decimal separator is a comma both when writing
        // and when parsing.
        QCOMPARE(locale.toString(1234.5, 'f', 2), QString("1234,50"));
        QCOMPARE(locale.toDouble("12,75"), 12.75);
    }

    void standardButtonsSpeakPortuguese()
    {
        // Translations are loaded into the running application. The '&' mnemonic markers are
        // removed before comparing button texts.
        Translations::load(*qApp);
        QMessageBox box(QMessageBox::Question, "t", "t", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString("Sim"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QString("Não"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QString("Cancelar"));
    }

    // The demo data comes with the first start only.
    void theFirstStartCreatesTheEmbeddedDatabaseWithTheDemo()
    {
        // The folder does not exist yet, so the first start has to create it.
        const ConnectionSettings desk = embeddedIn(scratch.filePath("novo/dados"));
        int owners = 0;
        // Two starts share the same folder. The second must find the same owner count as the
        // first, which shows the demo rows were not added again.
        for (int start = 1; start <= 2; ++start) {
            Messages::Recorder messages;
            TdtmPrincipal module(desk, QString("#start%1").arg(start));
            QVERIFY(Startup::openDatabase(module));
            QVERIFY(messages.shown().isEmpty());
            // After each start the schema must stand at the latest version the program knows.
            QCOMPARE(SchemaMigrator(module, schemaDefinition()).currentVersion(), schemaDefinition().latestVersion);
            const int found = Statement(module.orva(), "SELECT count(*) FROM proprietario").scalar().toInt();
            QVERIFY(found > 0);
            QVERIFY(Statement(module.padrao(), "SELECT count(*) FROM Logradouro").scalar().toInt() > 0);
            if (start == 2)
                QCOMPARE(found, owners);
            owners = found;
        }
    }

    void aDatabaseOfANewerProgramIsRefused()
    {
        const ConnectionSettings desk = embeddedIn(scratch.filePath("futuro"));
        {
            TdtmPrincipal module(desk, "#first");
            QVERIFY(Startup::openDatabase(module));
            // Writing version 99 makes the database look like one from a newer program. The first
            // module closes at the end of this block, before the second opens.
            Statement(module.orva(), "INSERT INTO versao_esquema (versao) VALUES (99)").exec();
        }
        Messages::Recorder messages;
        TdtmPrincipal module(desk, "#second");
        QVERIFY(!Startup::openDatabase(module));
        QCOMPARE(messages.lastText(), QString("O banco de dados está na versão 99; este programa conhece até a versão %1.")
                                          .arg(schemaDefinition().latestVersion));
    }

    void anyUnreachableDatabaseEndsTheStart_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("blocked");
        // For the embedded engine, a folder made at a database file's path blocks that file. For
        // the server, port 1 on the local host has nothing listening.
        QTest::newRow("sibling database") << int(Engine::Sqlite) << "tezvo.db";
        QTest::newRow("street database") << int(Engine::Sqlite) << "padrao.db";
        QTest::newRow("server") << int(Engine::Postgres) << QString();
    }

    void anyUnreachableDatabaseEndsTheStart()
    {
        QFETCH(int, engine);
        QFETCH(QString, blocked);
        // Each row gets its own folder, named after its data tag, so rows never share database
        // files.
        ConnectionSettings s = embeddedIn(scratch.filePath(QTest::currentDataTag()));
        s.engine = Engine(engine);
        s.host = "127.0.0.1";
        s.port = 1;  // nothing listens there
        if (!blocked.isEmpty())
            QVERIFY(QDir().mkpath(QDir(s.folder).filePath(blocked)));  // a folder where the file should be

        Messages::Recorder messages;
        TdtmPrincipal module(s, "#blocked");
        QVERIFY(!Startup::openDatabase(module));
        // A failed start shows exactly one message, and it must be a warning with the fixed
        // connection-failure text.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Warning);
        QCOMPARE(messages.lastText(), QString("Falha na conexão com o banco de dados!"));
    }

    void siteSettingsComeFromTheIniFile()
    {
        const QString file = scratch.filePath("orvalume.ini");
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // No mail port is written, so the default of 587 is expected. server_name in [system]
        // becomes the connection's server label.
        ini.write("[database]\nengine=postgres\nhost=db.local\nport=6543\nname=orva2\nuser=u\npassword=p\n"
                  "[mail]\nrelay=smtp.local\nmailbox=aviso@local\n[system]\nserver_name=Central\n");
        ini.close();
        const SiteSettings s = SiteSettings::load(file);
        QVERIFY(s.problem.isEmpty());
        QCOMPARE(s.connection.engine, Engine::Postgres);
        QCOMPARE(s.connection.host, QString("db.local"));
        QCOMPARE(s.connection.port, 6543);
        QCOMPARE(s.connection.database, QString("orva2"));
        QCOMPARE(s.mailRelay, QString("smtp.local"));
        QCOMPARE(s.mailPort, 587);
        QCOMPARE(s.notificationMailbox, QString("aviso@local"));
        QCOMPARE(s.connection.serverLabel(), QString("Central"));

        // The same file is rewritten with an unknown engine, and the problem must quote the value.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[database]\nengine=oracle\n");
        ini.close();
        QVERIFY(SiteSettings::load(file).problem.contains("oracle"));
    }
};

// Runs with a full application object, because the message box test needs widgets.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
