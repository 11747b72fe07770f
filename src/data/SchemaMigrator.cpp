/*
 * Moves a database from its recorded version to the definition's latest, one version at a time
 * across every logical database. upgrade reads the version from the version table, refuses newer
 * ones, and uses one transaction when the dialect reaches every database, or one transaction per
 * file otherwise. For each version applyVersion enters the database and creates what that version
 * adds; in the main database only, it then runs the version's seed and records the version.
 */
#include "data/SchemaMigrator.h"

#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

const QString SchemaMigrator::versionTable = QStringLiteral("versao_esquema");

namespace {

// Each statement runs unprepared; the first failure throws DbError carrying the engine's message
// and the SQL, and the statements after it are not run.
void run(Connection &connection, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QSqlQuery q(connection.database());
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + "\n" + sql);
    }
}

// The main database comes last, so its version row is written only after the others hold that
// version's structure.
const LogicalDb everyDatabase[] = {LogicalDb::Padrao, LogicalDb::Tezvo, LogicalDb::Orva};

} // namespace

TableDef SchemaMigrator::versionTableDefinition()
{
    // The one-column key list keeps keyColumn() at versao, while KeyKind::None leaves key
    // generation off.
    return Table(versionTable).compositeKey({"versao"}).integer("versao").notNull().dateTime("aplicado_em");
}

SchemaMigrator::SchemaMigrator(TdtmPrincipal &module, const SchemaDefinition &schema)
    : m_module(module), m_schema(schema)
{
}

int SchemaMigrator::latestVersion() const
{
    return m_schema.latestVersion;
}

int SchemaMigrator::currentVersion()
{
    return versionIn(m_module.orva());
}

int SchemaMigrator::versionIn(Connection &connection)
{
    QSqlDatabase db = connection.database();
    if (!connection.dialect().tableExists(db, versionTable))
        return 0;  // an empty database
    // coalesce gives 0 for a version table with no rows, as for a database without it.
    return Statement(connection, QString("SELECT coalesce(max(versao), 0) FROM %1").arg(versionTable))
        .scalar()
        .toInt();
}

int SchemaMigrator::requireKnownVersion()
{
    const int version = currentVersion();
    if (version > latestVersion())
        throw SchemaTooNewError(version, latestVersion());
    return version;
}

int SchemaMigrator::upgrade(const InitialLogins &logins)
{
    const int version = requireKnownVersion();
    if (version == latestVersion())
        return version;
    if (m_module.dialect().reachesEveryDatabase())
        upgradeInOneTransaction(logins);
    else
        upgradeFileByFile(version, logins);
    // Re-read rather than assumed, since another workstation may have finished the upgrade.
    return currentVersion();
}

void SchemaMigrator::upgradeInOneTransaction(const InitialLogins &logins)
{
    Transaction tx(m_module);
    // Another workstation may be upgrading the same database: wait for it,
    // then go on from where it stopped.
    tx.lock(versionTable);
    // Read after taking the lock, so versions applied by the one waited on are not applied again.
    const int version = currentVersion();
    run(tx.connection(), m_module.dialect().createStorage());
    for (int next = version + 1; next <= latestVersion(); ++next) {
        for (LogicalDb which : everyDatabase)
            applyVersion(next, which, tx, logins);
    }
    tx.commit();
}

void SchemaMigrator::upgradeFileByFile(int from, const InitialLogins &logins)
{
    for (int next = from + 1; next <= latestVersion(); ++next) {
        for (LogicalDb which : everyDatabase) {
            Transaction tx(m_module, m_module.connection(which));
            // Only the main database holds the version, so only it can be skipped; the others run
            // again and their steps skip tables, columns and indexes already there.
            if (which == LogicalDb::Orva && currentVersion() >= next)
                continue;  // another process got there first
            applyVersion(next, which, tx, logins);
            tx.commit();
        }
    }
}

void SchemaMigrator::applyVersion(int version, LogicalDb which, Transaction &tx, const InitialLogins &logins)
{
    run(tx.connection(), m_module.dialect().enterDatabase(which));
    applyStructure(version, which, tx.connection());
    if (which != LogicalDb::Orva)
        return;
    // A version without a seed gets an empty function from value(), which tests false.
    if (const auto &seed = m_schema.seeds.value(version))
        seed(tx, logins);
    Statement mark(tx.connection(), QString("INSERT INTO %1 (versao, aplicado_em) VALUES (:v, %2)")
                                        .arg(versionTable, m_module.dialect().now()));
    mark.bind(":v", version);
    mark.exec();
}

void SchemaMigrator::applyStructure(int version, LogicalDb which, Connection &connection)
{
    const Dialect &dialect = m_module.dialect();
    QSqlDatabase db = connection.database();
    const QList<const TableDef *> tables = m_schema.tablesOf(which);
    for (const TableDef *t : tables) {
        // A table of this version is created with its columns up to this version; older tables
        // only get this version's columns still missing; later tables are left alone. Example: a
        // table since 2 with a column added in 4 is created at 2 without it and altered at 4.
        if (t->version == version) {
            run(connection, dialect.createTable(*t, version));
        } else if (t->version < version) {
            for (const ColumnDef &c : t->columns) {
                if (t->versionOf(c) == version && !dialect.columnExists(db, t->name, c.name))
                    run(connection, dialect.addColumn(*t, c));
            }
        }
    }
    // Foreign keys and indexes once every table of the version exists.
    for (const TableDef *t : tables) {
        // Done in a second pass so a reference to a table created in the same version finds it
        // already there.
        for (const ForeignKeyDef &fk : t->foreignKeys) {
            if (t->versionOf(fk) == version)
                run(connection, dialect.addForeignKey(*t, fk));
        }
        for (const IndexDef &ix : t->indexes) {
            if (t->versionOf(ix) == version)
                run(connection, dialect.createIndex(*t, ix));
        }
    }
}
