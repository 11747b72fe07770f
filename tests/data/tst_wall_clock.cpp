/*
 * Checks that dates and times falling in the local hour skipped when summer time begins are stored
 * as the wall-clock text they were given and read back on their own day. Values are written both
 * through RowWriter::insert and through a bound Statement. The second test reads such a row into a
 * RecordSet, then edits and saves it twice, which only works if the value bound back still matches
 * the stored one. Each test makes a fresh database, and cleanup releases it.
 */
#include "TestDatabase.h"

#include "data/RecordSet.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QtTest>

// Where the tests run (America/Sao_Paulo) summer time began at midnight on
// 4 November 2018: the local clock went from 23:59:59 straight to 01:00.
class TestWallClock : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    void cleanup() { db.reset(); }

    void aSkippedLocalTimeIsStoredAsMeantAndReadBackOnItsDay_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        const QDate skipped(2018, 11, 4);
        // A plain date, the skipped midnight, a time inside the skipped hour, and the next day's
        // midnight as a control.
        QTest::newRow("date") << QVariant(skipped) << "2018-11-04 00:00:00";
        QTest::newRow("midnight") << QVariant(QDateTime(skipped, QTime(0, 0))) << "2018-11-04 00:00:00";
        QTest::newRow("half past midnight") << QVariant(QDateTime(skipped, QTime(0, 30))) << "2018-11-04 00:30:00";
        QTest::newRow("an ordinary day")
            << QVariant(QDateTime(QDate(2018, 11, 5), QTime(0, 0))) << "2018-11-05 00:00:00";
    }

    void aSkippedLocalTimeIsStoredAsMeantAndReadBackOnItsDay()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        db = TestDatabase::fresh();
        Transaction tx(*db);
        // Row 11 goes through RowWriter and row 12 through a bound statement, both in one
        // transaction.
        RowWriter::insert(tx, tableDefinition("especie"), {{"Id_Especie", 11}, {"Nome", "A"}, {"Inserido_Em", value}});
        Statement bound(tx.connection(), "INSERT INTO especie (Id_Especie, Nome, Inserido_Em) VALUES (12, 'B', :at)");
        bound.bind(":at", value).exec();
        tx.commit();

        // The cast returns the stored text, which is compared as written. The second column is
        // read as a date and time.
        Statement q(db->orva(), "SELECT CAST(Inserido_Em AS VARCHAR(19)), Inserido_Em FROM especie "
                                "WHERE Id_Especie > 10 ORDER BY Id_Especie");
        q.exec();
        for (int row = 1; row <= 2; ++row) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), stored);
            const QDateTime read = q.dateTime(1);
            QVERIFY(read.isValid());
            // Each read value must be valid and fall on the stored day, the first ten characters
            // of the stored text.
            QCOMPARE(read.date().toString(Qt::ISODate), stored.left(10));
        }
    }

    // A value read and bound again must find its row: a date on the skipped
    // midnight and a stamp in the skipped hour, each changed and saved.
    void aRowWithSkippedLocalTimesCanBeChangedAndSavedAgain_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("birth date") << "Data_Nascimento" << "2018-11-04 00:00:00" << "04/11/2018 00:00:00";
        QTest::newRow("stamp") << "Inserido_Em" << "2018-11-04 00:30:00" << "04/11/2018 00:30:00";
    }

    void aRowWithSkippedLocalTimesCanBeChangedAndSavedAgain()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        db = TestDatabase::fresh();
        // The value is bound as text, so the row holds exactly that wall-clock time.
        Statement(db->orva(), QString("INSERT INTO animal (Nome, %1) VALUES ('REX', :at)").arg(column))
            .bind(":at", stored)
            .exec();

        RecordSet animals(*db, "animal");
        animals.open("SELECT * FROM animal WHERE Nome = 'REX'");
        // The record set must show the same local time that was stored.
        QCOMPARE(animals.value(column).toDateTime().toString("dd/MM/yyyy HH:mm:ss"), shown);
        for (const QString &name : {QString("REX II"), QString("REX III")}) {
            animals.edit();
            animals.setValue("Nome", name);
            animals.post();
            // Each post must find the row through the values read back and return the set to
            // browsing.
            QCOMPARE(animals.state(), RecordSet::State::Browsing);
        }
        Statement q(db->orva(), QString("SELECT Nome, CAST(%1 AS VARCHAR(19)) FROM animal").arg(column));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("REX III"));
        // The one REX row has its last name, and its date text is unchanged.
        QCOMPARE(q.value(1).toString(), stored);
    }
};

QTEST_GUILESS_MAIN(TestWallClock)
#include "tst_wall_clock.moc"
