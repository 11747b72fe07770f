/*
 * Checks the rows a fresh database starts with: the epidemiological weeks and the lookup rows that
 * windows read. init builds a new database before each slot and cleanup drops it, so no slot sees
 * another's changes. Queries run on the Orva connection, the single-value ones through scalar.
 */
#include "TestDatabase.h"

#include "data/Statement.h"

#include <QtTest>

namespace {

QVariant scalar(TdtmPrincipal &db, const QString &sql)
{
    return Statement(db.orva(), sql).scalar();
}

} // namespace

class TestSeed : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void epidemiologicalWeeksCoverTheCalendarWithoutGapOrOverlap()
    {
        // Walking the weeks in start order and keeping the previous end lets each week be checked
        // against the one before it.
        Statement q(db->orva(), "SELECT nrideano, nridesep, dtinisep, dtfimsep FROM semana_epidemiologica "
                                "ORDER BY dtinisep");
        q.exec();
        QDate first, previousEnd;
        int rows = 0;
        while (q.next()) {
            const QDate start = q.dateTime(2).date(), end = q.dateTime(3).date();
            // Qt numbers Sunday as 7, and a span of 6 days makes each week run Sunday to Saturday.
            QCOMPARE(start.dayOfWeek(), 7);
            QCOMPARE(start.daysTo(end), 6);
            if (rows++ == 0)
                first = start;
            else
                QVERIFY2(start == previousEnd.addDays(1), qPrintable(start.toString(Qt::ISODate)));
            previousEnd = end;
        }
        // With the chain unbroken, a first start on or before 2000-01-01 and a last end on or
        // after 2100-12-31 cover every day between.
        QVERIFY(first <= QDate(2000, 1, 1));
        QVERIFY(previousEnd >= QDate(2100, 12, 31));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM semana_epidemiologica WHERE nridesep = 53").toInt() > 0, true);
    }

    // Each expected string is the dsidesep of the one week holding the day; 2000-01-01 belongs to
    // week 52 of 1999, and 2020-12-31 to week 53.
    void aDateFindsExactlyItsWeek_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("week");
        QTest::newRow("first day of 2000") << QDate(2000, 1, 1) << "SE 52/1999 - 26/12/1999 a 01/01/2000";
        QTest::newRow("new year's day in week 1") << QDate(2025, 1, 1) << "SE 01/2025 - 29/12/2024 a 04/01/2025";
        QTest::newRow("saturday closing a week") << QDate(2025, 1, 4) << "SE 01/2025 - 29/12/2024 a 04/01/2025";
        QTest::newRow("week 53") << QDate(2020, 12, 31) << "SE 53/2020 - 27/12/2020 a 02/01/2021";
        // Summer time began at midnight that Sunday where the tests run.
        QTest::newRow("sunday without a midnight") << QDate(2018, 11, 4) << "SE 45/2018 - 04/11/2018 a 10/11/2018";
        QTest::newRow("last day of 2100") << QDate(2100, 12, 31) << "SE 52/2100 - 26/12/2100 a 01/01/2101";
    }

    // The agenda looks a day up between the first and the last day of a week.
    void aDateFindsExactlyItsWeek()
    {
        QFETCH(QDate, day);
        QFETCH(QString, week);
        // Both bounds are inclusive, so a Sunday and a Saturday each match their own week; the
        // CAST exposes the stored text so its time part can be checked.
        Statement q(db->orva(), "SELECT dsidesep, dtinisep, CAST(dtinisep AS VARCHAR(19)) FROM semana_epidemiologica "
                                "WHERE dtinisep <= :day AND dtfimsep >= :day");
        q.bind(":day", day).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), week);
        const QDate sunday = q.dateTime(1).date();
        QCOMPARE(sunday.dayOfWeek(), 7);
        // Stored as the date at midnight, even where the local clock skipped it.
        QCOMPARE(q.value(2).toString(), sunday.toString(Qt::ISODate) + " 00:00:00");
        // A second matching row would mean two weeks overlap on that day.
        QVERIFY(!q.next());
    }

    void rowsTheWindowsLookUpAreThere()
    {
        Statement days(db->orva(), "SELECT Nome FROM dia_semana ORDER BY Id_Dia_Semana");
        days.exec();
        QStringList names;
        while (days.next())
            names << days.value(0).toString();
        QCOMPARE(names, QString::fromUtf8("Domingo|Segunda|Terça|Quarta|Quinta|Sexta|Sebado").split('|'));

        // Each of the three tables must hold exactly one active row with that name.
        for (const QString table : {"tipo_vacina", "tipo_motivo_nao_vacina", "tipo_vacina_ocorrencia"}) {
            Statement notApplicable(db->orva(), "SELECT count(*) FROM " + table
                                                    + " WHERE Nome = :nome AND Ind_registro_ativo = 'ATIVO'");
            QVERIFY2(notApplicable.bind(":nome", QString::fromUtf8("Não se aplica")).scalar().toInt() == 1,
                     qPrintable(table));
        }
        QVERIFY(!scalar(*db, "SELECT descricao FROM receituario_Padrao WHERE Id_Receituario_padrao = 1")
                     .toString().isEmpty());
        QVERIFY(scalar(*db, "SELECT Texto_padrao_orientacao FROM Orientacao_Padrao_Atend").toString().contains("<br>"));
    }
};

QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
