/*
 * Prepares and checks the database. For the embedded engine it creates an owner-only folder and
 * files. It refuses a database whose encoding or schema version cannot be used, and runs schema
 * upgrades. It also applies the dialect's workstation grants and saves the workstation login, each
 * inside a transaction.
 */
#include "data/DatabaseSetup.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/SchemaMigrator.h"
#include "data/SqliteDialect.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>

namespace {

const QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void makeFolder(const QString &folder)
{
    // An existing folder is used as it is, with its permissions unchanged; of a new path, only the
    // last folder is made owner-only.
    if (QDir(folder).exists())
        return;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnlyFolder))
        throw DbError(QString("Não foi possível criar a pasta %1").arg(folder));
}

// An empty file is a new database to the engine; made here, it is private
// from its first moment.
void makeFile(const QString &path)
{
    if (QFile::exists(path))
        return;
    QFile file(path);
    // NewOnly fails when the file already exists, so a file that appeared since the check is
    // accepted; only a file still missing is an error. The permissions given to open apply from
    // creation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile) && !QFile::exists(path))
        throw DbError(QString("Não foi possível criar o arquivo %1").arg(path));
}

} // namespace

void DatabaseSetup::prepareStorage(const ConnectionSettings &settings)
{
    // The server engine needs no local storage.
    if (settings.engine != Engine::Sqlite)
        return;
    makeFolder(settings.folder);
    for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo})
        makeFile(QDir(settings.folder).filePath(SqliteDialect::fileName(which)));
}

void DatabaseSetup::checkDatabase(TdtmPrincipal &module)
{
    QSqlDatabase db = module.orva().database();
    const QString encoding = module.dialect().textEncoding(db);
    // An empty answer passes; any other name except UTF8, in any case, is refused.
    if (!encoding.isEmpty() && encoding.compare("UTF8", Qt::CaseInsensitive) != 0)
        throw SetupRefusal(QString("O banco de dados %1 usa a codificação %2; o Orvalume precisa de um banco "
                                   "em UTF8 (crie-o com orvalume-admin create).")
                               .arg(module.settings().database, encoding));
    try {
        SchemaMigrator(module, schemaDefinition()).requireKnownVersion();
    } catch (const SchemaTooNewError &e) {
        throw SetupRefusal(e.message());
    }
}

int DatabaseSetup::upgrade(TdtmPrincipal &module, const InitialLogins &logins)
{
    return SchemaMigrator(module, schemaDefinition()).upgrade(logins);
}

void DatabaseSetup::grantWorkstations(TdtmPrincipal &module)
{
    const QStringList grants = module.dialect().grantWorkstations();
    // With no grants, no transaction is opened.
    if (grants.isEmpty())
        return;
    Transaction tx(module);
    QSqlDatabase db = tx.connection().database();
    // All grants run in one transaction, committed after the last one.
    for (const QString &grant : grants)
        Dialect::run(db, grant);
    tx.commit();
}

void DatabaseSetup::saveWorkstationLogin(TdtmPrincipal &module, const QString &name, const QString &password)
{
    Transaction tx(module);
    QSqlDatabase db = tx.connection().database();
    module.dialect().saveWorkstationLogin(db, name, password);
    tx.commit();
}
