/*
 * Checks that the schema built in each logical database matches a SchemaDefinition, and that
 * SchemaMigrator moves a database between versions without recreating it. Both sides are compared
 * as text lines: the live schema as the dialect inspects it, and the snapshot expected from the
 * definition at a given version. The full program schema is used for fresh, current, half-made and
 * too-new databases. A two-version trial schema checks that data survives a migration. Each test
 * makes its own database, fresh or empty, and cleanup releases it.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/SchemaMigrator.h"
#include "data/SchemaSnapshot.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Inspects the raw connection of the chosen logical database and turns the result into the same
// line form as expected(), so the two compare with QCOMPARE.
QStringList actual(TdtmPrincipal &db, LogicalDb which)
{
    QSqlDatabase raw = db.connection(which).database();
    return describeSnapshot(db.dialect().inspect(raw));
}

QStringList expected(const SchemaDefinition &schema, LogicalDb which, int version)
{
    // Builds the snapshot the definition calls for at that version, in the line form actual()
    // produces.
    return describeSnapshot(expectedSnapshot(schema, which, version));
}

QVariant scalar(TdtmPrincipal &db, const QString &sql)
{
    return Statement(db.orva(), sql).scalar();
}

// A small schema in two versions: the second adds a column, an index, a table
// with a foreign key, and a seed row.
SchemaDefinition trialSchema(int version)
{
    SchemaDefinition s;
    s.latestVersion = version;
    Table trial("ensaio");
    // Nome defaults to a fixed text when no value is given.
    trial.nextKey("Id_Ensaio").varchar("Nome", 20).defaultTo("SEM NOME");
    // Nome_Compacto is Nome with blanks removed and is indexed. The migration test relies on it to
    // find a spaced name written without its blanks.
    trial.varchar("Nome_Compacto", 20).generatedAs("replace(Nome, ' ', '')").indexed();
    if (version >= 2) {
        // Obs is marked as coming in version 2, so a version-1 database must gain it on its
        // existing table.
        trial.varchar("Obs", 30).addedIn(2).prefixIndexed();
        s.tables << Table("ensaio_item").since(2).nextKey("Id_Item").integer("Id_Ensaio").references("ensaio").build();
        // The version-2 seed runs inside the migration's transaction and adds row 2, which the
        // migration test reads back.
        s.seeds.insert(2, [](Transaction &tx, const InitialLogins &) {
            Statement(tx.connection(), "INSERT INTO ensaio (Id_Ensaio, Nome, Obs) VALUES (2, 'SEGUNDO', 'v2')").exec();
        });
    }
    // The migrator's version table gets a row for each version reached. After migrating through
    // versions 1 and 2, the test counts two.
    s.tables << SchemaMigrator::versionTableDefinition() << trial.build();
    return s;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    void cleanup() { db.reset(); }

    void everyDatabaseHoldsExactlyTheDefinition_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("principal") << int(LogicalDb::Orva);
        QTest::newRow("padrao") << int(LogicalDb::Padrao);
        QTest::newRow("tezvo") << int(LogicalDb::Tezvo);
    }

    // Both engines are compared with the one definition, so neither can drift.
    void everyDatabaseHoldsExactlyTheDefinition()
    {
        QFETCH(int, which);
        // A fresh database has been built at the latest version. Each data row checks one of the
        // three logical databases.
        db = TestDatabase::fresh();
        const SchemaDefinition &schema = schemaDefinition();
        QCOMPARE(actual(*db, LogicalDb(which)), expected(schema, LogicalDb(which), schema.latestVersion));
    }

    void upgradeOfACurrentDatabaseChangesNothing()
    {
        db = TestDatabase::fresh();
        SchemaMigrator migrator(*db, schemaDefinition());
        QCOMPARE(migrator.currentVersion(), schemaDefinition().latestVersion);
        // The form row count must not change, which shows seeds are not run again when there is
        // nothing to upgrade.
        const QVariant forms = scalar(*db, "SELECT count(*) FROM form");
        QCOMPARE(migrator.upgrade(), schemaDefinition().latestVersion);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM form"), forms);
    }

    void anExistingDatabaseIsMigratedNotRecreated()
    {
        db = TestDatabase::empty();
        const SchemaDefinition v1 = trialSchema(1), v2 = trialSchema(2);
        // An empty database is taken to version 1, and a row is written before the move to version
        // 2.
        QCOMPARE(SchemaMigrator(*db, v1).upgrade(), 1);
        Statement(db->orva(), "INSERT INTO ensaio (Id_Ensaio, Nome) VALUES (1, 'PRI MEI RO')").exec();

        SchemaMigrator migrator(*db, v2);
        QCOMPARE(migrator.currentVersion(), 1);
        QCOMPARE(migrator.upgrade(), 2);
        QCOMPARE(actual(*db, LogicalDb::Orva), expected(v2, LogicalDb::Orva, 2));
        QCOMPARE(scalar(*db, "SELECT Nome FROM ensaio WHERE Id_Ensaio = 1").toString(), QString("PRI MEI RO"));
        // The generated column is filled for the row written before the migration: the spaced name
        // is found without its blanks.
        QCOMPARE(scalar(*db, "SELECT Id_Ensaio FROM ensaio WHERE Nome_Compacto = 'PRIMEIRO'").toInt(), 1);
        QCOMPARE(scalar(*db, "SELECT Obs FROM ensaio WHERE Id_Ensaio = 2").toString(), QString("v2"));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM versao_esquema").toInt(), 2);
    }

    // A creation cut off after the street database was made, before the main
    // one recorded its version, is completed by the next.
    void aHalfMadeDatabaseIsCompleted()
    {
        db = TestDatabase::empty();
        const SchemaDefinition &schema = schemaDefinition();
        // Runs each DDL statement straight on the raw connection, and each one must succeed.
        auto ddl = [](Connection &connection, const QStringList &statements) {
            for (const QString &sql : statements)
                QVERIFY(QSqlQuery(connection.database()).exec(sql));
        };
        // Storage exists on the main database and the Padrao tables are built, but no version is
        // recorded anywhere.
        ddl(db->orva(), db->dialect().createStorage());
        for (const TableDef *t : schema.tablesOf(LogicalDb::Padrao))
            ddl(db->padrao(), db->dialect().createTable(*t, 1));
        SchemaMigrator migrator(*db, schema);
        // With no version row, the database counts as version 0. upgrade must bring all three
        // logical databases to the full definition.
        QCOMPARE(migrator.currentVersion(), 0);
        QCOMPARE(migrator.upgrade(), schema.latestVersion);
        for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo})
            QCOMPARE(actual(*db, which), expected(schema, which, schema.latestVersion));
    }

    void aNewerDatabaseIsRefusedAndAFailingVersionQueryIsNoVersion()
    {
        db = TestDatabase::fresh();
        // A version row above anything the definition knows makes upgrade throw SchemaTooNewError.
        // The message names both versions.
        Statement(db->orva(), "INSERT INTO versao_esquema (versao) VALUES (99)").exec();
        SchemaMigrator migrator(*db, schemaDefinition());
        try {
            migrator.upgrade();
            QFAIL("upgraded a database of a newer version");
        } catch (const SchemaTooNewError &e) {
            QCOMPARE(e.message(), QString("O banco de dados está na versão 99; este programa conhece até a versão %1.")
                                      .arg(schemaDefinition().latestVersion));
        }
        // On a closed connection, currentVersion throws DbError instead of returning a number.
        db->close();
        QVERIFY_THROWS_EXCEPTION(DbError, migrator.currentVersion());
    }

    void aTooLongTextIsRefusedOnEveryEngine()
    {
        db = TestDatabase::fresh();
        Statement insert(db->orva(), "INSERT INTO especie (Id_Especie, Nome) VALUES (9, :nome)");
        // A 101-character name must make the insert fail with DbError rather than be stored.
        insert.bind(":nome", QString(101, QChar('A')));
        QVERIFY_THROWS_EXCEPTION(DbError, insert.exec());
    }

    void seedHoldsTheRowsTheProgramReliesOn()
    {
        db = TestDatabase::fresh();
        auto has = [&](const QString &sql) { return scalar(*db, sql).toInt() > 0; };
        Statement admin(db->orva(), "SELECT count(*) FROM usuario WHERE Login = 'ADMIN' AND Id_Perfil = 1000 "
                                    "AND senha_crip = :digest AND Status_Registro = 'ATIVO'");
        // The admin row must hold the digest PasswordDigest makes of that exact text, blanks
        // included.
        QCOMPARE(admin.bind(":digest", PasswordDigest::of(" ADMIN ")).scalar().toInt(), 1);
        QVERIFY(has("SELECT count(*) FROM especie WHERE Id_Especie = 2"));
        QVERIFY(has("SELECT count(*) FROM especie WHERE Nome = 'CANINA'"));
        QVERIFY(has("SELECT count(*) FROM tipo_Procedimento WHERE Id_Tipo_Procedimento = 12 AND Ind_Status = 'ATIVO'"));
        QVERIFY(has("SELECT count(*) FROM Atendimento_status WHERE Nome = 'AGENDADO'"));
        QVERIFY(has("SELECT count(*) FROM Atendimento_status WHERE Id_Atendimento_Status = 7"));
        QVERIFY(has("SELECT count(*) FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 15"));
        QVERIFY(has("SELECT count(*) FROM unidade_trabalho WHERE Nome = 'NÍVEL CENTRAL'"));

        // Every menu tag and every window's permission row has its form.
        const QList<int> tags = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 42, 43, 44, 45, 46,
                                 47, 48, 49, 50};
        // Each listed tag must have a form row. QVERIFY2 prints the tag that is missing.
        for (int tag : tags)
            QVERIFY2(has(QString("SELECT count(*) FROM form WHERE Tag = %1").arg(tag)), qPrintable(QString::number(tag)));
        for (int row : {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24})
            QVERIFY(has(QString("SELECT count(*) FROM form WHERE Id_Form = %1").arg(row)));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
