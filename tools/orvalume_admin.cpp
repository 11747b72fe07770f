// orvalume-admin: creates and upgrades databases on either engine, and loads
// the demo data.

#include "app/SiteSettings.h"
#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/SchemaMigrator.h"
#include "data/SchemaSnapshot.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "schema/DemoData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

enum ExitCode { Ok = 0, Failed = 1, BadArguments = 2, Unreachable = 3 };

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Options {
    QString command;
    ConnectionSettings connection;
};

// The site settings, with any connection option given on the command line
// taking the place of the file's.
bool parse(const QCoreApplication &app, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Cria e atualiza o banco de dados do Orvalume.\n\n"
        "Comandos:\n"
        "  create   cria o banco (ou o atualiza) com o esquema e os dados iniciais\n"
        "  version  mostra a versão do esquema do banco\n"
        "  check    compara as tabelas do banco com a definição do esquema\n"
        "  demo     carrega os dados de demonstração");
    parser.addHelpOption();
    const QCommandLineOption settings("settings", "Arquivo de configuração do site.", "arquivo");
    const QCommandLineOption engine("engine", "Motor: sqlite ou postgres.", "motor");
    const QCommandLineOption folder("folder", "Pasta dos arquivos (sqlite).", "pasta");
    const QCommandLineOption host("host", "Servidor (postgres).", "servidor");
    const QCommandLineOption port("port", "Porta (postgres).", "porta");
    const QCommandLineOption database("database", "Banco (postgres).", "nome");
    const QCommandLineOption user("user", "Usuário (postgres).", "usuario");
    const QCommandLineOption password("password", "Senha (postgres).", "senha");
    parser.addOptions({settings, engine, folder, host, port, database, user, password});
    parser.addPositionalArgument("comando", "create, version, check ou demo");
    if (!parser.parse(app.arguments())) {
        err() << parser.errorText() << "\n";
        return false;
    }
    if (parser.isSet("help")) {
        out() << parser.helpText();
        std::exit(Ok);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || !QStringList{"create", "version", "check", "demo"}.contains(positional.first())) {
        err() << "Informe um comando: create, version, check ou demo.\n";
        return false;
    }
    options->command = positional.first();

    const SiteSettings site = SiteSettings::load(parser.value(settings));
    if (!site.problem.isEmpty()) {
        err() << site.problem << "\n";
        return false;
    }
    ConnectionSettings &c = options->connection;
    c = site.connection;
    if (parser.isSet(engine) && !ConnectionSettings::parseEngine(parser.value(engine), &c.engine)) {
        err() << "Motor desconhecido: " << parser.value(engine) << "\n";
        return false;
    }
    if (parser.isSet(port)) {
        bool ok = false;
        c.port = parser.value(port).toInt(&ok);
        if (!ok || c.port <= 0 || c.port > 65535) {
            err() << "Porta inválida: " << parser.value(port) << "\n";
            return false;
        }
    }
    const std::pair<const QCommandLineOption *, QString *> texts[] = {
        {&folder, &c.folder}, {&host, &c.host}, {&database, &c.database}, {&user, &c.user}, {&password, &c.password}};
    for (const auto &[option, target] : texts) {
        if (parser.isSet(*option))
            *target = parser.value(*option);
    }
    return true;
}

// On the server engine the database itself may still be missing: it is made
// from the server's maintenance database.
bool ensureServerDatabase(const ConnectionSettings &c)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "orva_admin_maintenance");
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setPassword(c.password);
        db.setDatabaseName("postgres");
        if (!db.open()) {
            err() << "Servidor inacessível: " << db.lastError().text() << "\n";
            ok = false;
        } else {
            QSqlQuery exists(db);
            exists.prepare("SELECT 1 FROM pg_database WHERE datname = :name");
            exists.bindValue(":name", c.database);
            if (exists.exec() && !exists.next()) {
                // The name goes quoted as an identifier; it cannot be bound.
                QString name = c.database;
                QSqlQuery create(db);
                if (!create.exec("CREATE DATABASE \"" + name.replace('"', "\"\"") + "\"")) {
                    err() << "Não foi possível criar o banco: " << create.lastError().text() << "\n";
                    ok = false;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase("orva_admin_maintenance");
    return ok;
}

// The demo goes only into an up-to-date database that holds no owners yet.
int loadDemo(TdtmPrincipal &module, SchemaMigrator &migrator)
{
    if (migrator.currentVersion() != migrator.latestVersion()) {
        err() << "O banco não está na versão atual do esquema; execute antes o comando create.\n";
        return Failed;
    }
    if (Statement(module.orva(), "SELECT count(*) FROM proprietario").scalar().toInt() > 0) {
        err() << "O banco já tem proprietários cadastrados; os dados de demonstração não foram carregados.\n";
        return Failed;
    }
    DemoData::load(module);
    out() << "Dados de demonstração carregados.\n";
    return Ok;
}

int run(const Options &options)
{
    const ConnectionSettings &c = options.connection;
    if (options.command == "create") {
        if (!DatabaseSetup::prepareFolder(c)) {
            err() << "Não foi possível criar a pasta " << c.folder << "\n";
            return Failed;
        }
        if (c.engine == Engine::Postgres && !ensureServerDatabase(c))
            return Unreachable;
    }
    TdtmPrincipal module(c, "#admin");
    if (!module.open()) {
        err() << "Falha na conexão com o banco de dados: " << module.errorText() << "\n";
        return Unreachable;
    }
    SchemaMigrator migrator(module, schemaDefinition());
    if (options.command == "create") {
        out() << "Versão do esquema: " << migrator.upgrade() << "\n";
        return Ok;
    }
    if (options.command == "demo")
        return loadDemo(module, migrator);
    const int version = migrator.currentVersion();
    if (options.command == "version") {
        out() << "Versão do esquema: " << version << " (atual: " << migrator.latestVersion() << ")\n";
        return Ok;
    }
    int differences = 0;
    for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo}) {
        QSqlDatabase db = module.connection(which).database();
        const QStringList actual = describeSnapshot(module.dialect().inspect(db));
        const QStringList expected = describeSnapshot(expectedSnapshot(schemaDefinition(), which, version));
        for (const QString &line : expected) {
            if (!actual.contains(line)) {
                out() << "falta:  " << line << "\n";
                ++differences;
            }
        }
        for (const QString &line : actual) {
            if (!expected.contains(line)) {
                out() << "sobra:  " << line << "\n";
                ++differences;
            }
        }
    }
    out() << (differences ? "O banco difere da definição.\n" : "O banco confere com a definição.\n");
    return differences ? Failed : Ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("orvalume-admin");
    Options options;
    if (!parse(app, &options))
        return BadArguments;
    try {
        return run(options);
    } catch (const DbError &e) {
        err() << "Erro do banco de dados: " << e.message() << "\n";
        return Failed;
    }
}
