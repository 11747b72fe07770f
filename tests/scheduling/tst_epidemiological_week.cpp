/*
 * Checks EpidemiologicalWeek's calendar of Sunday-to-Saturday weeks through its static look-ups
 * firstDayOfYear, weeksInYear, containing and covering, and through the year, number, first and
 * last day that each returned week reports. Known years fix where week 1 starts and how many weeks
 * a year has. A run of weeks from 2000 to 2100 must follow one another without gap, each day
 * around a year boundary must fall inside its own week, and description must name the week, its
 * year and its days.
 */
#include "scheduling/EpidemiologicalWeek.h"

#include <QtTest>

class TestEpidemiologicalWeek : public QObject
{
    Q_OBJECT

private slots:
    // Rows are grouped by the weekday of 4 January, which always lies in week 1. A year has 53
    // weeks when 371 days separate its first Sunday from the next year's, as 29 Dec 2024 to 4 Jan
    // 2026 do for 2025.
    void weekOneHoldsAtLeastFourDaysOfJanuary_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("firstSunday");
        QTest::addColumn<int>("weeks");
        // 4 January on a Saturday: week 1 begins in December.
        QTest::newRow("2025") << 2025 << QDate(2024, 12, 29) << 53;
        QTest::newRow("2020") << 2020 << QDate(2019, 12, 29) << 53;
        QTest::newRow("2014") << 2014 << QDate(2013, 12, 29) << 53;
        // 4 January on a Sunday: week 1 is 4 to 10 January.
        QTest::newRow("2015") << 2015 << QDate(2015, 1, 4) << 52;
        QTest::newRow("2009") << 2009 << QDate(2009, 1, 4) << 52;
        QTest::newRow("2026") << 2026 << QDate(2026, 1, 4) << 52;
        // 4 January on a Monday: week 1 begins on 3 January.
        QTest::newRow("2016") << 2016 << QDate(2016, 1, 3) << 52;
        QTest::newRow("2021") << 2021 << QDate(2021, 1, 3) << 52;
        // 4 January on a Friday: week 1 begins in December.
        QTest::newRow("2008") << 2008 << QDate(2007, 12, 30) << 53;
        QTest::newRow("2000") << 2000 << QDate(2000, 1, 2) << 52;
    }

    void weekOneHoldsAtLeastFourDaysOfJanuary()
    {
        QFETCH(int, year);
        QFETCH(QDate, firstSunday);
        QFETCH(int, weeks);
        QCOMPARE(EpidemiologicalWeek::firstDayOfYear(year), firstSunday);
        QCOMPARE(EpidemiologicalWeek::weeksInYear(year), weeks);

        // The Saturday closing week 1 (4 Jan 2025 for 2025) still belongs to the year. The
        // Saturday before its first Sunday closes the last week of the year before, such as 28 Dec
        // 2024 in week 52 of 2024.
        const EpidemiologicalWeek first = EpidemiologicalWeek::containing(firstSunday.addDays(6));
        QCOMPARE(first.year(), year);
        QCOMPARE(first.number(), 1);
        QCOMPARE(first.firstDay(), firstSunday);
        const EpidemiologicalWeek last = EpidemiologicalWeek::containing(firstSunday.addDays(-1));
        QCOMPARE(last.year(), year - 1);
        QCOMPARE(last.number(), EpidemiologicalWeek::weeksInYear(year - 1));
    }

    void weeksFollowOneAnotherWithoutGapOrOverlap()
    {
        const QList<EpidemiologicalWeek> weeks =
            EpidemiologicalWeek::covering(QDate(2000, 1, 1), QDate(2100, 12, 31));
        QVERIFY(weeks.first().firstDay() <= QDate(2000, 1, 1));
        QVERIFY(weeks.last().lastDay() >= QDate(2100, 12, 31));
        for (int i = 0; i < weeks.size(); ++i) {
            const EpidemiologicalWeek &w = weeks[i];
            QCOMPARE(w.firstDay().dayOfWeek(), 7);  // Sunday
            QCOMPARE(w.lastDay().dayOfWeek(), 6);   // Saturday
            QVERIFY(w.number() >= 1 && w.number() <= EpidemiologicalWeek::weeksInYear(w.year()));
            if (i == 0)
                continue;
            const EpidemiologicalWeek &before = weeks[i - 1];
            QCOMPARE(w.firstDay(), before.lastDay().addDays(1));
            // A week numbered 1 is the only place the year may advance, and the week before it
            // must then be the last week of its year.
            const bool newYear = w.number() == 1;
            QCOMPARE(w.year(), before.year() + (newYear ? 1 : 0));
            QCOMPARE(w.number(), newYear ? 1 : before.number() + 1);
            if (newYear)
                QCOMPARE(before.number(), EpidemiologicalWeek::weeksInYear(before.year()));
        }
    }

    void everyDayOfAWeekFindsThatWeek()
    {
        // Covers three weeks around the 2024/2025 turn, including the week split by 1 January.
        for (QDate day(2024, 12, 22); day <= QDate(2025, 1, 11); day = day.addDays(1)) {
            const EpidemiologicalWeek w = EpidemiologicalWeek::containing(day);
            QVERIFY(w.firstDay() <= day && day <= w.lastDay());
        }
    }

    void descriptionNamesWeekYearAndDays()
    {
        // 1 Jan 2025 opens week 01/2025, while 2 Jan 2021 falls before 2021's first Sunday (3 Jan)
        // and so in week 53/2020. The week number is zero-padded to two digits.
        QCOMPARE(EpidemiologicalWeek::containing(QDate(2025, 1, 1)).description(),
                 QString("SE 01/2025 - 29/12/2024 a 04/01/2025"));
        QCOMPARE(EpidemiologicalWeek::containing(QDate(2021, 1, 2)).description(),
                 QString("SE 53/2020 - 27/12/2020 a 02/01/2021"));
    }
};

QTEST_GUILESS_MAIN(TestEpidemiologicalWeek)
#include "tst_epidemiological_week.moc"
