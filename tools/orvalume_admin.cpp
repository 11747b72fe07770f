// orvalume-admin: creates and upgrades databases on either engine, and loads
// the demo data.

#include "app/SiteSettings.h"
#include "Backup.h"
#include "SchemaCheck.h"
#include "Secrets.h"
#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/PostgresDialect.h"
#include "data/SchemaMigrator.h"
#include "data/SetupLock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "schema/DemoData.h"
#include "schema/GeneratedCity.h"

#include "reports/AgendaReports.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportRunner.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <memory>

namespace {

// Process exit statuses. Unreachable covers both a server that cannot be reached and a server
// database that could not be created. BadArguments covers command-line errors and also unusable or
// mismatched password input.
enum ExitCode { Ok = 0, Failed = 1, BadArguments = 2, Unreachable = 3 };

// One stdout stream lives for the whole process, so every message goes through the same buffer in
// order.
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

// Everything parse() gathers for run(). The connection is always filled from the site settings
// plus overrides. The report, city, login and backup fields are filled only when their command is
// chosen, and otherwise keep their defaults.
struct Options {
    QString command;
    ConnectionSettings connection;
    QString report;
    ReportParameters parameters;
    QString output;
    QString adminPasswordFile;
    QString workstationLogin;
    QString loginPasswordFile;
    GeneratedCity::Options city;
    QString backupFile;
};

// The accepted first positional arguments. parse() rejects anything else before any settings are
// read.
const QStringList commands = {"create", "version", "check", "demo", "report", "generate", "workstation-login",
                               "backup", "restore"};

// generate [--owners N] [--seed S]
bool parseGenerate(const QCommandLineParser &parser, Options *options)
{
    // Options left unset keep the GeneratedCity defaults, and ok stays true so the checks below
    // let them through.
    GeneratedCity::Options &city = options->city;
    bool ok = true;
    if (parser.isSet("owners"))
        city.owners = parser.value("owners").toLongLong(&ok);
    // Non-numeric, zero or negative counts are refused, e.g. --owners 0 or --owners abc.
    if (!ok || city.owners < 1) {
        err() << "Número de proprietários inválido: " << parser.value("owners") << "\n";
        return false;
    }
    if (parser.isSet("seed"))
        city.seed = parser.value("seed").toUInt(&ok);
    if (!ok) {
        err() << "Semente inválida: " << parser.value("seed") << "\n";
        return false;
    }
    return true;
}

// Day first, with a four-digit year, after trimming spaces. Any other shape gives an invalid date,
// which the caller reports.
bool parseDate(const QString &text, QDate *date)
{
    *date = QDate::fromString(text.trimmed(), "dd/MM/yyyy");
    return date->isValid();
}

// [--professional N] [--year YYYY --month M]
bool parseProfessionalAndMonth(const QCommandLineParser &parser, const ReportInputs &inputs, ReportParameters *p)
{
    // An unset --professional keeps whatever value the parameters already hold. 0 means every
    // professional, and negatives are refused.
    bool ok = true;
    if (parser.isSet("professional"))
        p->professional = parser.value("professional").toInt(&ok);
    if (!ok || p->professional < 0) {
        err() << "Profissional inválido: " << parser.value("professional") << "\n";
        return false;
    }
    // Reports without a month input stop here, leaving year and month untouched.
    if (!inputs.month)
        return true;
    // An unset option's value is an empty string, so a missing --year or --month reaches
    // monthlySelection as empty text, and an empty result is treated as missing or invalid input.
    const std::optional<ReportParameters> month =
        AgendaReports::monthlySelection(parser.value("year"), parser.value("month"), QString::number(p->unit));
    if (!month) {
        err() << "Informe o ano e o mês do relatório (--year AAAA --month MM).\n";
        return false;
    }
    p->year = month->year;
    p->month = month->month;
    return true;
}

// report FUNCTION [--unit N] [--from dd/mm/yyyy] [--to dd/mm/yyyy] --out FILE
bool parseReport(const QCommandLineParser &parser, const QStringList &positional, Options *options)
{
    // positional holds the command word and the report name, so it must have exactly two entries,
    // and the name must be one the catalogue knows.
    if (positional.size() != 2 || !ReportCatalogue::contains(positional[1])) {
        err() << "Informe um relatório: " << ReportCatalogue::names().join(", ") << "\n";
        return false;
    }
    options->report = positional[1];
    const ReportInputs inputs = ReportCatalogue::inputs(options->report);
    // Options a report does not take are refused rather than silently ignored. --from and --to
    // both depend on the period input, and --year and --month on the month input.
    for (const auto &[option, taken] :
         {std::pair{"unit", inputs.unit}, std::pair{"from", inputs.period}, std::pair{"to", inputs.period},
          std::pair{"professional", inputs.professional}, std::pair{"year", inputs.month},
          std::pair{"month", inputs.month}}) {
        if (parser.isSet(option) && !taken) {
            err() << "O relatório " << options->report << " não usa a opção --" << option << ".\n";
            return false;
        }
    }
    options->output = parser.value("out");
    ReportExport::Format format;
    // The extension of the output name chooses the format. Here it only validates the name;
    // writeReport derives the format again from the same name.
    if (options->output.isEmpty() || !ReportExport::formatOf(options->output, &format)) {
        err() << "Informe o arquivo de saída com --out (.pdf, .txt, .csv ou .htm).\n";
        return false;
    }
    ReportParameters &p = options->parameters;
    bool ok = true;
    if (parser.isSet("unit"))
        p.unit = parser.value("unit").toInt(&ok);
    // ok stays true when --unit is unset, so only bad text or a negative number fails. 0 means
    // every unit.
    if (!ok || p.unit < 0) {
        err() << "Unidade inválida: " << parser.value("unit") << "\n";
        return false;
    }
    // The defaults run from a fixed early start up to today. A report given only --from therefore
    // ends today, and one given only --to starts at that fixed start.
    p.from = QDate(2000, 1, 1);
    p.to = QDate::currentDate();
    // Pointers let parseDate write straight into the parameters. A date given on the command line
    // replaces its default.
    for (const auto &[name, date] : {std::pair{"from", &p.from}, std::pair{"to", &p.to}}) {
        if (parser.isSet(name) && !parseDate(parser.value(name), date)) {
            err() << "Data inválida (dd/mm/aaaa): " << parser.value(name) << "\n";
            return false;
        }
    }
    // This is checked after the defaults are applied. So a --from later than today, given without
    // --to, is refused as well.
    if (p.from > p.to) {
        err() << "A data inicial é posterior à final.\n";
        return false;
    }
    return parseProfessionalAndMonth(parser, inputs, &p);
}

// The server's password: from ORVALUME_DB_PASSWORD, else the site settings,
// else asked on the terminal.
void askServerPassword(ConnectionSettings *c)
{
    // Only the server engine takes a password. On the embedded engine the settings stay as they
    // are.
    if (c->engine != Engine::Postgres)
        return;
    // The environment variable wins even over a password already present in the site settings.
    if (qEnvironmentVariableIsSet("ORVALUME_DB_PASSWORD")) {
        c->password = qEnvironmentVariable("ORVALUME_DB_PASSWORD");
        return;
    }
    // The terminal is asked only when nothing came from the settings. Without a terminal, ask
    // returns false and the password stays empty.
    if (c->password.isEmpty())
        Secrets::ask(QString("Senha de %1 no servidor %2: ").arg(c->user, c->host), &c->password);
}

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
        "  demo     carrega os dados de demonstração\n"
        "  report   gera um relatório sem janela: report FUNÇÃO [--unit N] [--from dd/mm/aaaa]\n"
        "           [--to dd/mm/aaaa] [--professional N] [--year AAAA --month MM]\n"
        "           --out ARQUIVO (.pdf, .txt, .csv ou .htm)\n"
        "  generate acrescenta uma cidade gerada à demonstração: generate [--owners N] [--seed S]\n"
        "  workstation-login cria ou renova um login de estação de trabalho no servidor:\n"
        "           workstation-login NOME [--login-password-file ARQUIVO]\n"
        "  backup   grava uma cópia de segurança do banco: backup ARQUIVO\n"
        "  restore  restaura uma cópia num banco vazio e o confere: restore ARQUIVO");
    parser.addHelpOption();
    const QCommandLineOption settings("settings", "Arquivo de configuração do site.", "arquivo");
    const QCommandLineOption engine("engine", "Motor: sqlite ou postgres.", "motor");
    const QCommandLineOption folder("folder", "Pasta dos arquivos (sqlite).", "pasta");
    const QCommandLineOption host("host", "Servidor (postgres).", "servidor");
    const QCommandLineOption port("port", "Porta (postgres).", "porta");
    const QCommandLineOption database("database", "Banco (postgres).", "nome");
    const QCommandLineOption user("user", "Usuário (postgres).", "usuario");
    const QCommandLineOption password(
        "password", "Senha (postgres); prefira a variável ORVALUME_DB_PASSWORD ou a pergunta no terminal.", "senha");
    const QCommandLineOption adminPassword(
        "admin-password-file", "Arquivo cuja primeira linha é a senha inicial de ADMIN (create num servidor).",
        "arquivo");
    const QCommandLineOption loginPassword(
        "login-password-file", "Arquivo cuja primeira linha é a senha do login de estação (workstation-login).",
        "arquivo");
    const QCommandLineOption unit("unit", "Unidade de trabalho do relatório (0: todas).", "n");
    const QCommandLineOption from("from", "Início do período do relatório.", "dd/mm/aaaa");
    const QCommandLineOption to("to", "Fim do período do relatório.", "dd/mm/aaaa");
    const QCommandLineOption professional("professional", "Profissional do relatório (0: todos).", "n");
    const QCommandLineOption year("year", "Ano do relatório mensal.", "aaaa");
    const QCommandLineOption month("month", "Mês do relatório mensal (1 a 12).", "mm");
    const QCommandLineOption output("out", "Arquivo do relatório: .pdf, .txt, .csv ou .htm.", "arquivo");
    const QCommandLineOption owners("owners", "Proprietários da cidade gerada (padrão: 1000000).", "n");
    const QCommandLineOption seed("seed", "Semente da cidade gerada: a mesma semente gera as mesmas linhas.", "s");
    parser.addOptions({settings, engine, folder, host, port, database, user, password, adminPassword, loginPassword,
                       unit, from, to, output, owners, seed, professional, year, month});
    parser.addPositionalArgument("comando",
                                 "create, version, check, demo, report, generate, workstation-login, backup ou restore");
    // Unknown options and options missing their value fail here, with the parser's own message.
    if (!parser.parse(app.arguments())) {
        err() << parser.errorText() << "\n";
        return false;
    }
    // Help ends the process at once with Ok, before the command or the settings are checked.
    if (parser.isSet("help")) {
        out() << parser.helpText();
        std::exit(Ok);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || !commands.contains(positional.first())) {
        err() << "Informe um comando: create, version, check, demo, report, generate, workstation-login, backup ou "
                 "restore.\n";
        return false;
    }
    options->command = positional.first();
    // For generate, this checks only --owners and --seed. The extra-argument check for generate
    // happens in the chain below.
    if (options->command == "generate" && !parseGenerate(parser, options))
        return false;
    if (options->command == "workstation-login") {
        if (positional.size() != 2) {
            err() << "Informe o nome do login: workstation-login NOME.\n";
            return false;
        }
        options->workstationLogin = positional.at(1);
        options->loginPasswordFile = parser.value(loginPassword);
    } else if (options->command == "backup" || options->command == "restore") {
        if (positional.size() != 2) {
            err() << "Informe o arquivo da cópia: " << options->command << " ARQUIVO\n";
            return false;
        }
        options->backupFile = positional[1];
    } else if (options->command == "report" ? !parseReport(parser, positional, options) : positional.size() != 1) {
        if (options->command != "report")
            err() << "O comando " << options->command << " não leva argumentos.\n";
        return false;
    }

    // Settings are read only once the command line is known to be valid. --settings picks a named
    // settings source instead of the default one.
    const SiteSettings site =
        parser.isSet(settings) ? SiteSettings::loadNamed(parser.value(settings)) : SiteSettings::load();
    // A non-empty problem means the settings could not be used, and the text is shown as it
    // stands.
    if (!site.problem.isEmpty()) {
        err() << site.problem << "\n";
        return false;
    }
    ConnectionSettings &c = options->connection;
    // The site's connection is the base, and each option given below overrides just its own field.
    c = site.connection;
    if (parser.isSet(engine) && !ConnectionSettings::parseEngine(parser.value(engine), &c.engine)) {
        err() << "Motor desconhecido: " << parser.value(engine) << "\n";
        return false;
    }
    if (parser.isSet(port)) {
        bool ok = false;
        c.port = parser.value(port).toInt(&ok);
        // Only 1 to 65535 is accepted, e.g. --port 0 or --port 70000 is refused.
        if (!ok || c.port <= 0 || c.port > 65535) {
            err() << "Porta inválida: " << parser.value(port) << "\n";
            return false;
        }
    }
    // Each text override is applied exactly as given, so an empty value such as --host "" clears
    // the field from the settings.
    const std::pair<const QCommandLineOption *, QString *> texts[] = {
        {&folder, &c.folder}, {&host, &c.host}, {&database, &c.database}, {&user, &c.user}, {&password, &c.password}};
    for (const auto &[option, target] : texts) {
        if (parser.isSet(*option))
            *target = parser.value(*option);
    }
    // This is read for every command, but only initialLogins uses it, when create runs on a new
    // server database.
    options->adminPasswordFile = parser.value(adminPassword);
    // An explicit --password skips both the environment variable and the terminal. Otherwise
    // askServerPassword may still replace a settings password with the environment one.
    if (!parser.isSet(password))
        askServerPassword(&c);
    return true;
}

// On the server engine the database itself may still be missing: it is made
// from the server's maintenance database, in UTF-8 whatever the server's
// default. Another process creating it at the same moment is no failure.
bool ensureServerDatabase(const ConnectionSettings &c)
{
    // The inner block destroys db and its queries before removeDatabase, because Qt expects no
    // live handles on a connection name when it is removed.
    bool ok = true;
    {
        const PostgresDialect server;
        QSqlDatabase db = QSqlDatabase::addDatabase(server.driverName(), "orva_admin_maintenance");
        server.configure(db, LogicalDb::Orva, c);  // with the site's encryption
        // The target database may not exist yet, so the connection goes to the server's postgres
        // maintenance database instead.
        db.setDatabaseName("postgres");
        // The existence check is a prepared query, so the database name is bound as a value here.
        auto exists = [&] {
            QSqlQuery q(db);
            q.prepare("SELECT 1 FROM pg_database WHERE datname = :name");
            q.bindValue(":name", c.database);
            return q.exec() && q.next();
        };
        if (!db.open()) {
            const QString refusal = server.connectionRefusal(db.lastError().text());
            err() << "Servidor inacessível: " << (refusal.isEmpty() ? db.lastError().text() : refusal) << "\n";
            ok = false;
        } else if (!exists()) {
            // The name goes quoted as an identifier; it cannot be bound.
            QString name = c.database;
            QSqlQuery create(db);
            // TEMPLATE template0 lets ENCODING differ from the template's encoding. Doubling any
            // double quote keeps a name like a"b as one identifier. A failed CREATE still counts
            // as success when exists() then finds the database, for example when another process
            // made it in between.
            if (!create.exec("CREATE DATABASE \"" + name.replace('"', "\"\"") + "\" ENCODING 'UTF8' TEMPLATE template0")
                && !exists()) {
                err() << "Não foi possível criar o banco: " << create.lastError().text() << "\n";
                ok = false;
            }
        }
    }
    // Called even when the open failed, so the named connection never outlives this function.
    QSqlDatabase::removeDatabase("orva_admin_maintenance");
    return ok;
}

// A new database on a server gets ADMIN alone, with a password its
// administrator chooses; the embedded one gets the demo logins.
bool initialLogins(TdtmPrincipal &module, const Options &options, InitialLogins *logins)
{
    // Nothing is asked on the embedded engine or when the schema already has a version, since the
    // database then exists. In those cases the logins keep their defaults.
    if (module.settings().engine == Engine::Sqlite
        || SchemaMigrator(module, schemaDefinition()).currentVersion() > 0)
        return true;
    QString password, again;
    // A password file takes precedence. From the terminal, the password must be typed twice and
    // match.
    if (!options.adminPasswordFile.isEmpty()) {
        if (!Secrets::readFirstLine(options.adminPasswordFile, &password)) {
            err() << "Não foi possível ler o arquivo " << options.adminPasswordFile << "\n";
            return false;
        }
    } else if (!Secrets::ask("Senha inicial do usuário ADMIN: ", &password)
               || !Secrets::ask("Repita a senha: ", &again)) {
        err() << "Informe a senha inicial do usuário ADMIN com --admin-password-file ou num terminal.\n";
        return false;
    } else if (password != again) {
        err() << "As senhas não conferem.\n";
        return false;
    }
    // A password of only spaces is refused too, though a valid password is stored untrimmed.
    if (password.trimmed().isEmpty()) {
        err() << "A senha inicial do usuário ADMIN não pode ser vazia.\n";
        return false;
    }
    // This rejects characters PasswordDigest cannot encode before anything is written.
    if (!PasswordDigest::isEncodable(password)) {
        err() << "A senha contém caracteres não permitidos.\n";
        return false;
    }
    logins->administratorPassword = password;
    return true;
}

int createDatabase(TdtmPrincipal &module, const Options &options)
{
    InitialLogins logins;
    if (!initialLogins(module, options, &logins))
        return BadArguments;
    // upgrade is given the initial logins and returns the schema version. Workstation grants are
    // applied after it on every create, whether or not the schema changed.
    const int version = DatabaseSetup::upgrade(module, logins);
    DatabaseSetup::grantWorkstations(module);
    out() << "Versão do esquema: " << version << "\n";
    return Ok;
}

// Creates or renews a workstation login, its password read from a file or asked twice.
int saveWorkstationLogin(TdtmPrincipal &module, const Options &options)
{
    QString password, again;
    // Same sources as the ADMIN password: the file first, else two matching entries at the
    // terminal.
    if (!options.loginPasswordFile.isEmpty()) {
        if (!Secrets::readFirstLine(options.loginPasswordFile, &password)) {
            err() << "Não foi possível ler o arquivo " << options.loginPasswordFile << "\n";
            return BadArguments;
        }
    } else if (!Secrets::ask("Senha do login " + options.workstationLogin + ": ", &password)
               || !Secrets::ask("Repita a senha: ", &again)) {
        err() << "Informe a senha do login com --login-password-file ou num terminal.\n";
        return BadArguments;
    } else if (password != again) {
        err() << "As senhas não conferem.\n";
        return BadArguments;
    }
    // Only an empty string is refused here. A password of only spaces passes.
    if (password.isEmpty()) {
        err() << "A senha do login não pode ser vazia.\n";
        return BadArguments;
    }
    DatabaseSetup::saveWorkstationLogin(module, options.workstationLogin, password);
    out() << "Login de estação " << options.workstationLogin << " gravado.\n";
    return Ok;
}

// The demo goes only into an up-to-date database that holds no owners yet.
int loadDemo(TdtmPrincipal &module)
{
    SchemaMigrator migrator(module, schemaDefinition());
    // The demo needs the latest schema. An older version is sent back to create rather than
    // migrated here.
    if (migrator.currentVersion() != migrator.latestVersion()) {
        err() << "O banco não está na versão atual do esquema; execute antes o comando create.\n";
        return Failed;
    }
    // Any owner row at all means the database is already in use, so the demo is refused.
    if (Statement(module.orva(), "SELECT count(*) FROM proprietario").scalar().toInt() > 0) {
        err() << "O banco já tem proprietários cadastrados; os dados de demonstração não foram carregados.\n";
        return Failed;
    }
    DemoData::load(module);
    out() << "Dados de demonstração carregados.\n";
    return Ok;
}

int generateCity(TdtmPrincipal &module, const Options &options)
{
    // A non-empty text is the reason the database cannot take a generated city yet. Empty means
    // generation may start.
    const QString unmet = GeneratedCity::unmetNeed(module);
    if (!unmet.isEmpty()) {
        err() << unmet << "\n";
        return Failed;
    }
    const GeneratedCity::Totals totals = GeneratedCity::generate(
        module, options.city, [](const GeneratedCity::Totals &written, const GeneratedCity::Options &city) {
            out() << "Proprietários: " << written.owners << " de " << city.owners << "; animais: " << written.animals
                  << Qt::endl;
        });
    out() << "Cidade gerada: " << totals.owners << " proprietários, " << totals.animals << " animais, "
          << totals.addresses << " endereços, " << totals.accounts << " contas web, " << totals.appointments
          << " atendimentos.\n";
    return Ok;
}

int writeReport(TdtmPrincipal &module, const Options &options)
{
    ReportExport::Format format;
    // The result is ignored because parseReport already accepted this file name.
    ReportExport::formatOf(options.output, &format);
    QString why;
    int pages = 0;
    const ReportDefinition report = ReportCatalogue::build(options.report, options.parameters);
    // On failure, why holds the message to show. On success, pages holds the page count for the
    // summary line.
    if (!ReportRunner::write(module, report, format, options.output, {}, &why, &pages)) {
        err() << why << "\n";
        return Failed;
    }
    out() << "Relatório " << options.report << " gravado em " << options.output << " (" << pages << " páginas).\n";
    return Ok;
}

int run(const Options &options)
{
    const ConnectionSettings &c = options.connection;
    const bool restore = options.command == "restore";
    // Restore checks its file and target first, before any storage is prepared or database
    // created.
    if (restore) {
        if (!Backup::prepareRestore(options.connection, options.backupFile, err()))
            return Failed;
    }
    if (options.command == "create" || restore) {
        // Only create prepares local storage. Restore goes straight on to making sure the server
        // database exists.
        if (!restore)
            DatabaseSetup::prepareStorage(c);
        // On the server engine, both create and restore may need the database itself created
        // before the module can open it.
        if (c.engine == Engine::Postgres && !ensureServerDatabase(c))
            return Unreachable;
    }
    TdtmPrincipal module(c, "#admin");
    // Failing to open is Unreachable only on the server engine. Embedded files are local, so that
    // case is Failed.
    if (!module.open()) {
        // The embedded engine's files are on this machine: no server to reach.
        if (c.engine == Engine::Sqlite) {
            err() << "Não foi possível abrir o banco de dados em " << c.folder << ": " << module.errorText() << "\n";
            return Failed;
        }
        err() << "Falha na conexão com o banco de dados: " << module.errorText() << "\n";
        return Unreachable;
    }
    SchemaMigrator migrator(module, schemaDefinition());
    // version returns before the lock and before checkDatabase, so it only reads.
    if (options.command == "version") {
        out() << "Versão do esquema: " << migrator.currentVersion() << " (atual: " << migrator.latestVersion()
              << ")\n";
        return Ok;
    }
    // Commands that change the database take the setup lock, and the unique_ptr holds it until run
    // returns. check, report, backup and workstation-login run without it.
    const bool changes = options.command == "create" || options.command == "demo" || options.command == "generate"
                         || restore;
    std::unique_ptr<SetupLock> lock = changes ? std::make_unique<SetupLock>(module) : nullptr;
    // Every command from here on goes through checkDatabase first, with the lock already held when
    // one was taken.
    DatabaseSetup::checkDatabase(module);
    if (options.command == "create")
        return createDatabase(module, options);
    if (options.command == "demo")
        return loadDemo(module);
    if (options.command == "report")
        return writeReport(module, options);
    if (options.command == "generate")
        return generateCity(module, options);
    if (options.command == "workstation-login")
        return saveWorkstationLogin(module, options);
    if (options.command == "backup")
        return Backup::take(module, options.backupFile, out(), err()) ? Ok : Failed;
    if (restore)
        return Backup::restoreAndCompare(module, options.backupFile, out(), err()) ? Ok : Failed;
    // check is the only command left, so the schema comparison is the default.
    return SchemaCheck::compare(module, migrator.currentVersion(), out()) ? Ok : Failed;
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication rather than a core application, because reports draw charts that are widgets.
    // Offscreen was set above unless a platform was already chosen.
    QApplication app(argc, argv);  // the charts are widgets
    QCoreApplication::setApplicationName("orvalume-admin");
    Options options;
    // Argument errors return before any database work, and each has already printed its own
    // message.
    if (!parse(app, &options))
        return BadArguments;
    // Errors thrown while running become exit status Failed with their message. Carriage returns
    // in a refusal are turned into line breaks.
    try {
        return run(options);
    } catch (const SetupRefusal &e) {
        err() << e.message().replace('\r', '\n') << "\n";
        return Failed;
    } catch (const DbError &e) {
        err() << "Erro do banco de dados: " << e.message() << "\n";
        return Failed;
    }
}
