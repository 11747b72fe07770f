/*
 * Checks the demo data set that DemoData::load writes into a fresh test database. initTestCase
 * builds the database and loads the data once for the whole class, and every slot reads it back
 * through count or a Statement. Most checks are data-driven: a _data slot lists SQL that counts
 * rows breaking one rule, with the logical database to run it in, and the matching slot expects
 * zero. Other slots check volumes, that dated rows sit around the server's today, and that a new
 * row's key continues above the demo's keys.
 */
#include "TestDatabase.h"

#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "schema/DemoData.h"

#include <QtTest>

class TestDemoData : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Returns the single scalar of a query as int; a NULL result, such as max over no rows,
    // becomes 0 through QVariant::toInt. Queries run on the Orva connection unless another
    // LogicalDb is given.
    int count(const QString &sql, LogicalDb which = LogicalDb::Orva)
    {
        return Statement(db->connection(which), sql).scalar().toInt();
    }

private slots:
    // Runs once before all slots, unlike init, so the load is paid for only once.
    void initTestCase()
    {
        db = TestDatabase::fresh();
        DemoData::load(*db);
    }

    void cleanupTestCase() { db.reset(); }

    // Lower bounds rather than exact counts, so any demo amounts above these floors pass.
    void theTownHasItsStreetsAreasAndResults()
    {
        QVERIFY(count("SELECT count(*) FROM Logradouro", LogicalDb::Padrao) >= 200);
        // Needs at least one name row with num_sequ_logr above 1.
        QVERIFY(count("SELECT count(*) FROM logradouroNome WHERE num_sequ_logr > 1", LogicalDb::Padrao) > 0);
        QVERIFY(count("SELECT count(*) FROM LogradouroImovel", LogicalDb::Padrao) > 1000);
        QVERIFY(count("SELECT count(*) FROM cepLogradouro WHERE ind_lado_logr = 'P'", LogicalDb::Padrao) > 200);
        QVERIFY(count("SELECT count(*) FROM sa001042", LogicalDb::Tezvo) > 10);
        QVERIFY(count("SELECT count(*) FROM proprietario") >= 40);
        // More animals than owners, so some owner must have several animals.
        QVERIFY(count("SELECT count(*) FROM animal") > count("SELECT count(*) FROM proprietario"));
        QVERIFY(count("SELECT count(*) FROM histo_muda_proprietario WHERE Id_Anterior_Proprietario IS NOT NULL") > 0);
        QVERIFY(count("SELECT count(*) FROM endereco WHERE End_X IS NOT NULL") > 0);
        QVERIFY(count("SELECT count(*) FROM atendimento") > 20);
        // Exactly one Exportacao2 row per atendimento row by count, so a load that skips either
        // table for some appointment fails here.
        QCOMPARE(count("SELECT count(*) FROM Exportacao2"), count("SELECT count(*) FROM atendimento"));
    }

    // Each row is an orphan query: it counts rows whose reference finds no match, so zero means
    // every reference resolves. The logical database is stored as int and cast back in
    // everythingNamedExists; queries run in Orva reach the other database through the padrao.
    // prefix.
    void everythingNamedExists_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("orphans");
        const int orva = int(LogicalDb::Orva), padrao = int(LogicalDb::Padrao), tezvo = int(LogicalDb::Tezvo);
        // Matches on all four name columns, so an address must copy one whole name row, not only a
        // street number.
        QTest::newRow("street of every address")
            << orva << "SELECT count(*) FROM endereco e WHERE NOT EXISTS "
                       "(SELECT 1 FROM padrao.logradouroNome n WHERE n.num_logr = e.NUM_LOGR "
                       "AND n.num_sequ_logr = e.NUM_SEQU_LOGR AND n.nom_logr = e.NOM_LOGR AND n.tip_logr = e.TIP_LOGR)";
        QTest::newRow("street of every animal's current address")
            << orva << "SELECT count(*) FROM animal a JOIN endereco_animal ea ON ea.Id_Animal = a.Id_Animal "
                       "JOIN endereco e ON e.Id_Endereco = ea.Id_Endereco "
                       "WHERE NOT EXISTS (SELECT 1 FROM padrao.Logradouro l WHERE l.num_logr = e.NUM_LOGR)";
        QTest::newRow("neighbourhood crossed by the street")
            << orva << "SELECT count(*) FROM endereco e WHERE NOT EXISTS (SELECT 1 FROM padrao.BairroLogradouro b "
                       "WHERE b.NUM_LOGR = e.NUM_LOGR AND b.NUM_BAIR = e.NUM_BAIR)";
        // The area must exist and also belong to the address's own district, since the join ties
        // cod_ditr_sani to Id_Distrito.
        QTest::newRow("district and area of the neighbourhood")
            << orva << "SELECT count(*) FROM endereco e WHERE NOT EXISTS (SELECT 1 FROM padrao.areaAbrang a "
                       "JOIN distrito d ON d.Id_Distrito = a.cod_ditr_sani "
                       "WHERE a.cod_area_abrn = e.COD_AREA_ABRN AND d.Id_Distrito = e.Id_Distrito)";
        // Only addresses with coordinates are checked; the pair must equal the coordinates of a
        // LogradouroImovel row of the same street.
        QTest::newRow("coordinates of a property")
            << orva << "SELECT count(*) FROM endereco e WHERE e.End_X IS NOT NULL AND NOT EXISTS "
                       "(SELECT 1 FROM padrao.LogradouroImovel i WHERE i.Num_Logr = e.NUM_LOGR "
                       "AND i.Val_Cood_X = e.End_X AND i.Val_Cood_Y = e.End_Y)";
        QTest::newRow("address of every owner")
            << orva << "SELECT count(*) FROM proprietario p WHERE NOT EXISTS "
                       "(SELECT 1 FROM endereco e WHERE e.Id_Endereco = p.Id_Endereco)";
        // Three rules in one query: an animal counts if it lacks an address link, a group link, or
        // a history row whose previous owner and date are both NULL.
        QTest::newRow("address, group and creation history of every animal")
            << orva << "SELECT count(*) FROM animal a WHERE NOT EXISTS "
                       "(SELECT 1 FROM endereco_animal ea WHERE ea.Id_Animal = a.Id_Animal) "
                       "OR NOT EXISTS (SELECT 1 FROM grupo_animal_animal g WHERE g.Id_Animal = a.Id_Animal) "
                       "OR NOT EXISTS (SELECT 1 FROM histo_muda_proprietario h WHERE h.Id_Animal = a.Id_Animal "
                       "AND h.Id_Anterior_Proprietario IS NULL AND h.Dt_Muda_Proprietario IS NULL)";
        // Every street needs cepLogradouro rows for both ind_lado_logr values 'I' and 'P'; a
        // street missing either counts once.
        QTest::newRow("postcode of every street's stretches")
            << padrao << "SELECT count(*) FROM Logradouro l WHERE NOT EXISTS "
                         "(SELECT 1 FROM cepLogradouro c WHERE c.num_logr = l.num_logr AND c.ind_lado_logr = 'I') "
                         "OR NOT EXISTS "
                         "(SELECT 1 FROM cepLogradouro c WHERE c.num_logr = l.num_logr AND c.ind_lado_logr = 'P')";
        // Every name row needs a pesquisaLograd row with ind_bair_cord 'N' that copies its number,
        // sequence and name.
        QTest::newRow("search rows of every street name")
            << padrao << "SELECT count(*) FROM logradouroNome n WHERE NOT EXISTS (SELECT 1 FROM pesquisaLograd p "
                         "WHERE p.NUM_LOGR = n.num_logr AND p.NUM_SEQU_LOGR = n.num_sequ_logr "
                         "AND p.nom_logr = n.nom_logr AND p.ind_bair_cord = 'N')";
        QTest::newRow("bulletin of every sample")
            << tezvo << "SELECT count(*) FROM sa001042 s WHERE NOT EXISTS (SELECT 1 FROM sa001041 b "
                        "WHERE b.numinca = s.numinca AND b.numdistrito = s.numdistrito "
                        "AND b.numboletim = s.numboletim)";
    }

    void everythingNamedExists()
    {
        QFETCH(int, which);
        QFETCH(QString, orphans);
        QCOMPARE(count(orphans, LogicalDb(which)), 0);
    }

    // The rules that the scheduling and registration windows keep.
    void theRulesOfTheWindowsHold_data()
    {
        QTest::addColumn<QString>("breaches");
        // Each row counts breaches of one rule, and theRulesOfTheWindowsHold expects zero for
        // each.
        QTest::newRow("a dog slot offers general or large-female vacancies")
            << "SELECT count(*) FROM Mapa_disponibilidade_agenda WHERE Id_Especie = 1 "
               "AND Qt_vaga_disponivel_geral > 0 AND Qt_vaga_disp_f_grande_porte > 0";
        QTest::newRow("no large females among cats")
            << "SELECT count(*) FROM Mapa_disponibilidade_agenda WHERE Id_Especie = 2 "
               "AND Qt_vaga_disp_f_grande_porte > 0";
        // Used vacancies may not exceed offered ones, checked for the general and the large-female
        // counters separately.
        QTest::newRow("used within offered")
            << "SELECT count(*) FROM Mapa_disponibilidade_agenda WHERE Qt_vaga_usada_geral > Qt_vaga_disponivel_geral "
               "OR Qt_vaga_usada_f_grande_porte > Qt_vaga_disp_f_grande_porte";
        // NOT LIKE '% %' counts names with no space at all.
        QTest::newRow("an owner's name has a blank") << "SELECT count(*) FROM proprietario WHERE Nome NOT LIKE '% %'";
        // Counts repeated addresses, not rows: the derived table holds one row per duplicated
        // e-mail, and NULLs are excluded, so any number of owners without e-mail pass.
        QTest::newRow("e-mails unique among owners")
            << "SELECT count(*) FROM (SELECT Email_Proprietario FROM proprietario WHERE Email_Proprietario IS NOT NULL "
               "GROUP BY Email_Proprietario HAVING count(*) > 1) repeated";
        // Each CASE gives 1 when its column is not 1, so the sum is how many of the three columns
        // state something, and exactly one must. Example: Id_tipo_vacina 4 with the other two at 1
        // sums to 1 and passes; all three at 1 sums to 0 and counts as a breach.
        QTest::newRow("a vaccination states one thing")
            << "SELECT count(*) FROM vacina WHERE (CASE WHEN Id_tipo_vacina = 1 THEN 0 ELSE 1 END) "
               "+ (CASE WHEN Id_tipo_motivo_nao_vacina = 1 THEN 0 ELSE 1 END) "
               "+ (CASE WHEN Id_tipo_vacina_ocorrencia = 1 THEN 0 ELSE 1 END) <> 1";
        // The last history row is the one with the highest Id_Histo_Muda_Proprietario, so key
        // order, not date order, decides which owner the animal must have.
        QTest::newRow("the animal's owner is its last history row's")
            << "SELECT count(*) FROM animal a JOIN histo_muda_proprietario h ON h.Id_Animal = a.Id_Animal "
               "WHERE h.Id_Histo_Muda_Proprietario = (SELECT max(x.Id_Histo_Muda_Proprietario) "
               "FROM histo_muda_proprietario x WHERE x.Id_Animal = a.Id_Animal) "
               "AND h.Id_Proprietario <> a.Id_Proprietario";
        QTest::newRow("the appointment's owner is the animal's")
            << "SELECT count(*) FROM atendimento t JOIN animal a ON a.Id_Animal = t.Id_Animal "
               "WHERE a.Id_Proprietario <> t.Id_Proprietario";
        // The join through procedimento can count one appointment once per matching procedure; any
        // count above zero fails either way.
        QTest::newRow("a realised sterilisation leaves its animal sterilised")
            << "SELECT count(*) FROM atendimento t JOIN procedimento p ON p.Id_Atendimento = t.Id_Atendimento "
               "JOIN animal a ON a.Id_Animal = t.Id_Animal "
               "WHERE p.Id_Tipo_Procedimento = 12 AND t.Id_Atendimento_Status = 3 AND a.Esterilizado <> 'SIM'";
    }

    void theRulesOfTheWindowsHold()
    {
        QFETCH(QString, breaches);
        QCOMPARE(count(breaches), 0);
    }

    // Today comes from ServerClock::now on the Orva connection, the same source
    // nothingElseHappensAfterToday uses, so both slots agree on the date.
    void theAgendaSurroundsToday()
    {
        const QDate today = ServerClock::now(db->orva()).date();
        Statement range(db->orva(), "SELECT count(*) FROM atendimento WHERE Data_Hora_Atendimento < :from "
                                    "OR Data_Hora_Atendimento >= :to");
        // Every appointment must lie from :from up to but not including :to. Example: with today
        // 10 March, :from is 22 February and :to is 29 March.
        QCOMPARE(range.bind(":from", today.addDays(-16)).bind(":to", today.addDays(19)).scalar().toInt(), 0);
        Statement past(db->orva(), "SELECT count(*) FROM atendimento WHERE Data_Hora_Atendimento < :today");
        QVERIFY(past.bind(":today", today).scalar().toInt() > 0);
        Statement future(db->orva(), "SELECT count(*) FROM Mapa_disponibilidade_agenda "
                                     "WHERE Data_hora_disponibilidade > :today");
        QVERIFY(future.bind(":today", today).scalar().toInt() > 0);
    }

    // Each row counts events dated tomorrow or later, so a nonzero count means a demo event lies
    // in the future. The sa001042 row runs in Tezvo while tomorrow still comes from Orva's clock.
    void nothingElseHappensAfterToday_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("later");
        const int orva = int(LogicalDb::Orva);
        QTest::newRow("registration") << orva << "SELECT count(*) FROM animal WHERE Inserido_Em >= :tomorrow";
        QTest::newRow("move") << orva << "SELECT count(*) FROM endereco WHERE data_inicial_end >= :tomorrow";
        QTest::newRow("transfer")
            << orva << "SELECT count(*) FROM histo_muda_proprietario WHERE Dt_Muda_Proprietario >= :tomorrow";
        QTest::newRow("vaccination") << orva << "SELECT count(*) FROM vacina WHERE Data_atividade >= :tomorrow";
        QTest::newRow("occurrence") << orva << "SELECT count(*) FROM ocorrencia WHERE Dt_Ocorrencia >= :tomorrow";
        QTest::newRow("booking") << orva << "SELECT count(*) FROM atendimento WHERE Inserido_Em >= :tomorrow";
        QTest::newRow("leishmaniasis result")
            << int(LogicalDb::Tezvo) << "SELECT count(*) FROM sa001042 WHERE dtconfamostra >= :tomorrow";
    }

    void nothingElseHappensAfterToday()
    {
        QFETCH(int, which);
        QFETCH(QString, later);
        Statement q(db->connection(LogicalDb(which)), later);
        // Tomorrow rather than today, so events later on the current day still pass.
        QCOMPARE(q.bind(":tomorrow", ServerClock::now(db->orva()).date().addDays(1)).scalar().toInt(), 0);
    }

    // Declared last, and QtTest runs slots in declaration order, so this insert comes after every
    // read-only check above.
    void newRowsTakeServerKeysAboveTheDemo()
    {
        // Demo's highest owner key; the inserted row must get exactly the next one, e.g. 58 after
        // a highest of 57, so RowWriter::insert may neither reuse nor skip keys.
        const int highest = count("SELECT max(Id_Proprietario) FROM proprietario");
        Transaction tx(*db);
        // Only Nome is supplied; the key is taken from what RowWriter::insert returns.
        const QVariant key = RowWriter::insert(tx, tableDefinition("proprietario"), {{"Nome", "NOVO TUTOR"}});
        QCOMPARE(key.toInt(), highest + 1);
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demo_data.moc"
