/*
 * Checks the database login given to a workstation. On the server engine, the admin module grants
 * workstation rights and saves a login. A second module connected as that login must then be able
 * to insert, delete and report inside a transaction, while every schema-changing statement fails.
 * On the embedded engine, saving a login is refused. Saving the same login again renews it, and
 * names that are reserved, mixed-case, carry SQL or are empty are refused.
 */
#include "TestDatabase.h"

#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"

#include <QSqlQuery>
#include <QtTest>

// A workstation's server login reads and writes rows and nothing more; the
// embedded engine has no logins.
class TestWorkstationLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    const QString login = QString("estacao_%1").arg(QCoreApplication::applicationPid());

    // Opens a second module as the saved login, using the password given when it was saved; a
    // failed open aborts the whole run through qFatal. The current user is copied from the admin
    // module so the workstation acts as the same application user.
    std::unique_ptr<TdtmPrincipal> asWorkstation()
    {
        ConnectionSettings settings = TestDatabase::currentSettings();
        settings.user = login;
        settings.password = "segredo";
        auto module = std::make_unique<TdtmPrincipal>(settings, "#estacao");
        if (!module->open())
            qFatal("%s", qPrintable(module->errorText()));
        module->currentUser() = db->currentUser();
        return module;
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }
    void cleanupTestCase()
    {
        // Server roles are not part of the fresh database each test gets, so the login is dropped
        // once, after all tests.
        if (TestDatabase::engine() == Engine::Postgres)
            TestDatabase::runOnServer(TestDatabase::currentSettings(), "DROP ROLE IF EXISTS " + login);
    }

    void aWorkstationSavesDeletesAndReportsButChangesNoStructure()
    {
        if (TestDatabase::engine() == Engine::Sqlite) {
            DatabaseSetup::grantWorkstations(*db);
            QVERIFY_THROWS_EXCEPTION(RefusedError, DatabaseSetup::saveWorkstationLogin(*db, login, "segredo"));
            return;
        }
        DatabaseSetup::grantWorkstations(*db);
        DatabaseSetup::saveWorkstationLogin(*db, login, "segredo");
        auto station = asWorkstation();
        {
            Transaction tx(*station);
            tx.lock("especie");
            Statement(tx.connection(), "INSERT INTO especie (Id_Especie, Nome) VALUES (90, 'JABUTI')").exec();
            Statement(tx.connection(), "INSERT INTO endereco (NOM_LOGR) VALUES ('RUA NOVA')").exec();
            Statement(tx.connection(), "DELETE FROM especie WHERE Id_Especie = 90").exec();
            tx.commit();
        }
        QVERIFY(ReportRunner::run(*station, ReportCatalogue::build("029")).pageCount() > 0);

        const QStringList forbidden = {"CREATE TABLE intrusa (id integer)",
                                       "ALTER TABLE animal ADD COLUMN intrusa integer",
                                       "DROP TABLE ocorrencia",
                                       "TRUNCATE especie CASCADE",
                                       "CREATE SCHEMA intrusa",
                                       "CREATE INDEX intrusa ON animal (Nome)"};
        // Each statement must fail; the statement text is the failure message, so a failure names
        // the statement that got through.
        for (const QString &sql : forbidden)
            QVERIFY2(!QSqlQuery(station->orva().database()).exec(sql), qPrintable(sql));
    }

    void onlyAWorkstationLoginIsRenewed()
    {
        if (TestDatabase::engine() == Engine::Sqlite)
            return;  // no logins: the refusal is checked above
        DatabaseSetup::grantWorkstations(*db);
        DatabaseSetup::saveWorkstationLogin(*db, login, "segredo");
        // Saving an existing login again with another password must succeed; only the names below
        // are refused.
        DatabaseSetup::saveWorkstationLogin(*db, login, "outra");
        const QStringList refused = {"postgres", "Maiuscula", "x; DROP TABLE animal", "pg_intrusa", ""};
        for (const QString &name : refused)
            QVERIFY_THROWS_EXCEPTION(RefusedError, DatabaseSetup::saveWorkstationLogin(*db, name, "segredo"));
    }
};

QTEST_MAIN(TestWorkstationLogin)
#include "tst_workstation_login.moc"
