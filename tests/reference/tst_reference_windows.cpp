/*
 * Qt Test suite that drives the reference maintenance windows through their actions, fields and
 * dialogs, with a fresh test database for each test. Each test opens a window by function code
 * through ReferenceWindows::create, or builds TfrmTallivoPrincipal for the vaccination catalogues.
 * It then triggers actions or calls postRow and deleteRow, and checks the enabled actions, the
 * recorded messages and the rows read back with SQL. Messages::Recorder captures the dialogs a
 * step raises and answers questions queued with answerNext before the step that asks them.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "export/TfrmTallivoPrincipal.h"
#include "reference/ReferenceSearchWindow.h"
#include "reference/ReferenceWindows.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

class TestReferenceWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Window under test, built over *db, so cleanup must reset it before db.
    std::unique_ptr<MaintenanceWindow> window;

    // Opens the window for a function code such as "010", destroying any window the test opened
    // before. It is shown so that visibility and focus checks hold.
    MaintenanceWindow &open(const QString &id)
    {
        window.reset(ReferenceWindows::create(id, *db));
        window->show();
        return *window;
    }

    // Run SQL on db->orva(), so tests can read back what a window stored, or change rows while the
    // window still shows the old ones.
    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // Lists the enabled actions among ten fixed names, in the order of the list, so comparing with
    // a literal list checks both the actions that are on and those that are off.
    QStringList enabledActions() const
    {
        QStringList enabled;
        // The names are decoded as UTF-8 because "Próximo" and "Último" are not ASCII.
        for (const char *name : {"Novo", "Alterar", "Excluir", "Atualizar", "Gravar", "Cancelar", "Primeiro",
                                 "Anterior", "Próximo", "Último"}) {
            if (window->action(QString::fromUtf8(name))->isEnabled())
                enabled << QString::fromUtf8(name);
        }
        return enabled;
    }

private slots:
    // Every test starts from the same seeded database, so keys and counts such as the two species
    // are predictable.
    void init() { db = TestDatabase::fresh(); }
    void cleanup()
    {
        // The window goes first because it was created over the database.
        window.reset();
        db.reset();
    }

    // With two species shown, the first row disables Primeiro and Anterior, and the last row
    // disables Próximo and Último. Editing leaves only Gravar and Cancelar. Cancelling a Novo
    // leaves an empty list, where only Novo and Atualizar remain.
    void actionsFollowTheStateOfTheList()
    {
        MaintenanceWindow &w = open("010");  // two species
        QCOMPARE(enabledActions(), QStringList({"Novo", "Alterar", "Excluir", "Atualizar", "Próximo", "Último"}));
        w.action("Último")->trigger();
        QCOMPARE(enabledActions(), QStringList({"Novo", "Alterar", "Excluir", "Atualizar", "Primeiro", "Anterior"}));
        w.action("Alterar")->trigger();
        QCOMPARE(enabledActions(), QStringList({"Gravar", "Cancelar"}));
        QVERIFY(!static_cast<QLineEdit *>(w.field("Nome"))->isReadOnly());
        w.action("Cancelar")->trigger();
        QVERIFY(static_cast<QLineEdit *>(w.field("Nome"))->isReadOnly());  // typing starts nothing
        w.action("Novo")->trigger();
        QCOMPARE(w.rows().rowCount(), 1);  // the list is reopened empty
        QCOMPARE(enabledActions(), QStringList({"Gravar", "Cancelar"}));
        w.action("Cancelar")->trigger();
        QCOMPARE(w.rows().rowCount(), 0);
        QCOMPARE(enabledActions(), QStringList({"Novo", "Atualizar"}));
        w.action("Atualizar")->trigger();
        QCOMPARE(w.rows().rowCount(), 2);
        QVERIFY(!w.action("Pesquisar")->isVisible());
    }

    // Created, found, changed and deleted, as a clerk would.
    void aSpeciesGoesThroughItsWholeCycle()
    {
        // The new species gets key 3 after the two seeded ones, and its name is stored in
        // capitals. A checked Ind_Status box saves INATIVO, while a new row saves ATIVO.
        MaintenanceWindow &w = open("010");
        Messages::Recorder messages;
        w.action("Novo")->trigger();
        typeText(w.field("Nome"), "cão d'água");
        typeText(w.field("Descricao"), "Cães de água portugueses");
        QVERIFY(w.postRow());
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QCOMPARE(w.rows().rowCount(), 1);  // only the new row until "Atualizar"
        QCOMPARE(w.rows().key().toInt(), 3);
        QCOMPARE(scalar("SELECT Nome FROM especie WHERE Id_Especie = 3").toString(), QString("CÃO D'ÁGUA"));
        QCOMPARE(scalar("SELECT Ind_Status FROM especie WHERE Id_Especie = 3").toString(), QString("ATIVO"));

        w.action("Atualizar")->trigger();
        // Atualizar reloads the whole table, so the new row must be located again before editing.
        QVERIFY(w.rows().locate("Id_Especie", 3));
        w.action("Alterar")->trigger();
        static_cast<QCheckBox *>(w.field("Ind_Status"))->setChecked(true);
        QVERIFY(w.postRow());
        QCOMPARE(scalar("SELECT Ind_Status FROM especie WHERE Id_Especie = 3").toString(), QString("INATIVO"));
        QCOMPARE(scalar("SELECT Modificado_Por FROM especie WHERE Id_Especie = 3").toInt(), 1);

        // The answer is queued before deleteRow, because the confirmation is asked inside that
        // call.
        messages.answerNext(true);
        QVERIFY(w.deleteRow());
        // The question is the second to last message, because the success message is shown after
        // it.
        QCOMPARE(messages.shown().at(messages.shown().size() - 2).text,
                 QString("O registro será excluído definitivamente.\rDeseja continuar?"));
        QCOMPARE(scalar("SELECT count(*) FROM especie").toInt(), 2);
        QCOMPARE(w.rows().rowCount(), 2);  // the whole table again
    }

    void deletingARowAnotherWorkstationDeletedSaysSo()
    {
        MaintenanceWindow &w = open("010");
        // The row is removed behind the window, which still shows key 1 as its current row.
        exec("DELETE FROM especie WHERE Id_Especie = 1");
        Messages::Recorder messages;
        messages.answerNext(true);
        QVERIFY(!w.deleteRow());
        QCOMPARE(messages.lastText(), ConcurrentChangeError().message());
        // The refusal must be shown as an error, not only carry the right text.
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
    }

    // Each row gives the function code, the first validation message, and the field that must
    // receive focus.
    void validationsRunInOrderAndWriteNothing_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("009") << "009" << "Falta preencher o nome!" << "Nome";
        QTest::newRow("011") << "011" << "Falta selecionar a especie!" << "Id_Especie";
        QTest::newRow("014") << "014" << "Falta preencher o nome do status!" << "Nome";
        QTest::newRow("015") << "015" << "Falta preencher o nome da unidade de medida!" << "Nome";
        QTest::newRow("016") << "016" << "Falta digitar o nome do medicamento!" << "Nome";
        QTest::newRow("017") << "017" << "Falta preencher o nome da unidade!" << "Nome";
    }

    // Only Descricao is filled, so the first check to fail is the name or species check. Exactly
    // one message is expected, and the set stays in Inserting. After Cancelar and Atualizar, the
    // count matches the one taken at the start, which shows nothing was written.
    void validationsRunInOrderAndWriteNothing()
    {
        QFETCH(QString, function);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        MaintenanceWindow &w = open(function);
        const int before = w.rows().rowCount();
        w.action("Novo")->trigger();
        typeText(w.field("Descricao"), "sem nome");
        Messages::Recorder messages;
        QVERIFY(!w.postRow());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(w.focusWidget(), w.field(focused));
        QCOMPARE(w.rows().state(), RecordSet::State::Inserting);
        w.action("Cancelar")->trigger();
        w.action("Atualizar")->trigger();
        QCOMPARE(w.rows().rowCount(), before);
    }

    void aBreedNeedsSpeciesSizeAndCoat()
    {
        MaintenanceWindow &w = open("011");
        Messages::Recorder messages;
        w.action("Novo")->trigger();
        typeText(w.field("Nome"), "vira-lata");
        // Selects the combo item whose data equals key. findData gives -1 when no item matches,
        // which clears the selection.
        auto choose = [&](const QString &column, int key) {
            auto *lookup = static_cast<QComboBox *>(w.field(column));
            lookup->setCurrentIndex(lookup->findData(key));
        };
        // The checks run species, size, coat: each post fails on the next missing lookup until all
        // three are chosen.
        choose("Id_Especie", 1);
        QVERIFY(!w.postRow());
        QCOMPARE(messages.lastText(), QString("Falta selecionar o porte do animal!"));
        choose("Id_Porte", 2);
        QVERIFY(!w.postRow());
        QCOMPARE(messages.lastText(), QString("Falta selecionar o tipo de pelo do animal!"));
        choose("Id_Pelo", 3);
        QVERIFY(w.postRow());
        // The saved row must hold the keys chosen in the combos, 1, 2 and 3, not their positions
        // in the lists.
        Statement row(db->orva(), "SELECT Id_Especie, Id_Porte, Id_Pelo FROM raca WHERE Nome = 'VIRA-LATA'");
        row.exec();
        QVERIFY(row.next());
        QCOMPARE(QList<int>({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt()}), QList<int>({1, 2, 3}));
    }

    // Nome takes 100 characters and Descricao takes 250. Longer input is cut at entry, so the post
    // still succeeds.
    void fieldsHoldNoMoreThanTheirColumn()
    {
        MaintenanceWindow &w = open("009");
        w.action("Novo")->trigger();
        auto *name = static_cast<QLineEdit *>(w.field("Nome"));
        name->insert(QString(120, QChar('X')));
        QCOMPARE(name->text().size(), 100);
        static_cast<QPlainTextEdit *>(w.field("Descricao"))->setPlainText(QString(500, QChar('d')));
        QCOMPARE(static_cast<QPlainTextEdit *>(w.field("Descricao"))->toPlainText().size(), 250);
        Messages::Recorder messages;
        QVERIFY(w.postRow());
    }

    // Widths count characters, as the engines do: a character of two UTF-16
    // units is kept whole or left out, never cut in half, and the row saves.
    void aCutNeverSplitsACharacter()
    {
        // Used to check cuts at character boundaries, not at UTF-16 units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xB6");  // one character, two QChars
        MaintenanceWindow &w = open("009");
        w.action("Novo")->trigger();
        auto *name = static_cast<QLineEdit *>(w.field("Nome"));
        // 99 X plus two emoji is 101 characters. The first emoji brings the count to 100, so it is
        // kept whole, and the second is left out.
        name->insert(QString(99, QChar('X')) + emoji + emoji);
        QCOMPARE(name->text(), QString(99, QChar('X')) + emoji);
        auto *description = static_cast<QPlainTextEdit *>(w.field("Descricao"));
        // The same holds for Descricao: 249 plus one emoji fills its 250 characters.
        description->setPlainText(QString(249, QChar('d')) + emoji + emoji);
        QCOMPARE(description->toPlainText(), QString(249, QChar('d')) + emoji);
        Messages::Recorder messages;
        // The message text is printed on failure so that a refused save shows its reason.
        QVERIFY2(w.postRow(), qPrintable(messages.lastText()));
        QCOMPARE(scalar("SELECT Nome FROM grupo_Animal WHERE Id_Grupo_Animal = 4").toString(),
                 QString(99, QChar('X')) + emoji);
    }

    // The referrer is an INSERT with %1 for the key of the window's current row. The question also
    // takes that key through %1.
    void deletionChecksRefuseWithTheirMessages_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("referrer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("015 used by a medicine")
            << "015" << "INSERT INTO medicamento (Id_Medicamento, Nome, Id_Unidade_Medida) VALUES (1, 'AMOXICILINA', %1)"
            << "Você esta preste a deletar a unidade de medida nº: %1\r deseje continuar?"
            << "O registro já esta sendo usado! Ele não pode ser excluído.";
    }

    void deletionChecksRefuseWithTheirMessages()
    {
        QFETCH(QString, function);
        QFETCH(QString, referrer);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        MaintenanceWindow &w = open(function);
        // Key of the row current right after the window opens, the one deleteRow acts on.
        const QVariant key = w.rows().key();
        exec(referrer.arg(key.toString()));
        Messages::Recorder messages;
        QVERIFY(!w.deleteRow());
        // A referenced row is refused outright: only the refusal is shown, with no confirmation
        // question first.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), refusal);

        // section(' ', 2, 2) takes the third word of the INSERT. In "INSERT INTO medicamento ..."
        // that word is medicamento, so the referring rows are cleared.
        exec(QString("DELETE FROM %1").arg(referrer.section(' ', 2, 2)));
        messages.clear();
        // Answering no keeps the row and leaves it locatable by its key column. Answering yes then
        // deletes it.
        messages.answerNext(false);
        QVERIFY(!w.deleteRow());
        QCOMPARE(messages.lastText(), question.arg(key.toString()));
        QVERIFY(w.rows().locate(w.rows().table().keyColumn(), key));
        messages.answerNext(true);
        QVERIFY(w.deleteRow());
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
    }

    void aMedicineSearchFindsPrefixesAndBringsTheChoiceBack()
    {
        // Two names start with "AMO" and one only contains it, so a prefix search finds two rows.
        exec("INSERT INTO medicamento (Id_Medicamento, Nome, Id_Unidade_Medida) VALUES (1, 'AMOXICILINA', 2), "
             "(2, 'CLAVULANATO DE AMOXICILINA', 2), (3, 'AMOXIL', 1)");
        MaintenanceWindow &w = open("016");
        // Column 2 shows the unit's text for unit 2, not its key.
        QCOMPARE(w.grid()->model()->index(0, 2).data().toString(), QString("MG"));

        ReferenceSearchWindow search(*db, w, {"Pesquisa", "&Pesquisar", false, true});
        Messages::Recorder messages;
        // The field is checked before the text: with nothing chosen, only the field message is
        // shown.
        search.runSearch();
        QCOMPARE(messages.lastText(), QString("Falta selecionar o campo a ser pesquisado!"));
        search.fieldList()->setCurrentIndex(1);
        search.runSearch();
        QCOMPARE(messages.lastText(), QString("Falta digitar o texto a ser pesquisado!"));

        typeText(search.textField(), "amo");
        search.runSearch();
        QCOMPARE(search.grid()->model()->rowCount(), 2);
        // Row 1 of the results is AMOXIL, and confirming narrows the window to that one row.
        search.grid()->setCurrentIndex(search.grid()->model()->index(1, 0));
        search.confirm();
        QCOMPARE(w.rows().rowCount(), 1);
        QCOMPARE(w.rows().value("Nome").toString(), QString("AMOXIL"));

        // Field 0 searches by code, so text that is not a code finds no rows instead of raising a
        // message.
        search.fieldList()->setCurrentIndex(0);
        search.textField()->setText("X1");  // not a code
        search.runSearch();
        QCOMPARE(search.grid()->model()->rowCount(), 0);
    }

    void theProcedureSearchShowsEveryRowItMovesTo()
    {
        // Here merely moving the grid's current row, without confirm, loads that row into the
        // window.
        MaintenanceWindow &w = open("017");
        ReferenceSearchWindow search(*db, w, {"Pesquisa.", "&Pesqisar", false, false, true, true});
        search.fieldList()->setCurrentIndex(1);
        typeText(search.textField(), "C");
        search.runSearch();
        QCOMPARE(search.grid()->model()->rowCount(), 2);  // CONSULTA, CASTRAÇÃO
        search.grid()->setCurrentIndex(search.grid()->model()->index(1, 0));
        QCOMPARE(w.rows().rowCount(), 1);
        QCOMPARE(w.rows().value("Nome").toString(), search.grid()->model()->index(1, 1).data().toString());
    }

    void theVaccinationCataloguesShareOneWindow()
    {
        // The window starts on tipo_vacina with no table chosen, so Novo is off and appendRow
        // starts no edit.
        TfrmTallivoPrincipal w(*db);
        w.show();
        QCOMPARE(w.current().rows().table().name, QString("tipo_vacina"));
        QVERIFY(!w.current().action("Novo")->isEnabled());  // nothing chosen yet
        w.current().appendRow();
        QVERIFY(!w.current().rows().isEditing());

        // Index 2 selects the incident catalogue, whose window title changes with the choice.
        w.tableList()->setCurrentIndex(2);
        QCOMPARE(w.windowTitle(), QString("Intercorrência vacinal."));
        MaintenanceWindow &incidents = w.current();
        const int before = incidents.rows().rowCount();
        incidents.appendRow();
        Messages::Recorder messages;
        QVERIFY(!incidents.postRow());
        QCOMPARE(messages.lastText(), QString("Falta digitar o nome da vacina!"));
        typeText(incidents.field("Nome"), "febre");
        QVERIFY(incidents.postRow());
        QCOMPARE(incidents.rows().rowCount(), before + 1);  // the whole list, ending on the new row
        QVERIFY(incidents.rows().atLast());
        QCOMPARE(incidents.rows().value("Ind_registro_ativo").toString(), QString("ATIVO"));
        // The new key is one past the previous row count, which matches a seeded table with keys 1
        // to n.
        QCOMPARE(incidents.rows().key().toInt(), before + 1);

        incidents.editRow();
        // Switching tables while editing drops the edit rather than posting it.
        w.tableList()->setCurrentIndex(1);  // another table abandons the edit
        QVERIFY(!incidents.rows().isEditing());
        QCOMPARE(w.current().rows().table().name, QString("tipo_motivo_nao_vacina"));
    }

    // One toolbar, whose actions and keys follow the table chosen on "Principal".
    void theVaccinationCataloguesShareOneToolbar()
    {
        // The window must be active before the key clicks are sent, hence the wait.
        TfrmTallivoPrincipal w(*db);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QList<QToolBar *> shown;
        for (QToolBar *toolbar : w.findChildren<QToolBar *>()) {
            if (toolbar->isVisible())
                shown << toolbar;
        }
        // Only one toolbar is visible, although each catalogue has its own actions.
        QCOMPARE(shown.size(), 1);

        QComboBox *tables = w.tableList();
        tables->setFocus();
        tables->setCurrentIndex(1);
        // After the choice, the shared toolbar carries the chosen catalogue's actions.
        QVERIFY(shown.first()->actions().contains(w.current().action("Novo")));
        // Return on the table list moves focus to the chosen catalogue's Nome field.
        QTest::keyClick(tables, Qt::Key_Return);
        QCOMPARE(w.focusWidget(), w.current().field("Nome"));
        tables->setFocus();
        // Ctrl+Insert on the table list starts an insert in the chosen catalogue.
        QTest::keyClick(tables, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(w.current().rows().state(), RecordSet::State::Inserting);
        QCOMPARE(w.current().rows().table().name, QString("tipo_motivo_nao_vacina"));
    }

    // The seeded "Não se aplica" shows as stored and stays so unless typed into.
    void storedNamesShowAsStoredAndOnlyTypingIsCapitalised()
    {
        // Row 1 of tipo_vacina is seeded in mixed case and must show unchanged.
        TfrmTallivoPrincipal w(*db);
        w.show();
        w.tableList()->setCurrentIndex(0);
        MaintenanceWindow &types = w.current();
        QVERIFY(types.rows().locate("Id_tipo_vacina", 1));
        auto *name = static_cast<QLineEdit *>(types.field("Nome"));
        const QString seeded = QString::fromUtf8("Não se aplica");
        QCOMPARE(name->text(), seeded);

        Messages::Recorder messages;
        // Editing only Descricao must leave the stored mixed-case name untouched when the row is
        // posted.
        types.editRow();
        typeText(types.field("Descricao"), "usado quando");
        QVERIFY(types.postRow());
        QCOMPARE(scalar("SELECT Nome FROM tipo_vacina WHERE Id_tipo_vacina = 1").toString(), seeded);

        types.editRow();
        // Moves the cursor to the end without selecting, so the typed text is appended. Only " x"
        // becomes " X".
        name->end(false);
        typeText(name, " x");
        QVERIFY(types.postRow());
        QCOMPARE(scalar("SELECT Nome FROM tipo_vacina WHERE Id_tipo_vacina = 1").toString(), seeded + " X");
    }
};

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestReferenceWindows)
#include "tst_reference_windows.moc"
