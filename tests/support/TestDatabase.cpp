/*
 * Gives each test its own database of the engine named by ORVA_TEST_ENGINE, as a copy of a
 * template built once per process at the latest schema version. On SQLite each database is a
 * folder under one temporary directory, and the template's files are copied into it. On PostgreSQL
 * each is a server database made through a shared admin connection, and the previous test's
 * database is dropped when the next one is made. `current` records the settings of the last
 * fresh() or empty() call, which anotherWorkstation() and currentSettings() reuse. Any failure
 * ends the process through qFatal.
 */
#include "TestDatabase.h"

#include "data/DatabaseSetup.h"
#include "data/SqliteDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>

namespace {

// Default settings until the first fresh() or empty(); set by both.
ConnectionSettings current;
// Numbers every database this process makes, the template included, so names never repeat.
int databaseCount = 0;
QString lastServerDatabase;  // dropped when the next test makes its own

// Ends the whole test process, so a missing server stops every test rather than each one failing
// alone.
[[noreturn]] void fail(const QString &why)
{
    qFatal("%s", qPrintable("Banco de testes indisponível: " + why));
}

// One scratch folder per process, deleted when the process exits.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Opened once and reused by name. An unset or zero ORVA_TEST_PGPORT gives port 5432.
QString adminConnection()
{
    static const QString name = QStringLiteral("orva_test_admin");
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(qEnvironmentVariable("ORVA_TEST_PGHOST", "127.0.0.1"));
        db.setPort(qEnvironmentVariableIntValue("ORVA_TEST_PGPORT") ?: 5432);
        db.setUserName(qEnvironmentVariable("ORVA_TEST_PGUSER", "postgres"));
        db.setDatabaseName("postgres");
        if (!db.open())
            fail(db.lastError().text());
    }
    return name;
}

void admin(const QString &sql)
{
    // Runs on the maintenance database "postgres", since CREATE and DROP DATABASE cannot target
    // the database that is connected.
    QSqlQuery q(QSqlDatabase::database(adminConnection()));
    if (!q.exec(sql))
        fail(q.lastError().text() + " em " + sql);
}

ConnectionSettings baseSettings()
{
    ConnectionSettings s;
    s.engine = TestDatabase::engine();
    s.host = qEnvironmentVariable("ORVA_TEST_PGHOST", "127.0.0.1");
    s.port = qEnvironmentVariableIntValue("ORVA_TEST_PGPORT") ?: 5432;
    s.user = qEnvironmentVariable("ORVA_TEST_PGUSER", "postgres");
    return s;
}

// Gives the server database of the previous test back; its connections, if a
// test left any, are ended.
void dropPreviousDatabase()
{
    if (!lastServerDatabase.isEmpty())
        admin(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(lastServerDatabase));
    lastServerDatabase.clear();
}

// The process id goes into database names so that test processes running at once on one server
// don't collide. For example, pid 4321 and the third database give t_4321_3.
QString processTag()
{
    return QString::number(QCoreApplication::applicationPid());
}

ConnectionSettings newEmptyDatabase()
{
    ConnectionSettings s = baseSettings();
    const QString name = QString("t_%1_%2").arg(processTag()).arg(++databaseCount);
    if (s.engine == Engine::Sqlite) {
        s.folder = scratch().filePath(name);
        QDir().mkpath(s.folder);
    } else {
        dropPreviousDatabase();
        s.database = name;
        // The drop comes first, so a leftover with the same name from an earlier process with the
        // same pid is replaced.
        admin("DROP DATABASE IF EXISTS " + name);
        admin("CREATE DATABASE " + name);
        lastServerDatabase = name;
    }
    return s;
}

std::unique_ptr<TdtmPrincipal> connect(const ConnectionSettings &s, const QString &tag)
{
    auto module = std::make_unique<TdtmPrincipal>(s, tag);
    if (!module->open())
        fail(module->errorText());
    return module;
}

// The template: a database at the latest version, built once.
const ConnectionSettings &seededTemplate()
{
    static const ConnectionSettings tpl = [] {
        const ConnectionSettings s = newEmptyDatabase();
        // newEmptyDatabase marked the template for dropping by the next test, and clearing the
        // mark keeps it for the whole process.
        lastServerDatabase.clear();  // kept for the whole process
        auto module = connect(s, "#template");
        DatabaseSetup::upgrade(*module);
        return s;
    }();
    return tpl;
}

ConnectionSettings copyOfTemplate()
{
    // Must come before the name is taken: on first use the template takes the next number, and the
    // copy takes the one after.
    const ConnectionSettings &tpl = seededTemplate();
    ConnectionSettings s = baseSettings();
    const QString name = QString("t_%1_%2").arg(processTag()).arg(++databaseCount);
    if (s.engine == Engine::Sqlite) {
        s.folder = scratch().filePath(name);
        QDir().mkpath(s.folder);
        // Copies the three database files, one for each logical database.
        for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo}) {
            const QString file = SqliteDialect::fileName(which);
            QFile::copy(QDir(tpl.folder).filePath(file), QDir(s.folder).filePath(file));
        }
    } else {
        dropPreviousDatabase();
        s.database = name;
        // The new database is made from the template on the server itself.
        admin(QString("CREATE DATABASE %1 TEMPLATE %2").arg(name, tpl.database));
        lastServerDatabase = name;
    }
    return s;
}

} // namespace

Engine TestDatabase::engine()
{
    Engine e = Engine::Sqlite;
    const QString name = qEnvironmentVariable("ORVA_TEST_ENGINE", "sqlite");
    // An unset variable means sqlite; an unknown name ends the process.
    if (!ConnectionSettings::parseEngine(name, &e))
        fail("motor desconhecido " + name);
    return e;
}

std::unique_ptr<TdtmPrincipal> TestDatabase::fresh()
{
    // The copy holds the seed rows. ADMIN is then set as the current user, and the module is
    // registered as the program's instance. The caller's unique_ptr owns the module.
    current = copyOfTemplate();
    auto module = connect(current, {});
    module->currentUser() = CurrentUser{"1", "1000", "1", "ADMIN", "ADMIN", {}, "CENTRO DE CONTROLE DE ZOONOSES",
                                        "ADMINISTRADOR"};
    TdtmPrincipal::setInstance(module.get());
    return module;
}

std::unique_ptr<TdtmPrincipal> TestDatabase::empty()
{
    current = newEmptyDatabase();
    auto module = connect(current, {});
    TdtmPrincipal::setInstance(module.get());
    return module;
}

// Connects to `current` under a tag beginning with "#" and with the ATENDENTE user, and is not
// registered as the program's instance.
std::unique_ptr<TdtmPrincipal> TestDatabase::anotherWorkstation(const QString &tag)
{
    auto module = connect(current, "#" + tag);
    module->currentUser() = CurrentUser{"2", "1", "1", "ATENDENTE", "ATENDENTE", {}, "CENTRO DE CONTROLE DE ZOONOSES",
                                        "ATENDIMENTO"};
    return module;
}

bool TestDatabase::runOnServer(const ConnectionSettings &server, const QString &sql)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "orva_test_server");
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName("postgres");
        done = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase("orva_test_server");
    return done;
}

ConnectionSettings TestDatabase::currentSettings()
{
    return current;
}
