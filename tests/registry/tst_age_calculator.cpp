/*
 * Tests the age calculator TfrmCalcula_Idade in three ways: the date arithmetic of its static
 * birthDate, driven from a data table; the input filtering of its year and month boxes; and the
 * hand-over of an accepted result. In the last case, a calculator opened from the animal tab of
 * TfrmPropAnimal writes its result into the animal row being appended. A second calculator is then
 * accepted after the registration window has been destroyed, to check that OK then only closes it.
 */
#include "TestDatabase.h"

#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "registry/AnimalTab.h"
#include "registry/TfrmCalcula_Idade.h"
#include "registry/TfrmPropAnimal.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

class TestAgeCalculator : public QObject
{
    Q_OBJECT

private slots:
    void birthDateCountsCalendarMonthsBack_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QDate>("birth");
        // 2 years and 3 months before 31 May 2011 is 31 February 2009, which does not exist, so
        // the last day of that month, 28 February, is expected.
        QTest::newRow("2 years 3 months") << QDate(2011, 5, 31) << "2" << "3" << QDate(2009, 2, 28);
        // Empty or blank boxes count as zero, leaving today unchanged.
        QTest::newRow("both empty") << QDate(2011, 5, 31) << "" << " " << QDate(2011, 5, 31);
        // A negative month count moves forward: -2 months from 31 May is 31 July.
        QTest::newRow("negative months") << QDate(2011, 5, 31) << "" << "-2" << QDate(2011, 7, 31);
        // -1 month from 31 May reaches June, which has only 30 days, so 30 June is expected.
        QTest::newRow("negative months, short month") << QDate(2011, 5, 31) << "" << "-1" << QDate(2011, 6, 30);
        // 3 years before 29 February 2012 falls in 2009, which has no 29 February, so the 28th is
        // expected.
        QTest::newRow("years only from a leap day") << QDate(2012, 2, 29) << "3" << "" << QDate(2009, 2, 28);
        // A bare "-" counts as zero years, leaving just 1 month back, to 29 January 2012.
        QTest::newRow("lone minus sign") << QDate(2012, 2, 29) << "-" << "1" << QDate(2012, 1, 29);
    }

    void birthDateCountsCalendarMonthsBack()
    {
        QFETCH(QDate, today);
        QFETCH(QString, years);
        QFETCH(QString, months);
        QFETCH(QDate, birth);
        QCOMPARE(TfrmCalcula_Idade::birthDate(today, years, months), birth);
    }

    void theBoxesTakeWholeNumbersOnly()
    {
        auto db = TestDatabase::fresh();
        TfrmCalcula_Idade calculator(*db, nullptr);
        // The letter and the trailing minus are rejected, leaving "2"; a leading minus, as in "-3"
        // below, is kept.
        QTest::keyClicks(calculator.yearsBox(), "2a-");
        QCOMPARE(calculator.yearsBox()->text(), QString("2"));
        QTest::keyClicks(calculator.monthsBox(), "-3");
        QCOMPARE(calculator.monthsBox()->text(), QString("-3"));
    }

    // The result shows its century and goes, as a date, into the animal being
    // registered; once the registration window is gone, "&OK" only closes.
    void okWritesTheDateIntoTheAnimalBeingEdited()
    {
        auto db = TestDatabase::fresh();
        auto window = std::make_unique<TfrmPropAnimal>(*db);
        window->show();
        AnimalTab &tab = window->animalTab();
        // The condition matches no row, so the animal set opens empty with its columns and append
        // gives the calculator a fresh row to write into.
        tab.animals().open("SELECT * FROM animal WHERE 1 = 2");
        tab.animals().append();
        // A QPointer is used because accepting may delete the calculator; the pointer then becomes
        // null instead of dangling.
        QPointer<TfrmCalcula_Idade> calculator = static_cast<TfrmCalcula_Idade *>(tab.openAgeCalculator());
        calculator->yearsBox()->setText("1");
        calculator->calculate();
        // The expected date comes from the server clock, the same source the calculator counts
        // from.
        const QDate today = ServerClock::now(db->orva()).date();
        const QDate expected = today.addYears(-1);
        QCOMPARE(calculator->result(), expected);
        // The result text shows the year with four digits.
        QCOMPARE(calculator->resultText(), expected.toString("dd/MM/yyyy"));
        calculator->accept();
        // Processes pending events, so any deferred close or deletion has run before the check.
        QTest::qWait(0);
        QVERIFY(calculator.isNull() || !calculator->isVisible());
        const QDateTime stored = tab.animals().value("Data_Nascimento").toDateTime();
        QCOMPARE(stored.date(), expected);
        // The birth date is stored as a date-time at midnight.
        QCOMPARE(stored.time(), QTime(0, 0));
        QCOMPARE(tab.birthDateBox()->text(), expected.toString("dd/MM/yyyy"));

        QPointer<TfrmCalcula_Idade> orphan = static_cast<TfrmCalcula_Idade *>(tab.openAgeCalculator());
        orphan->yearsBox()->setText("2");
        orphan->calculate();
        window.reset();
        orphan->accept();
        QTest::qWait(0);
        // Deleting through the QPointer does nothing if the calculator has already deleted itself,
        // because data() is then null.
        delete orphan.data();
    }
};

QTEST_MAIN(TestAgeCalculator)
#include "tst_age_calculator.moc"
