/*
 * Checks BulkInsert on a fresh test database. Values with tabs, backslashes, line breaks, accented
 * letters, the copy end marker "\." and the empty string must come back unchanged, with nulls
 * alternating. Rows are written only when the transaction commits, and a duplicate key fails the
 * whole load.
 */
#include "TestDatabase.h"

#include "data/BulkInsert.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QtTest>

namespace {

// The values of every added row follow this column order.
const QStringList addressColumns = {"Id_Endereco", "NOM_LOGR", "DES_CMPL_ENDR", "End_X", "Inserido_Em"};

qint64 addresses(TdtmPrincipal &db)
{
    return Statement(db.orva(), "SELECT count(*) FROM endereco").scalar().toLongLong();
}

} // namespace

// Bulk loads: by the copy protocol on the server, by a prepared insert on the
// embedded engine; the same rows either way.
class TestBulkInsert : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    // Runs after each test, so the next test's fresh database starts without the previous one.
    void cleanup() { db.reset(); }

    void everyValueArrivesAsGiven()
    {
        db = TestDatabase::fresh();
        const QStringList texts = {"TAB\tNO MEIO", "BARRA \\N INVERTIDA", "DUAS\nLINHAS", "RETORNO\rDE CARRO",
                                   QString::fromUtf8("AÇÃO É ÚNICA"), "\\.", ""};
        const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
        Transaction tx(*db);
        BulkInsert rows(tx, "endereco", addressColumns);
        for (int i = 0; i < texts.size(); ++i)
            rows.add({1000 + i, texts[i], i % 2 ? QVariant() : QVariant(texts[i]), -43.123456, when});
        rows.finish();
        tx.commit();

        Statement read(db->orva(), "SELECT NOM_LOGR, DES_CMPL_ENDR, End_X, Inserido_Em FROM endereco "
                                   "WHERE Id_Endereco >= 1000 ORDER BY Id_Endereco");
        read.exec();
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(read.next());
            QCOMPARE(read.value(0).toString(), texts[i]);
            QCOMPARE(read.value(1).isNull(), i % 2 == 1);
            if (i % 2 == 0)
                QCOMPARE(read.value(1).toString(), texts[i]);
            QCOMPARE(read.value(2).toDouble(), -43.123456);
            QCOMPARE(read.dateTime(3), Dialect::wallClock(when.date(), when.time()));
        }
        QVERIFY(!read.next());
    }

    // Rows a caller never finished still arrive with the commit, and the
    // server's counter moves past explicit keys when the insert is finished.
    void rowsGoWithTheCommitAndNotWithARollback()
    {
        db = TestDatabase::fresh();
        const qint64 before = addresses(*db);
        {
            Transaction tx(*db);
            BulkInsert rows(tx, "endereco", addressColumns);
            // The block ends with neither finish() nor commit(), so leaving the Transaction's
            // scope must leave the count unchanged.
            rows.add({5000, "RUA A", QVariant(), 0.0, QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
        }
        QCOMPARE(addresses(*db), before);
        {
            Transaction tx(*db);
            BulkInsert rows(tx, "endereco", addressColumns);
            for (int i = 0; i < 3; ++i)
                rows.add({5000 + i, "RUA B", QVariant(), 0.0, QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
            rows.finish();
            tx.commit();
        }
        QCOMPARE(addresses(*db), before + 3);
        // After explicit keys 5000 to 5002, an insert without a key must get 5003, so the
        // generated key has moved past the loaded ones.
        Statement(db->orva(), "INSERT INTO endereco (NOM_LOGR) VALUES ('RUA C')").exec();
        QCOMPARE(Statement(db->orva(), "SELECT max(Id_Endereco) FROM endereco").scalar().toLongLong(), 5003);
    }

    void aRefusedRowFailsTheLoadAndWritesNothing()
    {
        db = TestDatabase::fresh();
        const qint64 before = addresses(*db);
        bool refused = false;
        try {
            Transaction tx(*db);
            BulkInsert rows(tx, "endereco", addressColumns);
            rows.add({7000, "RUA A", QVariant(), 0.0, QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
            // The same key 7000 twice. Whether add(), finish() or commit() raises the DbError, no
            // row of the load may remain.
            rows.add({7000, "RUA A", QVariant(), 0.0, QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
            rows.finish();
            tx.commit();
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(addresses(*db), before);
    }
};

QTEST_GUILESS_MAIN(TestBulkInsert)
#include "tst_bulk_insert.moc"
