#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"

#include <QtTest>
#include <mutex>
#include <thread>

// Workstations saving at the same moment, each on its own connections and
// thread, as separate desks would.
class TestConcurrency : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void concurrentSavesNeverTakeTheSameKey()
    {
        constexpr int workstations = 3;
        constexpr int rowsEach = 30;
        std::mutex guard;
        QStringList failures;
        std::vector<std::thread> desks;
        for (int w = 0; w < workstations; ++w) {
            desks.emplace_back([&, w] {
                try {
                    auto desk = TestDatabase::anotherWorkstation(QString("desk%1").arg(w));
                    RecordSet species(*desk, "especie");
                    species.openEmpty();
                    for (int i = 0; i < rowsEach; ++i) {
                        species.append();
                        species.setValue("Nome", QString("ESPÉCIE %1-%2").arg(w).arg(i));
                        species.post();
                    }
                } catch (const DbError &e) {
                    std::lock_guard lock(guard);
                    failures << e.message();
                }
            });
        }
        for (std::thread &desk : desks)
            desk.join();

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        const int total = 2 + workstations * rowsEach;
        Statement summary(db->orva(), "SELECT count(*), count(DISTINCT Id_Especie), min(Id_Especie), "
                                      "max(Id_Especie) FROM especie");
        summary.exec();
        QVERIFY(summary.next());
        QCOMPARE(summary.value(0).toInt(), total);
        QCOMPARE(summary.value(1).toInt(), total);
        QCOMPARE(summary.value(2).toInt(), 1);
        QCOMPARE(summary.value(3).toInt(), total);  // consecutive
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
