/*
 * Tests what the database engine itself refuses when rows are deleted or inserted, apart from any
 * checks in the application windows. initTestCase writes one fixture through RowWriter in a single
 * committed transaction and keeps its keys. Each case opens a Transaction and never commits it, so
 * its writes do not reach the next case. deletes runs a raw statement and reports whether the
 * engine refused it.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QtTest>

namespace {

// Looks up the table's schema definition by name and lets RowWriter write the row; the returned
// value is the row key, which Fixture reads as qint64.
QVariant insert(Transaction &tx, const QString &table, const RowValues &values)
{
    return RowWriter::insert(tx, tableDefinition(table), values);
}

// One owner with two dogs: Rex, with an appointment of a professional, a
// procedure, a medicine and a vaccination; and Mia, with only an address, a
// vaccination and an occurrence. A breed names species 2, size 3 and coat 3,
// which no animal has.
struct Fixture {
    // Keys given back by the database for the rows the cases need; breed, medicine and
    // professional are written with the fixed key 1.
    qint64 owner, rex, mia, miaAddress, appointment;

    explicit Fixture(TdtmPrincipal &db)
    {
        Transaction tx(db);
        insert(tx, "raca", {{"Id_Raca", 1}, {"Nome", "SIAMES"}, {"Id_Especie", 2}, {"Id_Porte", 3}, {"Id_Pelo", 3}});
        insert(tx, "medicamento", {{"Id_Medicamento", 1}, {"Nome", "DIPIRONA"}, {"Id_Unidade_Medida", 1}});
        insert(tx, "profissional", {{"Id_Profissional", 1}, {"Nome", "ANA LIMA"}, {"Id_Unidade_Trabalho", 3}});
        owner = insert(tx, "proprietario", {{"Nome", "MARIA SILVA"}, {"Num_CPF_CNPJ", "52998224725"}}).toLongLong();
        // The microchip is stored with spaces; serverKeysDefaultsAndTheCompactMicrochip finds REX
        // by the same number written without them.
        rex = insert(tx, "animal", {{"Id_Proprietario", owner}, {"Nome", "REX"}, {"Id_Especie", 1}, {"Id_Porte", 2},
                                    {"Id_Pelo", 1}, {"Id_Grupo_Animal", 1}, {"Num_Microchip", "985 112 004"}})
                  .toLongLong();
        mia = insert(tx, "animal", {{"Id_Proprietario", owner}, {"Nome", "MIA"}, {"Id_Especie", 1}})
                  .toLongLong();
        miaAddress = insert(tx, "endereco", {{"NOM_LOGR", "DAS ACACIAS"}, {"NUM_IMOV_LOGR", 12}}).toLongLong();
        insert(tx, "endereco_animal", {{"Id_Animal", mia}, {"Id_Endereco", miaAddress}});
        // Unit 2 is both the working and the booked unit of the appointment, while unit 3 is
        // referred to only by the professional.
        appointment = insert(tx, "atendimento", {{"Id_Proprietario", owner}, {"Id_Animal", rex},
                                                 {"Id_Unidade_Trabalho", 2}, {"Id_Unidade_Agendada", 2},
                                                 {"Id_Atendimento_Status", 1}})
                          .toLongLong();
        insert(tx, "atendimento_profissional", {{"Id_Atendimento", appointment}, {"Id_Profissional", 1}});
        insert(tx, "procedimento", {{"Id_Atendimento", appointment}, {"Id_Tipo_Procedimento", 12}});
        insert(tx, "medicamento_Gasto", {{"Id_Atendimento", appointment}, {"Id_Medicamento", 1}, {"Quantidade", 1.5}});
        // Both dogs get the same vaccination row, so a vaccine type is in use twice.
        for (qint64 animal : {rex, mia}) {
            insert(tx, "vacina", {{"Id_Animal", animal}, {"Id_tipo_vacina", 2}, {"Id_tipo_vacina_ocorrencia", 1},
                                  {"Id_tipo_motivo_nao_vacina", 1}});
        }
        insert(tx, "ocorrencia", {{"Id_Animal", mia}, {"Id_Tipo_Ocorrencia", 2}});
        tx.commit();
    }
};

// True when the statement runs, false on any DbError; the case's transaction is left to the
// caller.
bool deletes(Transaction &tx, const QString &sql)
{
    try {
        Statement(tx.connection(), sql).exec();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

// Each case runs in a transaction of its own that is rolled back, so all
// start from the same fixture.
class TestConstraints : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Built once for the whole case class, so every case sees the same fixture keys.
    std::unique_ptr<Fixture> f;

private slots:
    void initTestCase()
    {
        db = TestDatabase::fresh();
        f = std::make_unique<Fixture>(*db);
    }

    void cleanupTestCase() { db.reset(); }

    void theEngineKeepsWhatDeletionChecksProtectAndNothingElse_data()
    {
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<bool>("refused");
        // refused is true when the engine is expected to reject the deletion.
        QTest::newRow("species of an animal") << "DELETE FROM especie WHERE Id_Especie = 1" << true;
        // Species 2 and size 3 are named only by the breed, and the engine lets them go.
        QTest::newRow("species of a breed only") << "DELETE FROM especie WHERE Id_Especie = 2" << false;
        QTest::newRow("size of an animal") << "DELETE FROM porte WHERE Id_porte = 2" << true;
        QTest::newRow("size of a breed only") << "DELETE FROM porte WHERE Id_porte = 3" << false;
        QTest::newRow("unit of a professional") << "DELETE FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 3" << true;
        QTest::newRow("unit that booked") << "DELETE FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 2" << true;
        // Deletes every professional; the fixture has only one, and it is linked to the
        // appointment.
        QTest::newRow("professional of an appointment") << "DELETE FROM profissional" << true;
        QTest::newRow("status of an appointment")
            << "DELETE FROM Atendimento_status WHERE Id_Atendimento_Status = 1" << true;
        QTest::newRow("procedure type in use")
            << "DELETE FROM tipo_Procedimento WHERE Id_Tipo_Procedimento = 12" << true;
        QTest::newRow("medicine used") << "DELETE FROM medicamento" << true;
        QTest::newRow("vaccine given") << "DELETE FROM tipo_vacina WHERE Id_tipo_vacina = 2" << true;
        QTest::newRow("occurrence type in use")
            << "DELETE FROM tipo_ocorrencia WHERE Id_Tipo_Ocorrencia = 2" << true;
        QTest::newRow("owner of animals") << "DELETE FROM proprietario" << true;
        QTest::newRow("animal with an appointment") << "DELETE FROM animal WHERE Nome = 'REX'" << true;
        // Vaccinations and occurrences stay behind a deleted animal; the
        // address window deletes an address before its link.
        QTest::newRow("animal with vaccination and occurrence") << "DELETE FROM animal WHERE Nome = 'MIA'" << false;
        // The address Mia is linked to can be deleted while the link row still refers to it.
        QTest::newRow("address still linked") << "DELETE FROM endereco" << false;
    }

    void theEngineKeepsWhatDeletionChecksProtectAndNothingElse()
    {
        QFETCH(QString, deletion);
        QFETCH(bool, refused);
        Transaction tx(*db);
        // The outcome of the deletion must match refused in both directions.
        QCOMPARE(!deletes(tx, deletion), refused);
    }

    // Each row names a pair the fixture already holds for its appointment, so the insert below
    // would make a second identical pair.
    void aWindowRefusesTheSecondRowOfAPair_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("professional") << "atendimento_profissional" << "Id_Profissional" << QVariant(1);
        QTest::newRow("procedure type") << "procedimento" << "Id_Tipo_Procedimento" << QVariant(12);
        QTest::newRow("medicine") << "medicamento_Gasto" << "Id_Medicamento" << QVariant(1);
    }

    void aWindowRefusesTheSecondRowOfAPair()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        Transaction tx(*db);
        QVERIFY_THROWS_EXCEPTION(DbError, insert(tx, table, {{"Id_Atendimento", f->appointment}, {column, value}}));
    }

    void serverKeysDefaultsAndTheCompactMicrochip()
    {
        // The fixture never set Status_Registro, so ATIVO is filled in by the database.
        QCOMPARE(Statement(db->orva(), "SELECT Status_Registro FROM proprietario").scalar().toString(),
                 QString("ATIVO"));
        Statement chip(db->orva(), "SELECT Nome FROM animal WHERE Num_Microchip_Compacto = :chip");
        QCOMPARE(chip.bind(":chip", "985112004").scalar().toString(), QString("REX"));

        // The address window writes its own key; the registration window's
        // next insert still gets a key of its own above it.
        Transaction tx(*db);
        insert(tx, "endereco", {{"Id_Endereco", f->miaAddress + 10}, {"NOM_LOGR", "DA PAZ"}});
        QCOMPARE(insert(tx, "endereco", {{"NOM_LOGR", "DA SERRA"}}).toLongLong(), f->miaAddress + 11);
        // A second link between Mia and her address is refused as well.
        QVERIFY_THROWS_EXCEPTION(DbError, insert(tx, "endereco_animal", {{"Id_Animal", f->mia},
                                                                         {"Id_Endereco", f->miaAddress}}));
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestConstraints)
#include "tst_constraints.moc"
