#include "data/SchemaMigrator.h"

#include "data/DbError.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

const QString SchemaMigrator::versionTable = QStringLiteral("versao_esquema");

namespace {

void run(Connection &connection, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QSqlQuery q(connection.database());
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + "\n" + sql);
    }
}

} // namespace

TableDef SchemaMigrator::versionTableDefinition()
{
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
    QSqlQuery probe(m_module.orva().database());
    if (!probe.exec(QString("SELECT max(versao) FROM %1").arg(versionTable)))
        return 0;  // no version table: an empty database
    return probe.next() ? probe.value(0).toInt() : 0;
}

int SchemaMigrator::upgrade()
{
    int version = currentVersion();
    if (version < latestVersion())
        createStorage();
    while (version < latestVersion()) {
        ++version;
        // The street and sibling databases are separate files on the embedded
        // engine, so each logical database takes its own transaction; the main
        // one, which records the version, comes last.
        for (LogicalDb which : {LogicalDb::Padrao, LogicalDb::Tezvo}) {
            Transaction tx(m_module, m_module.connection(which));
            applyStructure(version, which, tx);
            tx.commit();
        }
        Transaction tx(m_module);
        applyStructure(version, LogicalDb::Orva, tx);
        if (const auto &seed = m_schema.seeds.value(version))
            seed(tx);
        Statement mark(tx.connection(), QString("INSERT INTO %1 (versao, aplicado_em) VALUES (:v, %2)")
                                            .arg(versionTable, m_module.dialect().now()));
        mark.bind(":v", version);
        mark.exec();
        tx.commit();
    }
    return version;
}

void SchemaMigrator::createStorage()
{
    if (m_module.dialect().engine() != Engine::Postgres)
        return;
    run(m_module.orva(), {"CREATE SCHEMA IF NOT EXISTS orva", "CREATE SCHEMA IF NOT EXISTS padrao",
                          "CREATE SCHEMA IF NOT EXISTS tezvo"});
}

void SchemaMigrator::applyStructure(int version, LogicalDb which, Transaction &tx)
{
    const Dialect &dialect = m_module.dialect();
    Connection &connection = tx.connection();
    const QList<const TableDef *> tables = m_schema.tablesOf(which);
    for (const TableDef *t : tables) {
        if (t->version == version) {
            run(connection, dialect.createTable(*t, version));
        } else if (t->version < version) {
            for (const ColumnDef &c : t->columns) {
                if (t->versionOf(c) == version)
                    run(connection, dialect.addColumn(*t, c));
            }
        }
    }
    // Foreign keys and indexes once every table of the version exists.
    for (const TableDef *t : tables) {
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
