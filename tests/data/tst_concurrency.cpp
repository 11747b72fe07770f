/*
 * Runs saves from several threads, each on its own workstation connection, and then checks the
 * shared database. Concurrent species saves must get distinct keys with no gaps. A deletion of an
 * owner racing with a save of his new animal must end in one of two allowed outcomes, with the
 * expected messages. The helpers return error text instead of throwing, so threads only record
 * results and all checks run on the main thread after joining.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "registry/AnimalWriter.h"
#include "registry/OwnerWriter.h"

#include <QtTest>
#include <barrier>
#include <mutex>
#include <thread>

namespace {

// Both keys are kept because OwnerWriter::remove takes the owner and his address together.
struct Owner {
    QVariant key;
    QVariant address;
};

Owner addOwner(TdtmPrincipal &db, int n)
{
    Transaction tx(db);
    // The address is inserted first, since the owner row refers to it through Id_Endereco.
    const QVariant address = RowWriter::insert(tx, tableDefinition("endereco"), {{"NOM_LOGR", "RUA DAS FLORES"}});
    const QVariant key = RowWriter::insert(
        tx, tableDefinition("proprietario"), {{"Nome", QString("DONO %1").arg(n)}, {"Id_Endereco", address}});
    tx.commit();
    return {key, address};
}

// What the deletion of the owner was told: empty when it went through.
QString deleteOwner(TdtmPrincipal &desk, const Owner &owner)
{
    try {
        Transaction tx(desk);
        OwnerWriter::remove(tx, owner.key, owner.address);
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// What the save of a new animal of the owner was told: empty when it went through.
QString saveAnimalOf(TdtmPrincipal &desk, const Owner &owner)
{
    try {
        // The animal and its address are built in memory first, and only AnimalWriter::insert
        // writes them, inside one transaction.
        RecordSet animal(desk, "animal");
        animal.openEmpty();
        animal.append();
        animal.setValue("Nome", "REX");
        animal.setValue("Id_Especie", 1);
        animal.setValue("Id_Grupo_Animal", 1);
        RecordSet address(desk, "endereco");
        address.openEmpty();
        address.append();
        address.setValue("NOM_LOGR", "RUA DAS FLORES");
        Transaction tx(desk);
        AnimalWriter::insert(tx, animal, address, owner.key);
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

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
        // Threads may fail at the same time, so appends to failures are serialised by this mutex.
        std::mutex guard;
        QStringList failures;
        std::vector<std::thread> desks;
        for (int w = 0; w < workstations; ++w) {
            // w is captured by value so each thread keeps its own index after the loop moves on.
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
        // The fresh database already has 2 species, so 3 workstations of 30 rows give 92 rows. The
        // count, the distinct count and the maximum must all be 92, with minimum 1.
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

    // One workstation deletes an owner while another saves a new animal of
    // his. They wait for each other, never deadlock, and whichever loses is
    // told in the system's words: the animal was saved first and the owner
    // keeps it, or the owner went first and the animal is not saved.
    void deletingAnOwnerWhileHisNewAnimalIsSaved()
    {
        constexpr int rounds = 25;
        const QString ownerHasAnimals = OwnerWriter::deletionChecks().first().refusal;
        const QString ownerGone =
            QStringLiteral("O proprietário foi excluído em outra estação de trabalho.\rO animal não foi gravado.");
        QList<Owner> owners;
        for (int n = 0; n < rounds; ++n)
            owners << addOwner(*db, n);

        // Each thread writes only its own list, one element per round. The main thread reads them
        // only after both joins.
        QStringList deletions(rounds), saves(rounds);
        // Both threads wait at the barrier before every round, so each deletion and save of the
        // same owner start together.
        std::barrier together(2);
        std::thread deleting([&] {
            auto desk = TestDatabase::anotherWorkstation("deleting");
            for (int n = 0; n < rounds; ++n) {
                together.arrive_and_wait();
                deletions[n] = deleteOwner(*desk, owners[n]);
            }
        });
        std::thread saving([&] {
            auto desk = TestDatabase::anotherWorkstation("saving");
            for (int n = 0; n < rounds; ++n) {
                together.arrive_and_wait();
                saves[n] = saveAnimalOf(*desk, owners[n]);
            }
        });
        deleting.join();
        saving.join();

        for (int n = 0; n < rounds; ++n) {
            // Either the deletion was refused with the first deletion check's text and the animal
            // was saved, or the deletion went through and the save was refused with ownerGone.
            const bool ownerKept = deletions[n] == ownerHasAnimals && saves[n].isEmpty();
            const bool animalRefused = deletions[n].isEmpty() && saves[n] == ownerGone;
            QVERIFY2(ownerKept || animalRefused,
                     qPrintable(QString("round %1: deletion \"%2\", save \"%3\"").arg(n).arg(deletions[n], saves[n])));
            Statement animals(db->orva(), "SELECT count(*) FROM animal WHERE Id_Proprietario = :owner");
            // The database must agree with the outcome: one animal when the owner was kept, none
            // when the save was refused.
            QCOMPARE(animals.bind(":owner", owners[n].key).scalar().toInt(), ownerKept ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
