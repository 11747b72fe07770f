/*
 * Takes and restores whole-database backups on both engines, and runs the admin tool's backup and
 * restore commands. take() resolves the target and makes per-engine copies in a temporary folder
 * beside it: VACUUM INTO for each embedded file, or pg_dump of the three schemas on the server. It
 * then hands those copies, with a header, to BackupArchive::write. Restoring is split in two.
 * prepareRestore verifies the archive and its header and, on the embedded engine, puts the files
 * in place before the database is opened; restoreAndCompare then restores the server part and
 * compares the schema with its definition. partsOf ties the part names and their order to the
 * engine, so writing and checking agree.
 */
#include "Backup.h"

#include "SchemaCheck.h"

#include "data/DbError.h"
#include "data/SchemaDefinition.h"
#include "data/SchemaMigrator.h"
#include "data/SqliteDialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "export/FileTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The single part name used for the server's custom-format dump, inside the archive and in the
// extraction folder.
const QString serverPart = QStringLiteral("servidor.dump");
// Extracted parts carry this prefix until renamed, so a half-written file never has a database
// file's name.
const QString restoringPrefix = QStringLiteral(".restaurando-");
// The order matters: copies are taken in this order, and restoreIntoFolder renames in reverse, so
// Orva is copied first and put in place last.
const QList<LogicalDb> databases = {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo};
const QStringList serverSchemas = {"orva", "padrao", "tezvo"};

// The header's parts must equal this list exactly, in the same order, or isRestorable rejects the
// backup as damaged.
QStringList partsOf(Engine engine)
{
    // The server gives one part, servidor.dump; the embedded engine gives its three file names in
    // the order of `databases`.
    if (engine == Engine::Postgres)
        return {serverPart};
    QStringList parts;
    for (LogicalDb which : databases)
        parts << SqliteDialect::fileName(which);
    return parts;
}

// The server's tools reach the database by the environment alone: the
// password never shows on a command line.
QProcessEnvironment serverEnvironment(const ConnectionSettings &c)
{
    // Starting from the system environment keeps PATH and the locale. Dropping the service,
    // options and default-database variables stops them from overriding the settings set below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *unwanted : {"PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGDATABASE"})
        env.remove(unwanted);
    env.insert("PGHOST", c.host);
    env.insert("PGPORT", QString::number(c.port));
    env.insert("PGUSER", c.user);
    // libpq gives up after 15 seconds instead of hanging on an unreachable host.
    env.insert("PGCONNECT_TIMEOUT", "15");
    if (!c.password.isEmpty())
        env.insert("PGPASSWORD", c.password);
    return env;
}

// The database as a connection string holding only its name, so that a
// name is never read as settings.
QString databaseArgument(const ConnectionSettings &c)
{
    // Backslashes are doubled first, then quotes escaped, following libpq's quoting of
    // connection-string values. For example, o'x becomes --dbname=dbname='o\'x'. Doing it in the
    // other order would double the backslash just added before the quote.
    QString name = c.database;
    name.replace('\\', "\\\\").replace('\'', "\\'");
    return "--dbname=dbname='" + name + "'";
}

// Waits with no time limit and discards standard output. Failure covers three cases: the process
// did not finish, it crashed, or it exited nonzero. The message then comes from standard error or,
// when that is empty (for example, the program never started), from QProcess's own error string.
bool runServerTool(const ConnectionSettings &c, const QString &program, const QStringList &arguments, QString *why)
{
    QProcess process;
    process.setProcessEnvironment(serverEnvironment(c));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // findExecutable gives an empty path when the program is absent; callers check hasServerTool
    // first so the message names the package.
    process.start(QStandardPaths::findExecutable(program), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *why = QStringLiteral("%1 falhou: %2").arg(program, said.isEmpty() ? process.errorString() : said);
        return false;
    }
    return true;
}

bool copyEmbedded(TdtmPrincipal &module, const QString &folder, QStringList *copies, QString *why)
{
    // The main file first: the streets and sibling rows it refers to were
    // there before it and are in the later copies.
    for (LogicalDb which : databases) {
        // Each copy lands in the fresh temporary folder, so the target VACUUM INTO needs does not
        // yet exist.
        const QString copy = QDir(folder).filePath(SqliteDialect::fileName(which));
        // Each logical database uses its own connection, so VACUUM INTO copies the file that
        // connection has open as main.
        QSqlQuery vacuum(module.connection(which).database());
        vacuum.prepare("VACUUM main INTO :file");
        vacuum.bindValue(":file", copy);
        if (!vacuum.exec()) {
            *why = QStringLiteral("Não foi possível copiar %1: %2")
                       .arg(SqliteDialect::fileName(which), vacuum.lastError().text());
            // Copies made so far are left in the folder; take's temporary directory removes them.
            return false;
        }
        *copies << copy;
    }
    return true;
}

// Needs pg_dump on PATH before anything runs; its absence is reported with the same message as for
// pg_restore.
bool dumpServer(TdtmPrincipal &module, const QString &folder, QStringList *copies, QString *why)
{
    if (!Backup::hasServerTool("pg_dump", why))
        return false;
    const QString dump = QDir(folder).filePath(serverPart);
    // Custom format is what restoreIntoServer feeds to pg_restore. --no-password makes a missing
    // password fail instead of waiting at a prompt.
    QStringList arguments = {"--format=custom", "--no-password", "--file=" + dump, databaseArgument(module.settings())};
    // Only the three application schemas are dumped, one --schema argument each.
    for (const QString &schema : serverSchemas)
        arguments << "--schema=" + schema;
    if (!runServerTool(module.settings(), "pg_dump", arguments, why))
        return false;
    *copies << dump;
    return true;
}

// A missing or zero-length file counts as no data, so a folder whose database files were created
// but never filled can still be restored into.
bool holdsData(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && info.size() > 0;
}

// Removes every prefixed part still present; missing ones are ignored, since QFile::remove only
// returns false for them.
void removeRestoring(const QString &folder, const QStringList &parts)
{
    for (const QString &part : parts)
        QFile::remove(QDir(folder).filePath(restoringPrefix + part));
}

} // namespace

// FileTarget::resolve sets `why` and returns empty when the path cannot be used.
bool Backup::take(TdtmPrincipal &module, const QString &path, QString *why)
{
    const QString target = FileTarget::resolve(path, why);
    if (target.isEmpty())
        return false;
    // The copies are made beside the target, where there is room for it.
    QTemporaryDir work(QFileInfo(target).absolutePath() + "/.orvalume-copia-XXXXXX");
    // The temporary directory and the copies in it are removed when `work` goes out of scope,
    // after write has finished.
    if (!work.isValid()) {
        *why = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                   .arg(QDir::toNativeSeparators(path), work.errorString());
        return false;
    }
    const Engine engine = module.settings().engine;
    // The schema version is read from the live database before copying and stored in the header
    // for the version check on restore.
    BackupArchive::Header header{ConnectionSettings::engineName(engine),
                                 SchemaMigrator(module, schemaDefinition()).currentVersion(), partsOf(engine)};
    QStringList copies;
    const bool copied = engine == Engine::Sqlite ? copyEmbedded(module, work.path(), &copies, why)
                                                 : dumpServer(module, work.path(), &copies, why);
    // write pairs `copies` with header.parts by index, which holds because both follow partsOf's
    // order; no archive is started if copying failed.
    return copied && BackupArchive::write(path, header, copies, why);
}

// Three checks in order: the parts match the engine the header names, that engine is the target's,
// and the schema version is not newer than this program's.
bool Backup::isRestorable(const BackupArchive::Header &header, Engine engine, int latestVersion, const QString &path,
                          QString *why)
{
    Engine from;
    // `from` is only read after parseEngine succeeded, thanks to short-circuiting. An unknown
    // engine name or a parts list such as the three file names under "postgres" both count as
    // damage.
    if (!ConnectionSettings::parseEngine(header.engine, &from) || header.parts != partsOf(from)) {
        *why = QStringLiteral("O arquivo %1 não é uma cópia de segurança do Orvalume ou está danificado "
                              "(partes desconhecidas); nada foi restaurado.")
                   .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (from != engine) {
        *why = QStringLiteral("A cópia é de um banco %1 e só pode ser restaurada num banco %1; nada foi restaurado.")
                   .arg(header.engine);
        return false;
    }
    // An older schema version passes; only a newer one is refused. For example, 7 against a latest
    // of 6 is refused.
    if (header.schemaVersion > latestVersion) {
        *why = QStringLiteral("A cópia é da versão %1 do esquema, mais nova que a deste programa (%2); "
                              "nada foi restaurado.")
                   .arg(header.schemaVersion)
                   .arg(latestVersion);
        return false;
    }
    return true;
}

bool Backup::hasServerTool(const QString &program, QString *why)
{
    // Found means reachable through PATH, the same lookup runServerTool uses to start it.
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    *why = QStringLiteral("O programa %1 não foi encontrado; instale o pacote postgresql-client.").arg(program);
    return false;
}

bool Backup::restoreIntoFolder(const QString &path, const QString &folder, QString *why)
{
    // Only the embedded engine restores into a folder, so the parts are the three file names.
    const QStringList parts = partsOf(Engine::Sqlite);
    QDir dir(folder);
    for (const QString &part : parts) {
        // A nonempty write-ahead log means data too, even when the main file is empty.
        for (const QString &file : {part, part + "-wal"}) {
            if (holdsData(dir.filePath(file))) {
                *why = QStringLiteral("A pasta %1 já tem um banco de dados (%2); a cópia só é restaurada numa "
                                      "pasta sem banco. Nada foi restaurado.")
                           .arg(QDir::toNativeSeparators(folder), file);
                return false;
            }
        }
    }
    // Only a folder created here gets owner-only permissions; an existing folder keeps its own.
    if (!dir.exists()
        && (!QDir().mkpath(folder)
            || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))) {
        *why = QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // A program starting meanwhile waits, as for a creation.
    QLockFile lock(dir.filePath("orva.lock"));
    lock.setStaleLockTime(0);
    // Waits up to 10000 ms, 10 seconds, for another holder before giving up.
    if (!lock.tryLock(10000)) {
        *why = QStringLiteral("O banco de dados está sendo preparado por outro processo; tente de novo em instantes.");
        return false;
    }
    // extract leaves whatever parts it wrote, so they are removed here.
    if (!BackupArchive::extract(path, folder, restoringPrefix, why)) {
        removeRestoring(folder, parts);
        return false;
    }
    // The main file last: until it is in place there is no database.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        const QString file = dir.filePath(*part);
        // A write-ahead log or shared-memory file left from an earlier, empty database must not be
        // paired with the restored file.
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        // On failure, the parts not yet renamed are removed; those already renamed keep their
        // final names.
        if (std::rename(QFile::encodeName(dir.filePath(restoringPrefix + *part)).constData(),
                        QFile::encodeName(file).constData())
            != 0) {
            *why = QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(file));
            removeRestoring(folder, parts);
            return false;
        }
    }
    return true;
}

bool Backup::restoreIntoServer(TdtmPrincipal &module, const QString &path, QString *why)
{
    if (!hasServerTool("pg_restore", why))
        return false;
    const ConnectionSettings &c = module.settings();
    // Counts tables, indexes, sequences and other relations in the three schemas; any count above
    // zero refuses the restore.
    const qint64 objects = Statement(module.orva(), "SELECT count(*) FROM pg_class c JOIN pg_namespace n "
                                                    "ON n.oid = c.relnamespace WHERE n.nspname IN "
                                                    "('orva', 'padrao', 'tezvo')")
                               .scalar()
                               .toLongLong();
    // Schemas that exist but hold no relations are collected to be dropped, so pg_restore can
    // create them again.
    Statement existing(module.orva(), "SELECT nspname FROM pg_namespace WHERE nspname IN ('orva', 'padrao', 'tezvo')");
    existing.exec();
    QStringList empty;
    while (existing.next())
        empty << existing.value(0).toString();
    QSqlQuery drop(module.orva().database());
    // Empty schemas go; one that still holds anything makes the drop fail.
    if (objects > 0 || (!empty.isEmpty() && !drop.exec("DROP SCHEMA " + empty.join(", ")))) {
        *why = QStringLiteral("O banco %1 já tem dados; a cópia só é restaurada num banco vazio (sem os esquemas "
                              "orva, padrao e tezvo). Nada foi restaurado.")
                   .arg(c.database);
        return false;
    }
    QTemporaryDir work;
    // extract sets `why` on its own failure, so an empty `why` here means the temporary directory
    // could not be made; this relies on `why` being empty on entry.
    if (!work.isValid() || !BackupArchive::extract(path, work.path(), {}, why)) {
        if (why->isEmpty())
            *why = QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(work.errorString());
        return false;
    }
    // --single-transaction with --exit-on-error makes the restore all or nothing. --no-owner and
    // --no-privileges leave the objects owned by the connecting user.
    return runServerTool(c, "pg_restore",
                         {"--no-owner", "--no-privileges", "--single-transaction", "--exit-on-error",
                          "--no-password", databaseArgument(c), QDir(work.path()).filePath(serverPart)},
                         why);
}

// Console wrapper around take: prints the message to `err` on failure and a confirmation with the
// file name on success.
bool Backup::take(TdtmPrincipal &module, const QString &file, QTextStream &out, QTextStream &err)
{
    QString why;
    if (!take(module, file, &why)) {
        err << why << "\n";
        return false;
    }
    out << "Cópia de segurança gravada em " << file << ".\n";
    return true;
}

bool Backup::prepareRestore(const ConnectionSettings &settings, const QString &file, QTextStream &err)
{
    BackupArchive::Header header;
    QString why;
    const Engine engine = settings.engine;
    // The archive is read in full and its header checked before anything is written. Only the
    // embedded engine's restore happens here; the server one waits for a connection.
    if (!BackupArchive::verify(file, &header, &why)
        || !isRestorable(header, engine, schemaDefinition().latestVersion, file, &why)
        || (engine == Engine::Postgres && !hasServerTool("pg_restore", &why))
        || (engine == Engine::Sqlite && !restoreIntoFolder(file, settings.folder, &why))) {
        err << why << "\n";
        return false;
    }
    return true;
}

bool Backup::restoreAndCompare(TdtmPrincipal &module, const QString &file, QTextStream &out, QTextStream &err)
{
    QString why;
    // The embedded files were already put in place by prepareRestore, so only the server engine
    // restores here.
    if (module.settings().engine == Engine::Postgres && !restoreIntoServer(module, file, &why)) {
        err << why << "\n";
        return false;
    }
    // The version comes from the restored database, so the comparison is made against the
    // definition at the version the backup holds.
    const int version = SchemaMigrator(module, schemaDefinition()).currentVersion();
    out << "Cópia restaurada de " << file << " (versão do esquema " << version << ").\n";
    return SchemaCheck::compare(module, version, out);
}
