/*
 * Tests the leishmaniasis sample lookup window against a fresh database holding the two bulletins
 * and four samples listed below. The tests cover how a result and its confirmation map to an
 * outcome and a colour, how the four text filters combine, what happens when every filter is
 * blank, and how sorting behaves. init builds a new database for each test and cleanup drops it,
 * so inserts and deletes in one test never reach the next. The helpers type into all four filter
 * fields before each search. They drain the paged model before reading it, because one page may
 * hold only part of the matches.
 */
#include "TestDatabase.h"

#include "data/Statement.h"
#include "data/Transaction.h"
#include "registry/TfrmConsultaLeishmaniose.h"
#include "schema/DemoModel.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QBrush>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QtTest>

using Outcome = TfrmConsultaLeishmaniose::Outcome;
// Registers Outcome as a metatype so that addColumn and QFETCH can carry it in the data-driven
// tests.
Q_DECLARE_METATYPE(TfrmConsultaLeishmaniose::Outcome)

// Two bulletins of the sibling system and their samples, in key order:
//   district 1, bulletin 101:
//     LV0000001 BOLINHA     RUA DAS FLORES 120        PO  OK, 01/02/2026
//     LV0000002 BOB         AV FLORIANO PEIXOTO 120   PO  not confirmed
//     LV0000003 D'ARTAGNAN  RUA D'AJUDA DE CIMA 45    NR  OK, 20/01/2026
//   district 2, bulletin 202:
//     LV0000004 TOBO        RUA BELEM 7               IN  OK, 10/01/2026
class TestLeishmaniasisLookup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Inserts one bulletin header into sa001041 with fixed other columns. Samples are keyed by the
    // same district and bulletin number, so init inserts the bulletins before their samples.
    void bulletin(int district, int number)
    {
        Statement(db->tezvo(), "INSERT INTO sa001041 (numinca, numdistrito, numboletim, dtcoleta, catboletim, "
                               "numproto, codlab) VALUES (1, :d, :b, :collected, 'CE', 5000, 'LAB0001')")
            .bind(":d", district).bind(":b", number).bind(":collected", QDate(2025, 12, 1))
            .exec();
    }

    // Inserts one sample under a bulletin. Result, confirmation and confirmation date are
    // QVariant, so a null string variant stores NULL for a sample not yet confirmed.
    void sample(int district, int bulletinNumber, const QString &code, const QString &owner, const QString &street,
                int number, const QString &dog, const QVariant &result, const QVariant &confirmation,
                const QVariant &confirmedOn)
    {
        Statement(db->tezvo(), "INSERT INTO sa001042 (numinca, numdistrito, numboletim, codAmostra, nompropri, "
                               "tipolograd, desclograd, numendprop, nomecao, caosexo, resultamostra, confamostra, "
                               "dtconfamostra) VALUES (1, :d, :b, :code, :owner, 'RUA', :street, :number, :dog, "
                               "'M', :result, :conf, :on)")
            .bind(":d", district).bind(":b", bulletinNumber).bind(":code", code).bind(":owner", owner)
            .bind(":street", street).bind(":number", number).bind(":dog", dog).bind(":result", result)
            .bind(":conf", confirmation).bind(":on", confirmedOn)
            .exec();
    }

    // Fetches every remaining page first, so the list holds all matches in the model's current
    // order, not just the loaded page.
    static QStringList codes(PagedListModel &rows)
    {
        while (rows.canFetchMore())
            rows.fetchMore();
        QStringList list;
        for (int row = 0; row < rows.rowCount(); ++row)
            list << rows.value(row, "codAmostra").toString();
        return list;
    }

    // Sets all four fields every time, replacing earlier text, so an empty string clears that
    // filter for this search.
    static void search(TfrmConsultaLeishmaniose &w, const QString &dog, const QString &street, const QString &number,
                       const QString &code)
    {
        w.dogField()->setText(dog);
        w.streetField()->setText(street);
        w.numberField()->setText(number);
        w.sampleField()->setText(code);
        w.search();
    }

    // Looks a column up by its header title and returns -1 when no title matches.
    static int column(const PagedListModel &rows, const QString &title)
    {
        for (int i = 0; i < rows.columns().size(); ++i)
            if (rows.columns().at(i).title == title)
                return i;
        return -1;
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        bulletin(1, 101);
        bulletin(2, 202);
        // A null variant typed as QString, bound below so that the confirmation and its date are
        // stored as NULL rather than as empty text.
        const QVariant none(QMetaType::fromType<QString>());
        sample(1, 101, "LV0000001", "JOSE D'AVILA", "DAS FLORES", 120, "BOLINHA", "PO", "OK", QDate(2026, 2, 1));
        // The positive that awaits confirmation: result PO with NULL confirmation and NULL date.
        sample(1, 101, "LV0000002", "MARIA SOUZA", "FLORIANO PEIXOTO", 120, "BOB", "PO", none, none);
        sample(1, 101, "LV0000003", "ANA LIMA", "D'AJUDA DE CIMA", 45, "D'ARTAGNAN", "NR", "OK", QDate(2026, 1, 20));
        sample(2, 202, "LV0000004", "CARLOS ROCHA", "BELEM", 7, "TOBO", "IN", "OK", QDate(2026, 1, 10));
    }
    void cleanup() { db.reset(); }

    // A confirmation other than OK, an unknown code or an empty result each fall to Other.
    // Trailing blanks, as fixed-width char columns return them, do not change the outcome: "NR "
    // with "OK " is still NotReagent.
    void outcomeFollowsTheConfirmedResult_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<Outcome>("expected");
        QTest::newRow("positive") << "PO" << "OK" << Outcome::Positive;
        QTest::newRow("reagent") << "RE" << "OK" << Outcome::Positive;
        QTest::newRow("inconclusive") << "IN" << "OK" << Outcome::InconclusiveOrDead;
        QTest::newRow("dead animal") << "MO" << "OK" << Outcome::InconclusiveOrDead;
        QTest::newRow("not reagent") << "NR" << "OK" << Outcome::NotReagent;
        QTest::newRow("padded as char columns") << "NR " << "OK " << Outcome::NotReagent;
        QTest::newRow("positive not confirmed") << "PO" << "" << Outcome::Other;
        QTest::newRow("positive, another confirmation") << "PO" << "NO" << Outcome::Other;
        QTest::newRow("another code") << "XX" << "OK" << Outcome::Other;
        QTest::newRow("no result yet") << "" << "OK" << Outcome::Other;
    }
    void outcomeFollowsTheConfirmedResult()
    {
        QFETCH(QString, result);
        QFETCH(QString, confirmation);
        QFETCH(Outcome, expected);
        QCOMPARE(TfrmConsultaLeishmaniose::outcome(result, confirmation), expected);
    }

    // Other has no colour. It returns an invalid QColor, so such rows keep the view's normal
    // foreground.
    void eachOutcomeHasItsColour()
    {
        QCOMPARE(TfrmConsultaLeishmaniose::colourOf(Outcome::Positive), QColor(Qt::red));
        QCOMPARE(TfrmConsultaLeishmaniose::colourOf(Outcome::NotReagent), QColor(Qt::blue));
        QCOMPARE(TfrmConsultaLeishmaniose::colourOf(Outcome::InconclusiveOrDead), QColor(0, 128, 0));
        QVERIFY(!TfrmConsultaLeishmaniose::colourOf(Outcome::Other).isValid());
    }

    // The dog's name matches at its start after trimming, while the street matches anywhere inside
    // it. The number must match exactly, and the sample code must be whole. Quotes and a typed
    // percent act as plain characters, so "%" finds nothing. Filters combine with AND: "BO",
    // "PEIXOTO" and "120" leave only LV0000002, because LV0000001 is on DAS FLORES.
    void filtersAreBoundAndMustAllHold_data()
    {
        QTest::addColumn<QString>("dog");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("dog's name at its start only") << "BO" << "" << "" << "" << QStringList{"LV0000001", "LV0000002"};
        QTest::newRow("blanks around the name") << "  BOL " << "" << "" << "" << QStringList{"LV0000001"};
        QTest::newRow("quote in the dog's name") << "D'ART" << "" << "" << "" << QStringList{"LV0000003"};
        QTest::newRow("street anywhere inside") << "" << "FLOR" << "" << "" << QStringList{"LV0000001", "LV0000002"};
        QTest::newRow("quote in the street") << "" << "D'AJ" << "" << "" << QStringList{"LV0000003"};
        QTest::newRow("a typed percent is itself") << "" << "%" << "" << "" << QStringList();
        QTest::newRow("only the number, any street") << "" << "" << "120" << "" << QStringList{"LV0000001", "LV0000002"};
        QTest::newRow("every filter must hold") << "BO" << "PEIXOTO" << "120" << "" << QStringList{"LV0000002"};
        QTest::newRow("sample code, whole") << "" << "" << "" << "LV0000004" << QStringList{"LV0000004"};
        QTest::newRow("sample code, not a prefix") << "" << "" << "" << "LV000000" << QStringList();
    }
    void filtersAreBoundAndMustAllHold()
    {
        QFETCH(QString, dog);
        QFETCH(QString, street);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        // The recorder captures any message box, so a refused or failed search shows up here
        // instead of blocking the test.
        Messages::Recorder messages;
        TfrmConsultaLeishmaniose w(*db);
        search(w, dog, street, number, code);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(codes(*w.rows()), found);
        // The status line counts the matches. For "BO" that is 2, giving "2 registros
        // encontrados."
        QCOMPARE(w.statusText(), QString::number(found.size()) + " registros encontrados.");
    }

    // Filters made only of blanks count as empty. The search shows one information message, puts
    // focus on the sample field and never opens the model.
    void blankFiltersAskForText()
    {
        Messages::Recorder messages;
        TfrmConsultaLeishmaniose w(*db);
        search(w, " ", "  ", "", " ");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("Falta preencher o texto para a pesquisa!"));
        QCOMPARE(w.focusWidget(), w.sampleField());
        QVERIFY(!w.rows()->isOpen());
    }

    void numberTakesDigitsOnly()
    {
        TfrmConsultaLeishmaniose w(*db);
        // keyClicks types each character in turn, and the field keeps only the digits, so "1A2 0"
        // becomes "120".
        QTest::keyClicks(w.numberField(), "1A2 0");
        QCOMPARE(w.numberField()->text(), QString("120"));
    }

    void rowsShowTheirOutcomeAndTheEmptyColumnsStayEmpty()
    {
        TfrmConsultaLeishmaniose w(*db);
        // "E" occurs in all four street names, so the search returns every sample in key order.
        search(w, "", "E", "", "");  // every sample
        PagedListModel &rows = *w.rows();
        QCOMPARE(codes(rows), (QStringList{"LV0000001", "LV0000002", "LV0000003", "LV0000004"}));
        // Reads the foreground colour of column 0 for the given row.
        const auto colour = [&](int row) { return rows.data(rows.index(row, 0), Qt::ForegroundRole); };
        QCOMPARE(colour(0).value<QColor>(), QColor(Qt::red));
        QVERIFY(!colour(1).isValid());  // positive awaiting confirmation: the normal colour
        QCOMPARE(colour(2).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(colour(3).value<QColor>(), QColor(0, 128, 0));
        // For the first row, the Inquerito and Quadra columns and the column with an empty title
        // all display nothing.
        for (const QString &empty : {QString("Inquerito"), QString("Quadra"), QString()})
            QCOMPARE(rows.data(rows.index(0, column(rows, empty)), Qt::DisplayRole).toString(), QString());
        // The confirmation date is shown as dd/MM/yyyy and is empty for the unconfirmed row 1.
        QCOMPARE(rows.data(rows.index(0, column(rows, "Dt. confirmação")), Qt::DisplayRole).toString(),
                 QString("01/02/2026"));
        QCOMPARE(rows.data(rows.index(1, column(rows, "Dt. confirmação")), Qt::DisplayRole).toString(), QString());
        // The district comes from the sample's own row, so the fourth sample shows 2.
        QCOMPARE(rows.data(rows.index(3, column(rows, "Distrito")), Qt::DisplayRole).toString(), QString("2"));
    }

    void sortingWaitsForASearchAndKeepsItsFilters()
    {
        Messages::Recorder messages;
        TfrmConsultaLeishmaniose w(*db);
        PagedListModel &rows = *w.rows();
        // Sorting before any search neither queries nor warns, and the model stays closed and
        // empty.
        w.sortByTitle(column(rows, "Proprietário"));
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!rows.isOpen());
        QCOMPARE(rows.rowCount(), 0);

        rows.setPageSize(1);  // every row a page of its own: the order carries over from page to page
        search(w, "", "A", "", "");  // every sample but TOBO's
        // No header is highlighted until a column has been sorted.
        QVERIFY(!rows.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
        // Each title is paired with the order expected after sorting by it. For "Dt. confirmação"
        // the NULL date of LV0000002 comes first, then 20/01/2026 before 01/02/2026. The filters
        // of the earlier search stay in force, so the sample on BELEM never appears.
        const struct {
            QString title;
            QStringList order;
        } sorts[] = {
            {"Proprietário", {"LV0000003", "LV0000001", "LV0000002"}},
            {"Dt. confirmação", {"LV0000002", "LV0000003", "LV0000001"}},
            {"Nº Imovel", {"LV0000003", "LV0000001", "LV0000002"}},
            {"Conf. resultado", {"LV0000002", "LV0000001", "LV0000003"}},
            {"Quadra", {"LV0000001", "LV0000002", "LV0000003"}},
        };
        for (const auto &sort : sorts) {
            w.sortByTitle(column(rows, sort.title));
            QCOMPARE(codes(rows), sort.order);
            // The sorted column's header takes the palette's tooltip-base brush as its background.
            QCOMPARE(rows.headerData(column(rows, sort.title), Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(),
                     QPalette().brush(QPalette::ToolTipBase));
        }
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
    }

    // What the demo shows a clerk: "BO" finds BOLINHA, and the positive that
    // awaits confirmation keeps the normal colour.
    void theDemoResultsShowBolinhaAndAnUnconfirmedPositive()
    {
        // Deletes the samples before their bulletins, so that only the demo's rows remain.
        Statement(db->tezvo(), "DELETE FROM sa001042").exec();
        Statement(db->tezvo(), "DELETE FROM sa001041").exec();
        const QDate today = QDate::currentDate();
        {
            // The demo rows are written in one transaction and committed before the window queries
            // them.
            Transaction tx(*db, db->tezvo());
            Demo::writeLeishmaniasisResults(tx, Demo::planRegistry(today), today);
            tx.commit();
        }
        TfrmConsultaLeishmaniose w(*db);
        PagedListModel &rows = *w.rows();
        search(w, "BO", "", "", "");
        QStringList dogs;
        // Reads only the rows already loaded, without fetching further pages.
        for (int row = 0; row < rows.rowCount(); ++row)
            dogs << rows.value(row, "nomecao").toString();
        QVERIFY2(dogs.contains("BOLINHA"), qPrintable(dogs.join(',')));

        // Picks the lowest-coded demo sample that is positive with a NULL confirmation. The check
        // below needs at least one such sample to exist.
        const QString unconfirmed =
            Statement(db->tezvo(), "SELECT min(codAmostra) FROM sa001042 WHERE resultamostra = 'PO' "
                                   "AND confamostra IS NULL")
                .scalar()
                .toString();
        QVERIFY(!unconfirmed.isEmpty());
        // A whole sample code finds exactly that one row. Being unconfirmed, it has no foreground
        // colour.
        search(w, "", "", "", unconfirmed);
        QCOMPARE(rows.rowCount(), 1);
        QVERIFY(!rows.data(rows.index(0, 0), Qt::ForegroundRole).isValid());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include compiles the
// Q_OBJECT class declared in this source file.
QTEST_MAIN(TestLeishmaniasisLookup)
#include "tst_leishmaniasis_lookup.moc"
