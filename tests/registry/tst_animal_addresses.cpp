/*
 * Tests the animal-address window TfrmEndereco_Animal, its search dialog
 * TfrmPesquisaNovoEndAnimal, the NearestNumber lookup of property coordinates and
 * AnimalAddresses::remove. Each test runs on a fresh database loaded with demo data. Helpers at
 * the top count rows, pick an animal with the right shape, and open the window into a member so it
 * outlives the helper. The recorder member captures every message box, so tests can answer
 * questions and compare texts. Coordinate tests write properties to LogradouroImovel on the padrao
 * connection, and the export test reads the written dBase file back through DbfReadBack.
 */
#include "DbfReadBack.h"
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalAddresses.h"
#include "registry/NearestNumber.h"
#include "registry/TfrmEndereco_Animal.h"
#include "registry/TfrmPesquisaNovoEndAnimal.h"
#include "schema/DemoData.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

const QString saved = QStringLiteral("Operação realizada com sucesso!");
const QString onlyOne = QStringLiteral("O animal só tem um endereço e este não pode ser excluído!");
const QString noAddress = QStringLiteral("Não há registro de endereço.");
// The street code that new addresses are given; the demo data must hold at least one property on
// it, as the microchip test checks.
const qint64 street = 1001;

using Numbers = QList<int>;

} // namespace

class TestAnimalAddresses : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Created in init and kept for the whole test, so it also captures messages raised while
    // windows open; it is reset before the database.
    std::unique_ptr<Messages::Recorder> messages;
    std::unique_ptr<TfrmEndereco_Animal> window;

    // Binds :a only when a non-null value is given, so queries without that parameter can use the
    // same helper.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    // Turns the single value into a number; a NULL result, such as min() over no rows, comes back
    // as 0.
    qint64 count(const QString &sql, const QVariant &bound = {}) { return scalar(sql, bound).toLongLong(); }
    // Joining endereco means a link row that points at no address is not counted, which the
    // failing-link test relies on.
    qint64 addressesOf(qint64 animal)
    {
        return count("SELECT count(*) FROM endereco_animal a JOIN endereco b ON b.Id_Endereco = a.Id_Endereco "
                     "WHERE a.Id_Animal = :a", animal);
    }
    qint64 ownerOf(qint64 animal) { return count("SELECT Id_Proprietario FROM animal WHERE Id_Animal = :a", animal); }
    // An animal of an owner who has another one, with a single address.
    qint64 animalWithSibling()
    {
        // min() makes the choice the same on every run; the result is 0 when no animal fits.
        return count("SELECT min(a.Id_Animal) FROM animal a WHERE "
                     "(SELECT count(*) FROM animal s WHERE s.Id_Proprietario = a.Id_Proprietario) >= 2 AND "
                     "(SELECT count(*) FROM endereco_animal e WHERE e.Id_Animal = a.Id_Animal) = 1");
    }

    TfrmEndereco_Animal &open()
    {
        // Assigning destroys any window opened earlier in the same test.
        window = std::make_unique<TfrmEndereco_Animal>(*db);
        window->show();
        return *window;
    }
    // "&OK" of the search dialog on the animal, then the new address typed.
    void typeNewAddress(TfrmEndereco_Animal &w, qint64 animal, const QVariant &streetCode, const QVariant &number)
    {
        // Does what "&OK" of the search dialog does: it fills the owner and animal and leaves the
        // address set inserting a new row.
        w.choose(ownerOf(animal), animal);
        QCOMPARE(w.address().state(), RecordSet::State::Inserting);
        w.address().setValue("NUM_LOGR", streetCode);
        w.address().setValue("NUM_SEQU_LOGR", 1);
        w.address().setValue("NOM_LOGR", "RUA DE TESTE");
        w.address().setValue("NUM_IMOV_LOGR", number);
    }
    // The animal given a second address, both loaded by "Atualizar".
    TfrmEndereco_Animal &openOnSecondAddress(qint64 animal)
    {
        TfrmEndereco_Animal &w = open();
        typeNewAddress(w, animal, street, 10);
        // Saved and then refreshed, so both addresses of the animal are loaded, newest first.
        w.save();
        w.refresh();
        return w;
    }
    void addProperties(qint64 code, const Numbers &numbers)
    {
        // Writes one property per number. x is n and y is -n, so the returned coordinates reveal
        // which property was picked. The number's first five characters are n padded with zeros,
        // which is how the microchip test reads a house number back.
        for (int n : numbers)
            Statement(db->padrao(), "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) "
                                    "VALUES (:street, :number, :x, :y)")
                .bind(":street", code)
                .bind(":number", QString("%1000").arg(n, 5, 10, QChar('0')))
                .bind(":x", n)
                .bind(":y", -n)
                .exec();
    }

private slots:
    void init()
    {
        // Demo data is loaded before the recorder exists, so only messages from the test itself
        // are recorded.
        db = TestDatabase::fresh();
        DemoData::load(*db);
        messages = std::make_unique<Messages::Recorder>();
    }
    void cleanup()
    {
        // Torn down in reverse order of use: the window first, then the recorder, then the
        // database the window reads.
        window.reset();
        messages.reset();
        db.reset();
    }

    void nearestNumber_data()
    {
        QTest::addColumn<Numbers>("properties");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("found");  // the property whose coordinates are taken; 0 for none

        // The property with the exact number is taken.
        QTest::newRow("exact") << Numbers{40, 42, 44} << 42 << 42;
        // 42 is even and both neighbours are odd; 31 is 11 away and 57 is 15 away, so 31 is taken.
        QTest::newRow("no even neighbour: the nearer odd one") << Numbers{31, 57} << 42 << 31;
        // 40 and 60 are both 10 away from 50; the upper one wins the tie.
        QTest::newRow("equal distance: the upper one") << Numbers{40, 60} << 50 << 60;
        // 49 is only 1 away but on the odd side; 70 shares 50's parity, so it is taken even though
        // it is 20 away.
        QTest::newRow("same side before the nearer other side") << Numbers{49, 70} << 50 << 70;
        QTest::newRow("below only") << Numbers{20, 21} << 50 << 20;
        QTest::newRow("above only") << Numbers{150} << 50 << 150;
        // 151 is 101 away from 50, and 400 is further, so nothing is found and both coordinates
        // stay 0.
        QTest::newRow("none within 100") << Numbers{151, 400} << 50 << 0;
        QTest::newRow("small numbers") << Numbers{3, 120} << 1 << 3;
        // 123456 has more than five digits, so no property matches even with 99990 on the street.
        QTest::newRow("beyond five digits") << Numbers{99990} << 123456 << 0;
    }
    void nearestNumber()
    {
        QFETCH(Numbers, properties);
        QFETCH(int, number);
        QFETCH(int, found);
        const qint64 code = 99001;
        addProperties(code, properties);
        // The searched number also exists on the next street code, so a result taken from that
        // street would show in the "none" rows.
        addProperties(code + 1, {number});  // the same number on another street
        const NearestNumber::Coordinates at = NearestNumber::locate(db->padrao(), code, number);
        // found is 0 for no match, giving coordinates (0, 0) because x and y are n and -n.
        QCOMPARE(at.x, double(found));
        QCOMPARE(at.y, double(-found));
    }

    void failingReadGivesNoCoordinates()
    {
        addProperties(99001, {42});
        // With the table dropped, the read fails; locate must return zero coordinates rather than
        // throw.
        QSqlQuery drop(db->padrao().database());
        QVERIFY(drop.exec("DROP TABLE LogradouroImovel"));
        const NearestNumber::Coordinates at = NearestNumber::locate(db->padrao(), 99001, 42);
        QCOMPARE(at.x, 0.0);
        QCOMPARE(at.y, 0.0);
    }

    // The clerk's road: the animal found by its microchip typed with blanks,
    // a new address at a property of street 1001, the history counted, the
    // newest deleted and the last one kept.
    void newAddressFoundByMicrochip()
    {
        // An animal with a microchip and exactly one address.
        const qint64 animal = count("SELECT min(a.Id_Animal) FROM animal a WHERE a.Num_Microchip IS NOT NULL AND "
                                    "(SELECT count(*) FROM endereco_animal e WHERE e.Id_Animal = a.Id_Animal) = 1");
        QVERIFY(animal > 0);
        QString chip = scalar("SELECT Num_Microchip_Compacto FROM animal WHERE Id_Animal = :a", animal).toString();
        // Blanks are inserted into the compact chip number; the search must still find exactly one
        // animal.
        chip.insert(4, "  ").insert(9, ' ');
        // The lowest-numbered property on the street supplies the house number and the coordinates
        // the saved address should receive.
        Statement property(db->padrao(), "SELECT Num_Imov, Val_Cood_X, Val_Cood_Y FROM LogradouroImovel "
                                         "WHERE Num_Logr = :street ORDER BY Num_Imov");
        property.bind(":street", street).exec();
        QVERIFY(property.next());
        const int house = property.value(0).toString().left(5).toInt();
        const double x = property.value(1).toDouble(), y = property.value(2).toDouble();
        property.finish();

        TfrmEndereco_Animal &w = open();
        QCOMPARE(w.windowTitle(), QString("024 - Endereço do animal."));
        // "Gravar" stays disabled until the dialog starts a new address.
        QVERIFY(!w.action("Gravar")->isEnabled());
        w.openSearch();
        TfrmPesquisaNovoEndAnimal *dialog = w.searchDialog();
        QVERIFY(dialog && dialog->isModal());
        dialog->kindList()->setCurrentText("Microchip");
        dialog->textBox()->setText(chip);
        dialog->search();
        QCOMPARE(dialog->rows()->totalCount(), 1);
        QCOMPARE(dialog->statusText(), QString("Registro(os) encontrados: 1"));
        // "&OK" fills the animal and owner codes and starts inserting an address.
        dialog->ok();

        QCOMPARE(w.animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(w.ownerCodeBox()->text(), QString::number(ownerOf(animal)));
        QCOMPARE(w.address().state(), RecordSet::State::Inserting);
        QVERIFY(w.action("Gravar")->isEnabled() && w.action("Cancelar")->isEnabled());
        w.dateBox()->setText("02/03/2024");
        w.address().setValue("NUM_LOGR", street);
        w.address().setValue("NUM_SEQU_LOGR", 1);
        w.address().setValue("NOM_LOGR", "RUA DE TESTE");
        // A district number with a stale name typed alongside it; the saved name must come from
        // the bairro table instead.
        w.address().setValue("NUM_BAIR", scalar("SELECT min(NUM_BAIR) FROM endereco WHERE NUM_BAIR IS NOT NULL"));
        w.address().setValue("NOM_BAIR", "NOME ANTIGO");
        w.address().setValue("NUM_IMOV_LOGR", house);
        QVERIFY(w.save());
        QCOMPARE(messages->lastText(), saved);
        QVERIFY(!w.action("Gravar")->isEnabled());

        const QVariant key = w.address().key();
        // The subquery gives the highest address key, so the new address is checked to be the
        // latest one written.
        Statement row(db->orva(), "SELECT End_X, End_Y, NOM_BAIR, NUM_BAIR, Inserido_Por, data_inicial_end, "
                                  "(SELECT max(Id_Endereco) FROM endereco) FROM endereco WHERE Id_Endereco = :key");
        row.bind(":key", key).exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toDouble(), x);
        QCOMPARE(row.value(1).toDouble(), y);
        Statement name(db->padrao(), "SELECT nom_bair FROM bairro WHERE num_bair = :n");
        // The bairro name is trimmed before comparing, since the saved name is expected without
        // padding.
        QCOMPARE(row.value(2).toString(), name.bind(":n", row.value(3)).scalar().toString().trimmed());
        QCOMPARE(row.value(4).toString(), db->currentUser().userId);
        QCOMPARE(row.dateTime(5).date(), QDate(2024, 3, 2));
        QCOMPARE(row.value(6).toLongLong(), key.toLongLong());
        row.finish();

        w.refresh();
        const QString name2 = w.animalList()->currentText();
        // After the refresh, the status counts both addresses of the animal.
        QCOMPARE(w.statusText(), name2 + " já teve 2 endereço.");
        QCOMPARE(w.address().key(), key);  // the newest first
        messages->answerNext(true);
        QVERIFY(w.remove());
        // The question is the next-to-last message; another message follows it after the deletion.
        QCOMPARE(messages->shown().at(messages->shown().size() - 2).text,
                 "Você esta preste a deletar o endereço do " + name2 + "\rDeseje continuar?");
        QCOMPARE(addressesOf(animal), 1);
        QCOMPARE(count("SELECT count(*) FROM endereco WHERE Id_Endereco = :a", key), 0);
        QCOMPARE(w.address().rowCount(), 1);
        // The one remaining address cannot be deleted.
        QVERIFY(!w.remove());
        QCOMPARE(messages->lastText(), onlyOne);
        QCOMPARE(addressesOf(animal), 1);

        w.showPage(1);
        QCOMPARE(w.history().rowCount(), 1);
        // Sorting the history by column 6 reloads it without losing its row.
        w.sortHistory(6);
        QCOMPARE(w.history().rowCount(), 1);
    }

    void saveNeedsStreetCodeNumberAndRealDate_data()
    {
        QTest::addColumn<QVariant>("streetCode");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no street code") << QVariant() << QVariant(10) << "" << "Falta preencher o código do logradouro.";
        QTest::newRow("no number") << QVariant(street) << QVariant() << "" << "Falta preencher o número do imóvel.";
        // 31 February is rejected as a date that does not exist.
        QTest::newRow("no such day") << QVariant(street) << QVariant(10) << "31/02/2024" << "Data inválida.";
    }
    void saveNeedsStreetCodeNumberAndRealDate()
    {
        QFETCH(QVariant, streetCode);
        QFETCH(QVariant, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        const qint64 animal = animalWithSibling();
        const qint64 before = count("SELECT count(*) FROM endereco");
        TfrmEndereco_Animal &w = open();
        typeNewAddress(w, animal, streetCode, number);
        w.dateBox()->setText(date);
        // Each refusal leaves the row inserting with what was typed and writes no address.
        QVERIFY(!w.save());
        QCOMPARE(messages->lastText(), message);
        QCOMPARE(w.address().state(), RecordSet::State::Inserting);
        QCOMPARE(count("SELECT count(*) FROM endereco"), before);
        QCOMPARE(addressesOf(animal), 1);
    }

    // The link is written in the address's transaction: when it fails, the
    // address goes too, and the window stays with what was typed.
    void failingLinkLeavesNoAddress()
    {
        const qint64 animal = animalWithSibling();
        const qint64 before = count("SELECT count(*) FROM endereco");
        // A link row is written first for the key the next address is expected to receive, so
        // writing the real link fails inside the save.
        const qint64 nextKey = count("SELECT max(Id_Endereco) + 1 FROM endereco");
        Statement(db->orva(), "INSERT INTO endereco_animal (Id_Animal, Id_Endereco) VALUES (:a, :k)")
            .bind(":a", animal).bind(":k", nextKey).exec();
        TfrmEndereco_Animal &w = open();
        typeNewAddress(w, animal, street, 10);
        // The save fails with an error message, and the address insert is rolled back with the
        // link.
        QVERIFY(!w.save());
        QCOMPARE(messages->shown().last().kind, Messages::Kind::Error);
        QCOMPARE(count("SELECT count(*) FROM endereco"), before);
        QCOMPARE(w.address().state(), RecordSet::State::Inserting);

        // Once the blocking link is removed, the same typed row saves and the animal has two
        // addresses.
        Statement(db->orva(), "DELETE FROM endereco_animal WHERE Id_Endereco = :k").bind(":k", nextKey).exec();
        QVERIFY(w.save());
        QCOMPARE(count("SELECT count(*) FROM endereco"), before + 1);
        QCOMPARE(addressesOf(animal), 2);
    }

    // Another animal chosen empties the group, so "Excluir" cannot reach the
    // previous animal's addresses; nor can a deletion that names the wrong
    // animal.
    void deletionAfterChangeOfAnimal()
    {
        const qint64 animal = animalWithSibling();
        TfrmEndereco_Animal &w = openOnSecondAddress(animal);
        QCOMPARE(w.address().rowCount(), 2);
        const QVariant newest = w.address().key();

        // Picks whichever of the first two list entries is not current; both belong to the same
        // owner.
        const int other = w.animalList()->currentIndex() == 0 ? 1 : 0;
        const qint64 sibling = w.animalList()->itemData(other).toLongLong();
        w.animalList()->setCurrentIndex(other);
        // Changing the animal empties the address group, so "Excluir" has nothing to act on.
        QCOMPARE(w.address().rowCount(), 0);
        QVERIFY(!w.remove());
        QCOMPARE(messages->lastText(), noAddress);
        QCOMPARE(addressesOf(animal), 2);

        const qint64 siblingAddresses = addressesOf(sibling);
        Transaction tx(*db);
        // The sibling's id paired with this animal's address key must throw DbError and change
        // neither animal's addresses.
        QVERIFY_THROWS_EXCEPTION(DbError, AnimalAddresses::remove(tx, sibling, newest));
        tx.rollback();
        QCOMPARE(addressesOf(animal), 2);
        QCOMPARE(addressesOf(sibling), siblingAddresses);
    }

    // Counted again under the lock: an address deleted meanwhile by another
    // workstation leaves this one the last.
    void lastAddressRefusedUnderTheLock()
    {
        const qint64 animal = animalWithSibling();
        TfrmEndereco_Animal &w = openOnSecondAddress(animal);
        QCOMPARE(w.address().rowCount(), 2);
        // The window stays positioned on its last row while the other row is removed behind it.
        w.address().last();
        {
            Transaction tx(*db);
            // Stands in for another workstation: row 0 is deleted in its own committed
            // transaction, leaving the window's two cached rows stale.
            AnimalAddresses::remove(tx, animal, w.address().valueAt(0, "Id_Endereco"));
            tx.commit();
        }
        messages->answerNext(true);
        // The window still lists two rows, but the count taken under the lock finds one, so the
        // deletion is refused.
        QVERIFY(!w.remove());
        QCOMPARE(messages->lastText(), onlyOne);
        QCOMPARE(addressesOf(animal), 1);
    }

    void searchDialog()
    {
        const qint64 animal = animalWithSibling();
        // A name with an apostrophe checks that the search text reaches the query intact.
        Statement(db->orva(), "UPDATE animal SET Nome = 'REX D''OURO' WHERE Id_Animal = :a").bind(":a", animal).exec();
        TfrmEndereco_Animal &w = open();
        w.openSearch();
        QPointer<TfrmPesquisaNovoEndAnimal> dialog = w.searchDialog();
        QCOMPARE(dialog->windowTitle(), QString("Pesquisa"));
        // The dialog opens with no search kind chosen.
        QCOMPARE(dialog->kindList()->currentIndex(), -1);

        dialog->sortByTitle(1);
        // Sorting before any search is refused with a message.
        QCOMPARE(messages->lastText(), QString("Não há registro a ser ordenado!"));
        dialog->ok();  // no row: nothing happens
        QVERIFY(dialog->isVisible());
        QCOMPARE(w.ownerCodeBox()->text(), QString());

        // An animal without owner cannot be chosen: said, and the dialog stays.
        Statement(db->orva(), "INSERT INTO animal (Id_Proprietario, Nome) VALUES (NULL, 'SEM DONO')").exec();
        dialog->kindList()->setCurrentText("Nome animal");
        dialog->textBox()->setText("SEM DONO");
        dialog->search();
        QCOMPARE(dialog->rows()->totalCount(), 1);
        dialog->ok();
        QCOMPARE(messages->shown().last().kind, Messages::Kind::Error);
        QCOMPARE(messages->lastText(), QString("Animal sem proprietário!"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(w.ownerCodeBox()->text(), QString());

        dialog->kindList()->setCurrentText("Código animal");
        // A non-numeric code makes the search fail with a message and leaves the rows empty.
        dialog->textBox()->setText("12A");
        dialog->search();
        QCOMPARE(messages->lastText(),
                 QString("Erro ao realizar a pesquisa, reveja os texto se esta digitado corretamente."));
        QCOMPARE(dialog->rows()->rowCount(), 0);

        dialog->kindList()->setCurrentText("Nome animal");
        // A fragment from the middle of the name, including the apostrophe, still finds the
        // animal.
        dialog->textBox()->setText("X D'OU");
        dialog->search();
        QCOMPARE(dialog->rows()->totalCount(), 1);
        QCOMPARE(dialog->rows()->value(0, "Id_Animal").toLongLong(), animal);

        dialog->kindList()->setCurrentText("Código proprietário");
        dialog->textBox()->setText(QString::number(ownerOf(animal)));
        dialog->search();
        // Searching by owner returns at least the two animals of that owner.
        QVERIFY(dialog->rows()->totalCount() >= 2);
        dialog->sortByTitle(1);
        // After a title click on column 1, the rows are in ascending order of animal name.
        QVERIFY(dialog->rows()->value(0, "nome_Animal").toString()
                <= dialog->rows()->value(1, "nome_Animal").toString());
        // "&OK" on the first row fills the owner and starts a new address.
        dialog->ok();
        QCOMPARE(w.ownerCodeBox()->text(), QString::number(ownerOf(animal)));
        QCOMPARE(w.address().state(), RecordSet::State::Inserting);
    }

    void toolbarShowsOnlyItsButtons()
    {
        TfrmEndereco_Animal &w = open();
        QStringList shown;
        for (QAction *a : w.toolbar()->actions()) {
            // Separators are skipped, so only button captions are compared.
            if (!a->isSeparator())
                shown << a->text();
        }
        QCOMPARE(shown, QStringList({"Novo", "Alterar", "Excluir", "Gravar", "Cancelar", "&Exportação...",
                                     "&Pesquisar...", "Sair"}));
        // The hidden ones keep their keys.
        for (const char *caption : {"Atualizar", "Primeiro", "Anterior", "Próximo", "Último"}) {
            QAction *hidden = w.action(QString::fromUtf8(caption));
            QVERIFY(w.actions().contains(hidden) && hidden->isVisible() && !hidden->shortcuts().isEmpty());
        }
    }

    // Every animal that has an owner, whatever the current one; the names a
    // dBase file cuts to ten characters stay apart.
    void exportReadBack()
    {
        // An animal with no owner, which the export must leave out.
        Statement(db->orva(), "INSERT INTO animal (Id_Animal, Nome, Sexo) VALUES (99001, 'SEM DONO', 'M')").exec();
        QTemporaryDir dir;
        const QString path = dir.filePath("animais.dbf");
        TfrmEndereco_Animal &w = open();
        // The file chooser is replaced, so the export writes to the temporary path without asking.
        w.setFileChooser([path] { return path; });
        w.exportAnimals();
        QCOMPARE(messages->lastText(), QString("Exportação concluída."));

        const DbfReadBack table = DbfReadBack::of(path);
        QVERIFY(table.ok);
        QCOMPARE(table.records.size(), count("SELECT count(*) FROM animal WHERE Id_Proprietario IS NOT NULL"));
        const QStringList names = table.fieldNames();
        // All 16 field names stay distinct even though dBase cuts each name to ten characters.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 16);
        QList<int> widths;
        for (const DbfReadBack::Field &f : table.fields)
            widths << f.length;
        // The width of each field in file order; the first field is numeric and the second is
        // text.
        QCOMPARE(widths, QList<int>({11, 60, 100, 1, 3, 20, 100, 250, 50, 11, 50, 15, 15, 15, 15, 15}));
        QCOMPARE(table.fields.at(0).type, QString("N"));
        QCOMPARE(table.fields.at(1).type, QString("C"));
        bool found = false;
        // Looks for the ownerless animal's name in the third field; finding it would mean the
        // filter failed.
        for (const DbfReadBack::Record &r : table.records)
            found = found || r.value(table.fields.at(2).name).toString().trimmed() == "SEM DONO";
        QVERIFY(!found);
    }
};

QTEST_MAIN(TestAnimalAddresses)
#include "tst_animal_addresses.moc"
