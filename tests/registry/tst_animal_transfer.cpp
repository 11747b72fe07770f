/*
 * Tests the animal-transfer window against a fresh test database that is seeded again before each
 * test. init creates three owners and four animals and stores their generated keys by name in ids.
 * Most tests open the window with two owners on its sides, move animal captions between the two
 * lists, call transfer, and then check the owner stored on each animal row, the rows in
 * histo_muda_proprietario and the one message recorded. The small helpers run their SQL through
 * Statement on db->orva(). cleanup resets window before db, so a window built from *db never
 * outlives the module.
 */
#include "TestDatabase.h"

#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AnimalItemList.h"
#include "registry/AnimalTransfer.h"
#include "registry/TfrmProprietarioPesquisa.h"
#include "registry/TfrmTransferir_Animal.h"
#include "shell/FunctionLauncher.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSqlQuery>
#include <QTreeView>
#include <QtTest>

namespace {

// On success transfer shows this text as a Warning, even when no animal needs to change owner.
const QString done = QStringLiteral("Operação realizada com sucesso!");
// Every refusal for a stale side or a deleted owner ends with this suffix; its leading \r comes
// straight after the reason sentence.
const QString nothingTransferred = QStringLiteral("\rNenhum animal foi transferido.");

} // namespace

// A small registry:
//   ANA first owner: REX (chip "982 000 1", pedigree "P-1"), MIMI, TOBY
//   BRUNO new owner, no animals
//   CARLA third owner: NINA
class TestAnimalTransfer : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Replaced by open and by tests that build the window themselves, and reset in cleanup.
    std::unique_ptr<TfrmTransferir_Animal> window;
    // Owners and animals share one map, so every seeded name must be unique across both; a missing
    // name yields key 0 through value().
    QHash<QString, qint64> ids;  // owners and animals by name

    // Binds :a only when a non-null value is given, so SQL without parameters can use the same
    // helper.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    qint64 lastKey(const QString &table, const QString &key)
    {
        // Takes the row just inserted to be the one with the largest key, which holds only while
        // keys grow. The table and column are formatted into the SQL text, so pass only literal
        // names.
        return scalar(QString("SELECT max(%1) FROM %2").arg(key, table)).toLongLong();
    }
    void owner(const QString &name)
    {
        // Only Nome is stored, so these owners have no address; the picker test depends on that.
        Statement(db->orva(), "INSERT INTO proprietario (Nome) VALUES (:n)").bind(":n", name).exec();
        ids[name] = lastKey("proprietario", "Id_Proprietario");
    }
    void animal(const QString &ownerName, const QString &name, const QVariant &chip = {},
                const QVariant &pedigree = {})
    {
        // In init only REX gets a chip and a pedigree; the other animals are inserted without
        // those arguments.
        Statement(db->orva(), "INSERT INTO animal (Id_Proprietario, Nome, Num_Microchip, Num_Pedigree) "
                              "VALUES (:p, :n, :c, :g)")
            .bind(":p", ids.value(ownerName)).bind(":n", name).bind(":c", chip).bind(":g", pedigree).exec();
        ids[name] = lastKey("animal", "Id_Animal");
    }
    qint64 ownerOf(const QString &animalName)
    {
        // A deleted animal has no row, so the null result converts to 0; the "deleted" case in
        // aStaleSideIsRefused expects exactly that.
        return scalar("SELECT Id_Proprietario FROM animal WHERE Id_Animal = :a", ids.value(animalName)).toLongLong();
    }
    int historyRows() { return scalar("SELECT count(*) FROM histo_muda_proprietario").toInt(); }
    // The text both lists show for an animal, its key, " - " and its name; an animal with key 7
    // named MIMI reads "7 - MIMI".
    QString caption(const QString &animalName) { return QString::number(ids.value(animalName)) + " - " + animalName; }

    // The window with these owners on its sides.
    TfrmTransferir_Animal &open(const QString &first, const QString &second)
    {
        // A new window each time, so no list or box state carries over from an earlier open.
        window = std::make_unique<TfrmTransferir_Animal>(*db);
        window->show();
        window->fillSide(1, ids.value(first), first, "RUA A");
        window->fillSide(2, ids.value(second), second, "RUA B");
        return *window;
    }
    void moveRight(TfrmTransferir_Animal &w, const QString &animalName)
    {
        // Selects the row whose caption matches, then moves the selection to side 2; an absent
        // caption gives index -1.
        w.list(1)->select(w.list(1)->captions().indexOf(caption(animalName)));
        w.moveSelected(2);
    }
    void moveLeft(TfrmTransferir_Animal &w, const QString &animalName)
    {
        w.list(2)->select(w.list(2)->captions().indexOf(caption(animalName)));
        w.moveSelected(1);
    }

private slots:
    // QtTest runs this before every test function, so each test starts from the same seeded
    // registry. The userId set here is the value later checked in Inserido_Por.
    void init()
    {
        db = TestDatabase::fresh();
        db->currentUser().userId = "2";
        ids.clear();
        owner("ANA PRIMEIRA");
        animal("ANA PRIMEIRA", "REX", "982 000 1", "P-1");
        animal("ANA PRIMEIRA", "MIMI");
        animal("ANA PRIMEIRA", "TOBY");
        owner("BRUNO NOVO");
        owner("CARLA TERCEIRA");
        animal("CARLA TERCEIRA", "NINA");
    }
    // The window goes first because it was built from *db.
    void cleanup()
    {
        window.reset();
        db.reset();
    }

    void sidesShowTheOwnersAndTheirAnimals()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        // The code prefix in the title is the same code the permission test registers with
        // FunctionLauncher.
        QCOMPARE(w.windowTitle(), QString("021 - Transferir animal."));
        QCOMPARE(w.dateBox()->date(), QDate::currentDate());
        QCOMPARE(w.codeBox(1)->text(), QString::number(ids["ANA PRIMEIRA"]));
        QCOMPARE(w.nameBox(2)->text(), QString("BRUNO NOVO"));
        QCOMPARE(w.addressBox(2)->text(), QString("RUA B"));
        QCOMPARE(w.list(1)->captions(), (QStringList{caption("REX"), caption("MIMI"), caption("TOBY")}));
        // In the detail view, column 1 holds the chip and column 2 the pedigree of REX, the first
        // row.
        const QAbstractItemModel *items = w.list(1)->detailView()->model();
        QCOMPARE(items->index(0, 1).data().toString(), QString("982 000 1"));
        QCOMPARE(items->index(0, 2).data().toString(), QString("P-1"));
        QCOMPARE(w.list(2)->count(), 0);
        QVERIFY(!w.action("Relatório...")->isVisible());

        // An owner without animals empties the side that listed another's.
        w.fillSide(2, ids["CARLA TERCEIRA"], "CARLA TERCEIRA", "");
        QCOMPARE(w.list(2)->captions(), QStringList{caption("NINA")});
        w.fillSide(2, ids["BRUNO NOVO"], "BRUNO NOVO", "");
        QCOMPARE(w.list(2)->count(), 0);

        // Clearing empties both lists and the code, name and address boxes of both sides.
        w.action("&Limpar")->trigger();
        for (int side : {1, 2}) {
            QCOMPARE(w.list(side)->count(), 0);
            for (QLineEdit *box : {w.codeBox(side), w.nameBox(side), w.addressBox(side)})
                QVERIFY(box->text().isEmpty());
        }
    }

    void movingItemsWritesNothing()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        Messages::Recorder messages;
        // Of these two calls exactly one message is recorded, and it is an error; side 1 keeps all
        // three animals.
        w.moveSelected(1);  // "<" with nothing on side 2
        w.moveSelected(2);  // ">" with nothing selected
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QString("Erro ao tentar transferir."));
        QCOMPARE(w.list(1)->count(), 3);

        moveRight(w, "MIMI");
        QCOMPARE(w.list(2)->captions(), QStringList{caption("MIMI")});
        w.list(2)->detailView()->clearSelection();
        messages.clear();
        w.moveSelected(1);  // "<" with nothing selected does nothing
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(w.list(2)->count(), 1);

        // moveAll appends the moved items in reverse: side 1 holds REX, TOBY, so side 2 becomes
        // MIMI, TOBY, REX. Moving everything back gives REX, TOBY, MIMI.
        w.moveAll(2);
        QCOMPARE(w.list(2)->captions(), (QStringList{caption("MIMI"), caption("TOBY"), caption("REX")}));
        w.moveAll(1);
        QCOMPARE(w.list(1)->captions(), (QStringList{caption("REX"), caption("TOBY"), caption("MIMI")}));
        // The chip column travels with the item through both moves.
        QCOMPARE(w.list(1)->detailView()->model()->index(0, 1).data().toString(), QString("982 000 1"));
        // Moving items only changes the screen; the database is written only by transfer.
        QCOMPARE(ownerOf("MIMI"), ids["ANA PRIMEIRA"]);
        QCOMPARE(historyRows(), 0);

        // Only side 1 switches its view.
        QCOMPARE(w.list(2)->detailView()->contextMenuPolicy(), Qt::DefaultContextMenu);
        // The view-switching menu is a child of side 1's list; triggering its "Icone" action makes
        // the icon view current, in IconMode.
        auto *menu = w.list(1)->findChild<QMenu *>();
        QVERIFY(menu);
        for (QAction *view : menu->actions()) {
            if (view->text() == "Icone")
                view->trigger();
        }
        QCOMPARE(w.list(1)->currentView(), w.list(1)->iconView());
        QCOMPARE(w.list(1)->iconView()->viewMode(), QListView::IconMode);
    }

    void oneAnimalMovedWritesOneHistoryRow()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        // The chosen date is stored with a midnight time, as the time check below shows.
        const QDate date(2024, 3, 5);
        w.dateBox()->setDate(date);
        moveRight(w, "MIMI");
        Messages::Recorder messages;
        QVERIFY(w.transfer());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Warning);
        QCOMPARE(messages.lastText(), done);
        QCOMPARE(ownerOf("MIMI"), ids["BRUNO NOVO"]);
        QCOMPARE(ownerOf("REX"), ids["ANA PRIMEIRA"]);
        QCOMPARE(ownerOf("TOBY"), ids["ANA PRIMEIRA"]);
        QCOMPARE(historyRows(), 1);
        Statement row(db->orva(), "SELECT Id_Animal, Id_Anterior_Proprietario, Id_Proprietario, Dt_Muda_Proprietario, "
                                  "Inserido_Por, Inserido_Em, Id_Histo_Muda_Proprietario FROM histo_muda_proprietario");
        row.exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toLongLong(), ids["MIMI"]);
        QCOMPARE(row.value(1).toLongLong(), ids["ANA PRIMEIRA"]);
        QCOMPARE(row.value(2).toLongLong(), ids["BRUNO NOVO"]);
        QCOMPARE(row.dateTime(3).date(), date);
        QCOMPARE(row.dateTime(3).time(), QTime(0, 0));
        // The key given to currentUser in init.
        QCOMPARE(row.value(4).toInt(), 2);
        QVERIFY(row.dateTime(5).isValid());
        // The first history row gets key 1.
        QCOMPARE(row.value(6).toInt(), 1);
        row.finish();

        // Everything already belongs to its side: nothing more, still success.
        messages.clear();
        QVERIFY(w.transfer());
        QCOMPARE(messages.lastText(), done);
        QCOMPARE(historyRows(), 1);
    }

    void oneEachWayWritesTwoRows()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "CARLA TERCEIRA");
        moveRight(w, "REX");
        moveLeft(w, "NINA");
        Messages::Recorder messages;
        QVERIFY(w.transfer());
        QCOMPARE(ownerOf("REX"), ids["CARLA TERCEIRA"]);
        QCOMPARE(ownerOf("NINA"), ids["ANA PRIMEIRA"]);
        Statement rows(db->orva(), "SELECT Id_Animal, Id_Anterior_Proprietario, Id_Proprietario "
                                   "FROM histo_muda_proprietario ORDER BY Id_Histo_Muda_Proprietario");
        rows.exec();
        QStringList written;
        while (rows.next())
            written << QString("%1:%2>%3").arg(rows.value(0).toLongLong()).arg(rows.value(1).toLongLong())
                           .arg(rows.value(2).toLongLong());
        const QString ana = QString::number(ids["ANA PRIMEIRA"]), carla = QString::number(ids["CARLA TERCEIRA"]);
        // Ordered by history key, NINA's row, moving from side 2 to side 1, comes before REX's
        // row; each entry reads animal:from>to.
        QCOMPARE(written, (QStringList{QString::number(ids["NINA"]) + ":" + carla + ">" + ana,
                                       QString::number(ids["REX"]) + ":" + ana + ">" + carla}));
    }

    // The rows fix the order of the checks. A missing first owner is reported ahead of a missing
    // second owner and ahead of a future date ("no owner, tomorrow"). The date is checked only
    // once both owners are set, and 366 days ahead is refused just like 1 day.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("message");
        const QString future = QStringLiteral("Data da transferência inválida!");
        QTest::newRow("same owner") << "ANA PRIMEIRA" << "ANA PRIMEIRA" << 0
                                    << "O primeiro e o segundo proprietário selecionado são os mesmos.";
        QTest::newRow("no first owner") << "" << "BRUNO NOVO" << 0 << "Falta selecionar o primeiro proprietário!";
        QTest::newRow("no second owner") << "ANA PRIMEIRA" << "" << 0 << "Falta selecionar o segundo proprietário!";
        QTest::newRow("no owner at all") << "" << "" << 0 << "Falta selecionar o primeiro proprietário!";
        QTest::newRow("no owner, tomorrow") << "" << "BRUNO NOVO" << 1 << "Falta selecionar o primeiro proprietário!";
        QTest::newRow("tomorrow") << "ANA PRIMEIRA" << "BRUNO NOVO" << 1 << future;
        QTest::newRow("next year") << "ANA PRIMEIRA" << "BRUNO NOVO" << 366 << future;
    }
    void checksInOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, daysAhead);
        QFETCH(QString, message);
        window = std::make_unique<TfrmTransferir_Animal>(*db);
        window->show();
        // The date is relative to the database clock from ServerClock, not the local one, so
        // daysAhead 0 is always today and passes.
        window->dateBox()->setDate(ServerClock::now(db->orva()).date().addDays(daysAhead));
        // An empty name leaves that side unfilled.
        if (!first.isEmpty())
            window->fillSide(1, ids[first], first, {});
        if (!second.isEmpty())
            window->fillSide(2, ids[second], second, {});
        // Moves whatever side 1 lists, so where side 1 has an owner a transfer is pending and only
        // the checks can stop it.
        window->moveAll(2);
        Messages::Recorder messages;
        QVERIFY(!window->transfer());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Warning);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(historyRows(), 0);
        QCOMPARE(ownerOf("REX"), ids["ANA PRIMEIRA"]);
        // A date refusal puts the focus on the date box.
        if (daysAhead && !first.isEmpty())
            QCOMPARE(window->focusWidget(), window->dateBox());
    }

    // The second history row fails: the first animal keeps its owner too.
    void aFailingHistoryRowLeavesEveryAnimalWithItsOwner()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        moveRight(w, "REX");
        moveRight(w, "MIMI");
        // The partial unique index allows one dated history row per animal. The row inserted next,
        // for MIMI, makes MIMI's new row break the index during transfer.
        QSqlQuery ddl(db->orva().database());
        QVERIFY(ddl.exec("CREATE UNIQUE INDEX one_transfer_each ON histo_muda_proprietario (Id_Animal) "
                         "WHERE Dt_Muda_Proprietario IS NOT NULL"));
        Statement(db->orva(), "INSERT INTO histo_muda_proprietario (Id_Histo_Muda_Proprietario, Id_Animal, "
                              "Id_Proprietario, Dt_Muda_Proprietario) VALUES (1, :a, :p, :d)")
            .bind(":a", ids["MIMI"]).bind(":p", ids["ANA PRIMEIRA"])
            .bind(":d", QDateTime(QDate(2020, 1, 1), QTime(0, 0)))
            .exec();
        Messages::Recorder messages;
        QVERIFY(!w.transfer());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        // REX is back with its owner, so the whole transfer was undone, not just the failing row.
        // The count of 1 is the row inserted by this test.
        QCOMPARE(ownerOf("REX"), ids["ANA PRIMEIRA"]);
        QCOMPARE(ownerOf("MIMI"), ids["ANA PRIMEIRA"]);
        QCOMPARE(historyRows(), 1);
    }

    // Each row names how the data behind the screen changes and a fragment the refusal must
    // contain.
    void aStaleSideIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("moved by another workstation") << "moved" << " não pertence mais ao proprietário ";
        QTest::newRow("deleted by another workstation") << "deleted" << " não existe mais.";
        QTest::newRow("side 1 chosen again") << "rechosen" << " não pertence mais ao proprietário ";
    }
    void aStaleSideIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        moveRight(w, "REX");
        moveRight(w, "MIMI");
        qint64 expectedOwner = ids["ANA PRIMEIRA"];
        // Re-choosing side 1 as CARLA leaves REX and MIMI on side 2 although they were taken from
        // ANA, so the message names REX and CARLA's key.
        if (change == "rechosen") {
            w.fillSide(1, ids["CARLA TERCEIRA"], "CARLA TERCEIRA", {});
            moveRight(w, "NINA");
            expectedOwner = ids["CARLA TERCEIRA"];
        } else {
            // A second connection changes MIMI behind the open window; in the "moved" case a real
            // transfer made there does it.
            auto other = TestDatabase::anotherWorkstation("other");
            if (change == "moved") {
                AnimalTransfer::run(*other, {ids["CARLA TERCEIRA"], {{ids["MIMI"], "MIMI"}}},
                                    {ids["ANA PRIMEIRA"], {}}, QDate(2024, 1, 2));
            } else {
                Statement(other->orva(), "DELETE FROM animal WHERE Id_Animal = :a").bind(":a", ids["MIMI"]).exec();
            }
        }
        // Read after the change, so the final check shows that this transfer left MIMI as it found
        // it.
        const qint64 mimiOwner = change == "deleted" ? 0 : ownerOf("MIMI");
        const int history = historyRows();

        Messages::Recorder messages;
        QVERIFY(!w.transfer());
        const QString named = "O animal " + (change == "rechosen" ? caption("REX") : caption("MIMI")) + message;
        QVERIFY2(messages.lastText().startsWith(named), qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().endsWith(nothingTransferred));
        // A "no longer belongs" message ends the reason with the owner's key and a period.
        if (message.contains("pertence"))
            QVERIFY(messages.lastText().contains(QString::number(expectedOwner) + "."));
        QCOMPARE(ownerOf("REX"), ids["ANA PRIMEIRA"]);
        // NINA was moved on screen in the "rechosen" case but keeps her stored owner.
        QCOMPARE(ownerOf("NINA"), ids["CARLA TERCEIRA"]);
        QCOMPARE(ownerOf("MIMI"), mimiOwner);
        QCOMPARE(historyRows(), history);
    }

    // The receiving owner deleted at another workstation: refused in plain
    // words under the owners' lock, nothing moved.
    void aDeletedOwnerReceivesNothing()
    {
        TfrmTransferir_Animal &w = open("ANA PRIMEIRA", "BRUNO NOVO");
        moveRight(w, "REX");
        auto other = TestDatabase::anotherWorkstation("other");
        // The receiving owner is removed over the other connection while REX is pending on side 2.
        Statement(other->orva(), "DELETE FROM proprietario WHERE Id_Proprietario = :o").bind(":o", ids["BRUNO NOVO"]).exec();
        const int history = historyRows();

        Messages::Recorder messages;
        QVERIFY(!w.transfer());
        QCOMPARE(messages.lastText(),
                 "O proprietário " + QString::number(ids["BRUNO NOVO"]) + " não existe mais." + nothingTransferred);
        QCOMPARE(ownerOf("REX"), ids["ANA PRIMEIRA"]);
        QCOMPARE(historyRows(), history);
    }

    void thePickerFillsItsSideAndNothingOnceTheWindowIsGone()
    {
        window = std::make_unique<TfrmTransferir_Animal>(*db);
        window->show();
        // The picker is tied to side 2; a search fills that side at once, without confirm.
        QPointer<TfrmProprietarioPesquisa> picker = window->pickOwner(2);
        QCOMPARE(picker->side(), 2);
        picker->fieldList()->setCurrentText("Nome");
        picker->textField()->setText("CARLA");
        picker->search();
        QCOMPARE(window->codeBox(2)->text(), QString::number(ids["CARLA TERCEIRA"]));
        QCOMPARE(window->nameBox(2)->text(), QString("CARLA TERCEIRA"));
        // CARLA was inserted without an address, so the box shows this fixed text instead.
        QCOMPARE(window->addressBox(2)->text(), QString("Endereço não encontrado."));
        QCOMPARE(window->list(2)->captions(), QStringList{caption("NINA")});
        QVERIFY(window->codeBox(1)->text().isEmpty());

        // With the window gone, searching and confirming must neither crash nor write; the
        // QPointer turns null once the picker is deleted, which QTRY_VERIFY waits for.
        window.reset();
        picker->textField()->setText("ANA");
        picker->search();
        picker->confirm();
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(ownerOf("NINA"), ids["CARLA TERCEIRA"]);
    }

    // The Transferir action is shown and enabled only when both Incluir and Alterar are "S" in row
    // 20 for the profile.
    void transferHiddenByPermissionRow20_data()
    {
        QTest::addColumn<QString>("incluir");
        QTest::addColumn<QString>("alterar");
        QTest::addColumn<bool>("shown");
        QTest::newRow("allowed") << "S" << "S" << true;
        QTest::newRow("no including") << "N" << "S" << false;
        QTest::newRow("no changing") << "S" << "N" << false;
    }
    void transferHiddenByPermissionRow20()
    {
        QFETCH(QString, incluir);
        QFETCH(QString, alterar);
        QFETCH(bool, shown);
        db->currentUser().profileId = "1";
        // Any existing row 20 for profile 1 is removed first, so the insert cannot duplicate it.
        Statement(db->orva(), "DELETE FROM perfil_form WHERE Id_Perfil = 1 AND Id_Form = 20").exec();
        Statement(db->orva(), "INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, "
                              "Imprimir) VALUES (1, 20, 'S', :i, :a, 'S', 'S')")
            .bind(":i", incluir).bind(":a", alterar).exec();
        TdtmPrincipal &module = *db;
        // The factory captures the module by reference, so the open window uses the same test
        // database.
        FunctionLauncher::registerWindow("021", [&module] { return new TfrmTransferir_Animal(module); });
        QMdiArea workspace;
        workspace.show();
        auto *opened = qobject_cast<TfrmTransferir_Animal *>(FunctionLauncher(&workspace, *db).open("021"));
        QVERIFY(opened);
        QCOMPARE(opened->action("&Transferir")->isVisible(), shown);
        QCOMPARE(opened->action("&Transferir")->isEnabled(), shown);
        // The window lives in an MDI frame without a close button, so Sair is the only way out
        // shown here.
        auto *frame = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(frame);
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        opened->action("&Sair")->trigger();
        // Closing finishes after control returns to the event loop, hence the waiting check.
        QTRY_VERIFY(workspace.subWindowList().isEmpty());
    }
};

// Creates the application object and runs every private slot; the moc include is needed because
// Q_OBJECT sits in this .cpp file.
QTEST_MAIN(TestAnimalTransfer)
#include "tst_animal_transfer.moc"
