/*
 * Seeds each test's database with a small registry of districts, owners, animals, addresses and
 * group entries, then checks the advanced animal search at two levels. At the query level,
 * AdvancedSearchQuery::build turns each filled criterion into a statement whose rows, read through
 * a PagedListModel, must be exactly the expected animal ids. Malformed numeric criteria must throw
 * InvalidCriterion, and indexed criteria must name their index in the engine's plan. At the window
 * level, TfrmPesquisaAvancado's search, title sorting, export, jump to the owner registration and
 * close button are driven through its public calls. init builds a fresh database, message recorder
 * and window for every test, and cleanup releases them in reverse.
 */
#include "DbfReadBack.h"
#include "OgrReadBack.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "export/AdvancedSearchQuery.h"
#include "export/TfrmPesquisaAvancado.h"
#include "registry/AnimalTab.h"
#include "registry/TfrmPropAnimal.h"
#include "data/RecordSet.h"
#include "shell/FunctionCatalogue.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ProcessEnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Criteria = std::function<void(AdvancedSearchCriteria &)>;
using Ids = QList<qint64>;

// Binds the values by position to the placeholders :p0, :p1 and so on, so {1, "DS1 CENTRO"} sets
// :p0 to 1 and :p1 to the name; an empty list binds nothing and runs the SQL as written.
void run(Transaction &tx, const QString &sql, const QVariantList &values)
{
    Statement statement(tx.connection(), sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(QStringLiteral(":p%1").arg(i), values[i]);
    statement.exec();
}

// Midnight of the given day as the dialect's wall-clock value, so birth and group-entry dates
// compare by whole days.
QDateTime day(int year, int month, int dayOfMonth)
{
    return Dialect::wallClock(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// Owners 1, 2, 4 and 5 are active, 3 is not. Animal 10 moved from address
// 100 to 101 and from group 1 to 2; 14 belongs to the inactive owner and 17
// to nobody, so neither is ever found.
void writeRegistry(TdtmPrincipal &db)
{
    // Every insert shares this transaction, so nothing is written until the commit at the end.
    Transaction tx(db);
    // Districts 1 and 12 both exist so a search for district 1 shows that it does not also match
    // 12.
    for (const QVariantList &d : {QVariantList{1, "DS1 CENTRO"}, QVariantList{12, "DS12 DOZE"}})
        run(tx, "insert into distrito (Id_Distrito, Nome) values (:p0, :p1)", d);
    run(tx, "insert into raca (Id_Raca, Nome) values (1, 'SRD')", {});
    // Owner 2's apostrophe tests quoting; owners 4 and 5 differ only by '_' against 'X', so an
    // unescaped LIKE wildcard would match both.
    const QList<QVariantList> owners{
        {1, "SILVA ANA", "12345678909", "MG123", "FÍSICA", "ATIVO"},
        {2, "D'ÁVILA JOSÉ", "11222333000181", "", "JURÍDICA", "ATIVO"},
        {3, "SILVEIRA INATIVO", "", "", "FÍSICA", "INATIVO"},
        {4, "100_DONO", "", "", "FÍSICA", "ATIVO"},
        {5, "100XDONO", "", "", "FÍSICA", "ATIVO"},
    };
    for (const QVariantList &o : owners)
        run(tx, "insert into proprietario (Id_Proprietario, Nome, Num_CPF_CNPJ, Num_CI, Tipo_Pessoa, "
                "Status_Registro) values (:p0, :p1, :p2, :p3, :p4, :p5)", o);
    // A null QVariant is stored as NULL. Animal 13's null microchip and 12's empty one are both
    // counted as "not microchipped".
    const QVariant none;
    // Id, owner, name, species, breed, coat, size, group, sex, sterilised, microchip, colour, marks, pedigree, born
    const QList<QVariantList> animals{
        {10, 1, "REX", 1, 1, 1, 3, 2, "M", "SIM", "0012345", "PRETO", "MANCHA BRANCA", "PED1", day(2020, 5, 10)},
        {11, 1, "MIMI", 2, none, 2, 1, 1, "F", "NAO", "1 2 3 4 5", "CINZA", "", "", day(2021, 1, 1)},
        {12, 2, "TOTO", 1, none, 3, 2, 1, "M", "NAO", "", "BRANCO", "", "", none},
        {13, 2, "BIDU", 2, none, none, none, none, "M", "NAO", none, "", "", "", day(2019, 2, 3)},
        {14, 3, "FANTASMA", 1, none, none, none, none, "M", "SIM", "0012345", "PRETO", "", "", none},
        {15, 4, "PERCENT", 1, none, none, none, none, "M", "NAO", none, "", "", "", none},
        {16, 5, "XIS", 1, none, none, none, none, "M", "NAO", none, "", "", "", none},
        {17, none, "SEM DONO", 1, none, none, none, none, "M", "SIM", "0012345", "", "", "", none},
    };
    for (const QVariantList &a : animals)
        run(tx, "insert into animal (Id_Animal, Id_Proprietario, Nome, Id_Especie, Id_Raca, Id_Pelo, Id_Porte, "
                "Id_Grupo_Animal, Sexo, Esterilizado, Num_Microchip, Cor, Sinais, Num_Pedigree, Data_Nascimento) "
                "values (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14)", a);
    // Address 100 is in district 12, area 5 and neighbourhood 7; 101 is in district 1, area 6 and
    // neighbourhood 8.
    const QList<QVariantList> addresses{{100, 12, 5, 7, "RUA DAS FLORES", 120, "APTO 3"},
                                        {101, 1, 6, 8, "AVENIDA BRASIL", 50, "CASA"}};
    for (const QVariantList &e : addresses)
        run(tx, "insert into endereco (Id_Endereco, Id_Distrito, COD_AREA_ABRN, NUM_BAIR, NOM_LOGR, NUM_IMOV_LOGR, "
                "DES_CMPL_ENDR) values (:p0, :p1, :p2, :p3, :p4, :p5, :p6)", e);
    // Animal 10 is linked to both addresses, and the expected results treat only 101 as its
    // current one: searching area 5 or "RUA DAS" finds animal 11 alone.
    for (const QVariantList &link : {QVariantList{10, 100}, QVariantList{10, 101}, QVariantList{11, 100}})
        run(tx, "insert into endereco_animal (Id_Animal, Id_Endereco) values (:p0, :p1)", link);
    // Animal 10 has two group entries; the window's grid shows the 2023 entry date.
    for (const QVariantList &m : {QVariantList{1, 1, 10, day(2022, 1, 1)}, QVariantList{2, 2, 10, day(2023, 6, 1)}})
        run(tx, "insert into grupo_animal_animal (Id_Grupo_Animal_Animal, Id_Grupo_Animal, Id_Animal, "
                "Dt_Entrada_Grupo) values (:p0, :p1, :p2, :p3)", m);
    tx.commit();
}

// Every row of a search, read a page of two at a time.
Ids animalsFound(const Connection &connection, const PagedListModel::Query &query, int sortColumn,
                 qint64 *total = nullptr)
{
    // With a page size of two, the six-row search takes three fetches, so results that span page
    // boundaries are checked.
    PagedListModel rows(connection, AdvancedSearchQuery::gridColumns());
    rows.setPageSize(2);
    rows.open(query, sortColumn);
    while (rows.canFetchMore())
        rows.fetchMore();
    // The caller compares this total with the fetched ids, so the count statement must agree with
    // the rows.
    if (total)
        *total = rows.totalCount();
    Ids ids;
    for (int row = 0; row < rows.rowCount(); ++row)
        ids << rows.value(row, "Id_Animal").toLongLong();
    return ids;
}

// A statement with its bound values written in as literals (the server's
// EXPLAIN takes no parameters); the longest placeholders first, so :v1 does
// not eat the start of :v10.
QString withLiterals(QSqlDriver *driver, QString sql, QList<std::pair<QString, QVariant>> bound,
                     const Dialect &dialect)
{
    std::sort(bound.begin(), bound.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[placeholder, value] : bound) {
        // The value goes through the dialect's stored form, and the driver then writes it as a
        // literal of that type; Qt's string formatting doubles apostrophes, so "D'ÁVILA" stays
        // valid SQL.
        const QVariant stored = dialect.toStored(nullptr, value);
        QSqlField field(QString(), stored.metaType());
        field.setValue(stored);
        sql.replace(placeholder, driver->formatValue(field));
    }
    return sql;
}

// The engine's plan of a statement, one line per step.
QString planOf(TdtmPrincipal &db, const QString &sql, const QList<std::pair<QString, QVariant>> &bound)
{
    QSqlDatabase connection = db.orva().database();
    QStringList lines;
    // On PostgreSQL the values are inlined, fresh statistics are gathered and sequential scans are
    // switched off, so the planner picks an index wherever one applies even on these tiny tables.
    if (TestDatabase::engine() == Engine::Postgres) {
        QSqlQuery off(connection);
        off.exec("ANALYZE");  // as the server's autovacuum keeps a real registry
        off.exec("SET enable_seqscan = off");
        QSqlQuery explain(connection);
        // An error's text is returned in place of a plan, so the caller's index check fails and
        // prints it.
        if (!explain.exec("EXPLAIN " + withLiterals(connection.driver(), sql, bound, db.dialect())))
            return explain.lastError().text();
        while (explain.next())
            lines << explain.value(0).toString();
        off.exec("RESET enable_seqscan");
    } else {
        QSqlQuery explain(connection);
        explain.prepare("EXPLAIN QUERY PLAN " + sql);
        for (const auto &[placeholder, value] : bound)
            explain.bindValue(placeholder, db.dialect().toStored(nullptr, value));
        if (!explain.exec())
            return explain.lastError().text();
        while (explain.next())
            lines << explain.value(3).toString();
    }
    return lines.join('\n');
}

} // namespace

// Qt Test runs every private slot as a test, calling init before each one and cleanup after each
// one; the _data slots supply the rows for the slot of the same name.
class TstAdvancedSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCriterionFindsItsAnimals_data();
    void eachCriterionFindsItsAnimals();
    void criterionThatIsNotAWholeNumberBuildsNoStatement_data();
    void criterionThatIsNotAWholeNumberBuildsNoStatement();
    void indexedCriteriaUseTheirIndex_data();
    void indexedCriteriaUseTheirIndex();

    void searchShowsCountAndPanels();
    void badInputShowsTheSearchFailure();
    void reSortsByEveryColumnThroughAllPages();
    void exportsTheResultInTheGridOrder();
    void exportOfNothingAsksFirst();
    void goesToTheOwnersRegistration();
    void sairClosesItsOwnWindowOnly();

private:
    // The recorder and window are built on this database; cleanup resets the window first and the
    // database last.
    std::unique_ptr<TdtmPrincipal> m_db;
    std::unique_ptr<Messages::Recorder> m_messages;
    std::unique_ptr<TfrmPesquisaAvancado> m_window;
};

void TstAdvancedSearch::init()
{
    // Each test gets its own database from TestDatabase::fresh, so tests do not share rows.
    m_db = TestDatabase::fresh();
    writeRegistry(*m_db);
    // The recorder captures the messages the window shows, and can answer confirmations, so no
    // dialog blocks a test.
    m_messages = std::make_unique<Messages::Recorder>();
    m_window = std::make_unique<TfrmPesquisaAvancado>(*m_db);
    // A six-row result fills three pages, so window tests must call fetchMore before counting
    // every row.
    m_window->rows()->setPageSize(2);
}

void TstAdvancedSearch::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_db.reset();
}

// Expected ids are listed in owner-code order, the sort used by the matching test, with owner 1's
// animals first.
void TstAdvancedSearch::eachCriterionFindsItsAnimals_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<Ids>("found");
    const auto row = [](const char *name, Criteria criteria, Ids found) {
        QTest::newRow(name) << criteria << found;
    };
    // Animal 14 (inactive owner 3) and 17 (no owner) are absent even with no criteria.
    row("nothing filled: every animal of an active owner", [](auto &) {}, {10, 11, 12, 13, 15, 16});
    row("sterilised", [](auto &c) { c.sterilised = "SIM"; }, {10});
    // The list text's leading number is the id matched; "12 - DOZE" finds animal 11 at address 100
    // in district 12.
    row("district, its whole number", [](auto &c) { c.district = "12 - DOZE"; }, {11});
    row("district 1 is not 12", [](auto &c) { c.district = "1 - CENTRO"; }, {10});
    row("area", [](auto &c) { c.area = "5 - AREA"; }, {11});
    // The leading blank in " 8 - BAIRRO" is accepted, as are the blanks around " 50 " below.
    row("neighbourhood", [](auto &c) { c.neighbourhood = " 8 - BAIRRO"; }, {10});
    row("street of the current address only", [](auto &c) { c.street = "RUA DAS"; }, {11});
    row("house number", [](auto &c) { c.houseNumber = " 50 "; }, {10});
    row("complement contains", [](auto &c) { c.complement = "PTO"; }, {11});
    row("animal code", [](auto &c) { c.animalCode = "11"; }, {11});
    row("animal name starts", [](auto &c) { c.animalName = "RE"; }, {10});
    row("group of the animal", [](auto &c) { c.group = "2 - COMUNITÁRIO"; }, {10});
    row("species", [](auto &c) { c.species = "2 - FELINA"; }, {11, 13});
    row("breed", [](auto &c) { c.breed = "1 - SRD"; }, {10});
    row("size", [](auto &c) { c.size = "2 - MÉDIO"; }, {12});
    row("coat", [](auto &c) { c.coat = "2 - MÉDIO"; }, {11});
    row("colour starts", [](auto &c) { c.colour = "BRANC"; }, {12});
    row("sex", [](auto &c) { c.sex = "F"; }, {11});
    row("pedigree", [](auto &c) { c.pedigree = "PED1"; }, {10});
    // The blanks go on both sides: "12 34" becomes 1234, found in "0012345" and in "1 2 3 4 5"
    // read as 12345.
    row("microchip, blanks ignored on both sides", [](auto &c) { c.microchip = "12 34"; }, {10, 11});
    row("marks contain", [](auto &c) { c.marks = "BRANCA"; }, {10});
    row("owner code", [](auto &c) { c.ownerCode = "2"; }, {12, 13});
    row("owner name starts, inactive owner left out", [](auto &c) { c.ownerName = "SILV"; }, {10, 11});
    row("owner name with an apostrophe", [](auto &c) { c.ownerName = "D'ÁVILA"; }, {12, 13});
    // The typed '_' matches only itself, so 100XDONO is not found.
    row("typed _ matches itself", [](auto &c) { c.ownerName = "100_"; }, {15});
    row("person type", [](auto &c) { c.personType = "JURÍDICA"; }, {12, 13});
    // The punctuation is dropped, so "123.456.789-09" becomes 12345678909 and matches owner 1.
    row("tax number as typed with its punctuation", [](auto &c) { c.taxNumber = "123.456.789-09"; }, {10, 11});
    // Stripping leaves nothing to match, and the search still finds no one rather than every
    // animal.
    row("tax number of punctuation only: nobody", [](auto &c) { c.taxNumber = " ./- "; }, {});
    row("identity card", [](auto &c) { c.identityCard = "MG123"; }, {10, 11});
    row("microchipped SIM", [](auto &c) { c.microchipped = "SIM"; }, {10, 11});
    // Animal 12 has an empty microchip and 13, 15 and 16 have NULL; both count as NAO.
    row("microchipped NAO: empty or null", [](auto &c) { c.microchipped = "NAO"; }, {12, 13, 15, 16});
    // Each date row clears ignoreBirthDates, otherwise the dates are not applied. Animals 10 and
    // 11 were born exactly on the two bounds.
    row("born between, both days included", [](auto &c) {
        c.ignoreBirthDates = false;
        c.bornFrom = QDate(2020, 5, 10);
        c.bornTo = QDate(2021, 1, 1);
    }, {10, 11});
    // 2019-02-04 is the day after animal 13 was born, so only 10 remains.
    row("born between, the day after left out", [](auto &c) {
        c.ignoreBirthDates = false;
        c.bornFrom = QDate(2019, 2, 4);
        c.bornTo = QDate(2020, 12, 31);
    }, {10});
    // The criteria combine: SILVA gives 10 and 11, the canine species drops the feline 11, and
    // microchip 0012 keeps 10.
    row("criteria together", [](auto &c) {
        c.ownerName = "SILVA";
        c.species = "1 - CANINA";
        c.microchip = "0012";
    }, {10});
}

void TstAdvancedSearch::eachCriterionFindsItsAnimals()
{
    QFETCH(Criteria, criteria);
    QFETCH(Ids, found);
    AdvancedSearchCriteria c;
    criteria(c);
    // Starting at -1 means an unset total fails the comparison below.
    qint64 total = -1;
    QCOMPARE(animalsFound(m_db->orva(), AdvancedSearchQuery::build(m_db->dialect(), c),
                          AdvancedSearchQuery::ownerCodeColumn(), &total),
             found);
    QCOMPARE(total, found.size());
}

// Each row puts text where a whole number is expected, in a code field or before a list's dash,
// and build must throw instead of returning a statement.
void TstAdvancedSearch::criterionThatIsNotAWholeNumberBuildsNoStatement_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::newRow("letter in the animal code") << Criteria([](auto &c) { c.animalCode = "1O"; });
    QTest::newRow("owner code with a fraction") << Criteria([](auto &c) { c.ownerCode = "2.5"; });
    QTest::newRow("house number in words") << Criteria([](auto &c) { c.houseNumber = "DEZ"; });
    QTest::newRow("list text without a dash") << Criteria([](auto &c) { c.species = "FELINA"; });
    QTest::newRow("list text without a number") << Criteria([](auto &c) { c.district = " - CENTRO"; });
}

void TstAdvancedSearch::criterionThatIsNotAWholeNumberBuildsNoStatement()
{
    QFETCH(Criteria, criteria);
    AdvancedSearchCriteria c;
    criteria(c);
    QVERIFY_THROWS_EXCEPTION(InvalidCriterion, AdvancedSearchQuery::build(m_db->dialect(), c));
}

// SQLite reports a primary-key lookup as "USING INTEGER PRIMARY KEY", while PostgreSQL names the
// pk_animal index.
void TstAdvancedSearch::indexedCriteriaUseTheirIndex_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QString>("sqliteIndex");
    QTest::addColumn<QString>("postgresIndex");
    const auto row = [](const char *name, Criteria criteria, const char *sqlite, const char *postgres) {
        QTest::newRow(name) << criteria << QString(sqlite) << QString(postgres);
    };
    row("animal code", [](auto &c) { c.animalCode = "11"; }, "USING INTEGER PRIMARY KEY", "pk_animal");
    row("animal name", [](auto &c) { c.animalName = "RE"; }, "ix_animal_nome", "ix_animal_nome");
    row("colour", [](auto &c) { c.colour = "PRE"; }, "ix_animal_cor", "ix_animal_cor");
    row("pedigree", [](auto &c) { c.pedigree = "PED1"; }, "ix_animal_num_pedigree", "ix_animal_num_pedigree");
    row("species", [](auto &c) { c.species = "2 - FELINA"; }, "ix_animal_id_especie", "ix_animal_id_especie");
    row("born between", [](auto &c) {
        c.ignoreBirthDates = false;
        c.bornFrom = QDate(2020, 1, 1);
        c.bornTo = QDate(2020, 12, 31);
    }, "ix_animal_data_nascimento", "ix_animal_data_nascimento");
    row("owner code", [](auto &c) { c.ownerCode = "2"; }, "ix_animal_id_proprietario", "ix_animal_id_proprietario");
    row("owner name", [](auto &c) { c.ownerName = "SILV"; }, "ix_proprietario_nome", "ix_proprietario_nome");
    row("tax number", [](auto &c) { c.taxNumber = "12345678909"; }, "ix_proprietario_num_cpf_cnpj",
        "ix_proprietario_num_cpf_cnpj");
    row("identity card", [](auto &c) { c.identityCard = "MG123"; }, "ix_proprietario_num_ci",
        "ix_proprietario_num_ci");
    row("street", [](auto &c) { c.street = "RUA"; }, "ix_endereco_nom_logr", "ix_endereco_nom_logr");
    row("district", [](auto &c) { c.district = "12 - DOZE"; }, "ix_endereco_id_distrito",
        "ix_endereco_id_distrito");
}

void TstAdvancedSearch::indexedCriteriaUseTheirIndex()
{
    QFETCH(Criteria, criteria);
    QFETCH(QString, sqliteIndex);
    QFETCH(QString, postgresIndex);
    AdvancedSearchCriteria c;
    criteria(c);
    PagedListModel rows(m_db->orva(), AdvancedSearchQuery::gridColumns());
    rows.open(AdvancedSearchQuery::build(m_db->dialect(), c), AdvancedSearchQuery::ownerCodeColumn());
    const QString index = TestDatabase::engine() == Engine::Postgres ? postgresIndex : sqliteIndex;
    // Every statement the model runs when opening must use the index; the names are matched
    // without regard to case.
    for (const QString &sql : rows.openingStatements()) {
        const QString plan = planOf(*m_db, sql, rows.query().bound);
        if (!plan.contains(index, Qt::CaseInsensitive))
            QFAIL(qPrintable(QStringLiteral("%1 not in the plan of\n%2\n%3").arg(index, sql, plan)));
    }
}

void TstAdvancedSearch::searchShowsCountAndPanels()
{
    m_window->show();
    // The species list has two entries, and the district list's second item is built from id 12.
    QCOMPARE(m_window->fields().species->count(), 2);
    QCOMPARE(m_window->fields().district->itemText(1), QStringLiteral("12 - DOZE"));
    // The date edits stay disabled while ignoreBirthDates is checked, and are enabled as soon as
    // it is cleared.
    QVERIFY(!m_window->fields().bornFrom->isEnabled());
    m_window->fields().ignoreBirthDates->setChecked(false);
    QVERIFY(m_window->fields().bornFrom->isEnabled() && m_window->fields().bornTo->isEnabled());
    m_window->fields().ignoreBirthDates->setChecked(true);

    // "SI" with the canine species finds only REX: SILVEIRA is inactive, and MIMI is feline.
    m_window->fields().ownerName->setText("SI");
    m_window->fields().species->setCurrentIndex(m_window->fields().species->findText("1 - CANINA"));
    m_window->search();
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(m_window->countPanel(), QStringLiteral("Total de registro: 1"));
    QCOMPARE(m_window->messagePanel(), QStringLiteral("Operação concluída."));
    QCOMPARE(m_window->rows()->rowCount(), 1);
    // One row shows the owner, the latest group entry and the current address with its district
    // name.
    QCOMPARE(m_window->rows()->value(0, "nome_Prop").toString(), QStringLiteral("SILVA ANA"));
    QCOMPARE(m_window->rows()->value(0, "Dt_Entrada_Grupo").toString().left(10), QStringLiteral("2023-06-01"));
    QCOMPARE(m_window->rows()->value(0, "NOM_LOGR").toString(), QStringLiteral("AVENIDA BRASIL"));
    QCOMPARE(m_window->rows()->value(0, "nome_distrito").toString(), QStringLiteral("DS1 CENTRO"));

    // No owner starts with NINGUEM, so a warning is shown and the count panel reads zero.
    m_window->fields().ownerName->setText("NINGUEM");
    m_window->search();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Warning);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Registro não encontrado!"));
    QCOMPARE(m_window->countPanel(), QStringLiteral("Total de registro: 0"));
}

void TstAdvancedSearch::badInputShowsTheSearchFailure()
{
    m_window->show();
    m_window->search();
    // The unfiltered search loads only the first page of two rows.
    QCOMPARE(m_window->rows()->rowCount(), 2);
    // "1A" is not a whole number, so the search fails with an error message, closes the model and
    // clears the count panel.
    m_window->fields().animalCode->setText("1A");
    m_window->search();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("Erro ao tentar pesquisar, entre em contato com o administrador do sistema."));
    QVERIFY(!m_window->rows()->isOpen());
    QCOMPARE(m_window->rows()->rowCount(), 0);
    QCOMPARE(m_window->countPanel(), QString());
    // The previous result is gone, so a click on a title sorts nothing.
    m_window->sortByTitle(0);
    QVERIFY(!m_window->rows()->isOpen());
}

void TstAdvancedSearch::reSortsByEveryColumnThroughAllPages()
{
    // Sorting is ignored while no search is open.
    m_window->sortByTitle(4);  // before any search: nothing
    QVERIFY(!m_window->rows()->isOpen());
    m_window->search();
    const QList<PagedListModel::Column> columns = AdvancedSearchQuery::gridColumns();
    for (int column = 0; column < columns.size(); ++column)  // no title clicked yet: none highlighted
        QVERIFY(!m_window->rows()->headerData(column, Qt::Horizontal, Qt::BackgroundRole).isValid());
    // After each title click all pages are fetched, and the model must report that column as
    // sorted with all six rows.
    for (int column = 0; column < columns.size(); ++column) {
        m_window->sortByTitle(column);
        while (m_window->rows()->canFetchMore())
            m_window->rows()->fetchMore();
        QCOMPARE(m_window->rows()->sortedColumn(), column);
        QCOMPARE(m_window->rows()->rowCount(), 6);
    }
    m_window->sortByTitle(4);  // "Proprietário"
    while (m_window->rows()->canFetchMore())
        m_window->rows()->fetchMore();
    QStringList owners;
    for (int row = 0; row < m_window->rows()->rowCount(); ++row)
        owners << m_window->rows()->value(row, "nome_Prop").toString();
    // Owner names sort with "100XDONO" before "100_DONO", since 'X' comes before '_' in ASCII.
    QCOMPARE(owners, (QStringList{"100XDONO", "100_DONO", "D'ÁVILA JOSÉ", "D'ÁVILA JOSÉ", "SILVA ANA", "SILVA ANA"}));
    // The clicked title is painted with ToolTipBase and the other titles with Window.
    QCOMPARE(m_window->rows()->headerData(4, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(),
             QPalette().brush(QPalette::ToolTipBase));
    QCOMPARE(m_window->rows()->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(),
             QPalette().brush(QPalette::Window));
    m_window->search();  // a new search forgets the click
    QVERIFY(!m_window->rows()->headerData(4, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QVERIFY(m_messages->shown().isEmpty());
}

void TstAdvancedSearch::exportsTheResultInTheGridOrder()
{
    QTemporaryDir dir;
    m_window->search();
    // Column 2 holds the animal's name, so the exported records must be in name order.
    m_window->sortByTitle(2);  // "Animal"
    // The chooser returns a path with no extension, and the export writes saida.dbf.
    m_window->setFileChooser([&dir] { return dir.filePath("saida"); });
    m_window->exportResult();
    QVERIFY(m_messages->shown().isEmpty());
    // Exporting leaves the grid on the same model.
    QCOMPARE(m_window->grid()->model(), m_window->rows());

    const DbfReadBack table = DbfReadBack::of(dir.filePath("saida.dbf"));
    QVERIFY(table.ok);
    // 49 fields; dBase names are limited to ten characters, so the second owner-id column becomes
    // ID_PROPRI1 and the second species-id column ID_ESPECI1.
    QCOMPARE(table.fields.size(), 49);
    const QStringList names = table.fieldNames();
    QCOMPARE(names.mid(0, 3), (QStringList{"ID_ANIMAL", "ID_PROPRIE", "ID_ESPECIE"}));
    QCOMPARE(names[17], QStringLiteral("ID_PROPRI1"));
    QCOMPARE(names[26], QStringLiteral("ID_ESPECI1"));
    QCOMPARE(table.records.size(), 6);
    QStringList animals;
    for (const DbfReadBack::Record &record : table.records)
        animals << record["NOME_ANIMA"].toString().trimmed();
    QCOMPARE(animals, (QStringList{"BIDU", "MIMI", "PERCENT", "REX", "TOTO", "XIS"}));
    const DbfReadBack::Record &bidu = table.records[0];
    QCOMPARE(bidu["NOME_PROP"].toString().trimmed(), QStringLiteral("D'ÁVILA JOSÉ"));
    QCOMPARE(bidu["DATA_NASCI"].toString(), QStringLiteral("2019-02-03 00:00:00"));
    // BIDU has no address, so its address id is written as null.
    QVERIFY(bidu["ID_ENDEREC"].isNull());
    QCOMPARE(table.records[1]["NOM_LOGR"].toString().trimmed(), QStringLiteral("RUA DAS FLORES"));

    // A second reader of the same file must agree on the field names, the record count and the
    // values.
    const OgrReadBack ogr = OgrReadBack::of(dir.filePath("saida.dbf"));
    QCOMPARE(ogr.fieldNames(), names);
    QCOMPARE(ogr.featureCount, qint64(6));
    QCOMPARE(ogr.records[0]["NOME_PROP"], QStringLiteral("D'ÁVILA JOSÉ"));
    QCOMPARE(ogr.records[0]["DATA_NASCI"], QStringLiteral("2019-02-03 00:00:00"));
}

void TstAdvancedSearch::exportOfNothingAsksFirst()
{
    QTemporaryDir dir;
    m_window->setFileChooser([&dir] { return dir.filePath("vazio.txt"); });
    // With nothing searched, export asks first; answering no writes no file.
    m_messages->answerNext(false);
    m_window->exportResult();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Confirmation);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Não há registro para ser exportado.\rDeseja continuar a operação? "));
    QVERIFY(QDir(dir.path()).isEmpty());

    m_messages->answerNext(true);
    // Answering yes writes a table with all 49 fields and no records, with .dbf added even after
    // ".txt".
    m_window->exportResult();
    const DbfReadBack table = DbfReadBack::of(dir.filePath("vazio.txt.dbf"));
    QVERIFY(table.ok);
    QCOMPARE(table.fields.size(), 49);
    QVERIFY(table.records.isEmpty());

    m_window->search();
    m_messages->clear();
    // The folder "falta" does not exist, so writing fails and the error names the chosen path with
    // the platform's separators.
    m_window->setFileChooser([&dir] { return dir.filePath("falta/saida"); });
    m_window->exportResult();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Erro ao exportar dados para %1/saida.\rEntre em contato com o "
                                                    "administrador do sistema.")
                                         .arg(QDir::toNativeSeparators(dir.filePath("falta"))));
}

void TstAdvancedSearch::goesToTheOwnersRegistration()
{
    TdtmPrincipal &module = *m_db;
    // The registration window is registered under "006", which goToRegistration opens inside the
    // same MDI area.
    FunctionLauncher::registerWindow("006", [&module] { return new TfrmPropAnimal(module); });
    QMdiArea workspace;
    workspace.resize(1400, 900);
    workspace.show();
    auto *window = new TfrmPesquisaAvancado(module);
    workspace.addSubWindow(window)->show();
    window->fields().ownerName->setText("D'ÁVILA");
    window->search();
    // The test expects row 1 to hold BIDU, animal 13 of owner 2, so the registration must open on
    // that owner and that animal.
    window->grid()->setCurrentIndex(window->rows()->index(1, 0));
    window->goToRegistration();

    TfrmPropAnimal *registration = nullptr;
    // The new registration is found by scanning the workspace's sub-windows for a TfrmPropAnimal.
    for (QMdiSubWindow *frame : workspace.subWindowList())
        if (auto *found = qobject_cast<TfrmPropAnimal *>(frame->widget()))
            registration = found;
    QVERIFY(registration);
    QCOMPARE(registration->owners().value("Id_Proprietario").toLongLong(), 2);
    QCOMPARE(registration->animalTab().animals().key().toLongLong(), 13);
    QVERIFY(m_messages->shown().isEmpty());
}

// Inside the main window "&Sair" closes the search alone.
void TstAdvancedSearch::sairClosesItsOwnWindowOnly()
{
    TdtmPrincipal &module = *m_db;
    // The search is opened from the main window under "046"; the interceptor counts attempts to
    // end the process.
    FunctionLauncher::registerWindow("046", [&module] { return new TfrmPesquisaAvancado(module); });
    ProcessEnd::Interceptor ending;
    TfrmMenuPrincipal main(module);
    main.show();
    QWidget *search = main.launcher().open("046");
    QVERIFY(search);
    // A second sub-window is opened, so the test can show that "&Sair" closes only its own window.
    main.entry(FunctionCatalogue::Builtin::systemInformation)->trigger();
    QCOMPARE(main.workspace()->subWindowList().size(), 2);
    QPushButton *sair = nullptr;
    for (QPushButton *button : search->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("&Sair"))
            sair = button;
    QVERIFY(sair);
    QTest::mouseClick(sair, Qt::LeftButton);
    // QTRY waits because the sub-window may close later through the event loop; the main window
    // must stay visible and the process must not end.
    QTRY_COMPARE(main.workspace()->subWindowList().size(), 1);
    QTRY_VERIFY(!main.workspace()->findChild<TfrmPesquisaAvancado *>());
    QVERIFY(main.isVisible());
    QCOMPARE(ending.count(), 0);
}

QTEST_MAIN(TstAdvancedSearch)
#include "tst_advanced_search.moc"
