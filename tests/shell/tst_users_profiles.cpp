/*
 * Qt Test cases for the user window TfrmUsuario, the profile window TfrmGrupo, the user search and
 * the forms registry. Every test starts from a fresh database holding the users ADMIN and
 * ATENDENTE and profile 1. The tests drive a window through its toolbar actions, named by caption,
 * and then call postRow, deleteRow or addForm. A Messages::Recorder catches what the window shows,
 * and the result is checked against the database through the small SQL helpers below.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/PasswordDigest.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "shell/LocateSearchWindow.h"
#include "shell/TfrmFrmSistema.h"
#include "shell/TfrmGrupo.h"
#include "shell/TfrmUsuario.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class TestUsersProfiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Runs the query and returns the first column of its first row.
    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // The forms the profile has rows for.
    QStringList storedPermissions(int profile)
    {
        // Sorted by Id_Form so lists can be compared in a fixed order.
        Statement rows(db->orva(), "SELECT Id_Form FROM perfil_form WHERE Id_Perfil = :id ORDER BY Id_Form");
        rows.bind(":id", profile).exec();
        QStringList forms;
        while (rows.next())
            forms << rows.value(0).toString();
        return forms;
    }

    static void choose(QComboBox *list, const QVariant &key)
    {
        // findData gives -1 for an absent key, and index -1 leaves the combo box with no choice.
        list->setCurrentIndex(list->findData(key));
    }

    static void chooseText(QComboBox *list, const QString &text)
    {
        list->setCurrentIndex(list->findText(text));
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void aNewUserIsCheckedByNameAndStoresTheCapitalisedDigest()
    {
        TfrmUsuario window(*db);
        window.show();
        Messages::Recorder messages;
        // "atendente" clashes with the existing ATENDENTE, so the name check compares in capitals.
        window.action("Novo")->trigger();
        typeText(window.field("Nome"), "atendente");
        choose(static_cast<QComboBox *>(window.field("Id_Unidade_Trabalho")), 2);
        QVERIFY(!window.postRow());
        QCOMPARE(messages.lastText(), QString("Já existe um usuário cadastrado com este nome."));
        // After the refusal, the record stays in insert mode and can still be corrected.
        QCOMPARE(window.rows().state(), RecordSet::State::Inserting);

        static_cast<QLineEdit *>(window.field("Nome"))->clear();
        typeText(window.field("Nome"), "maria");
        typeText(window.field("Login"), "maria");
        choose(static_cast<QComboBox *>(window.field("Id_Perfil")), 1);
        // The trailing space and small letters are dropped: the digest is of "SENHA1".
        typeText(window.passwordField(), "senha1 ");
        QVERIFY(window.postRow());
        const QVariant id = window.rows().key();
        Statement row(db->orva(), "SELECT senha_crip, Status_Registro, Bloqueado, Inativo, Id_Unidade_Trabalho "
                                  "FROM usuario WHERE Id_Usuario = :id");
        row.bind(":id", id).exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), PasswordDigest::of("SENHA1"));
        QCOMPARE(row.value(1).toString(), QString("ATIVO"));  // can log in
        QCOMPARE(row.value(2).toString(), QString("NAO"));
        QCOMPARE(row.value(3).toString(), QString("NAO"));
        QCOMPARE(row.value(4).toInt(), 2);
        // Ends this read of the row before the window posts again.
        row.finish();

        // Editing another column keeps the password; a name repeated on edit is not checked.
        window.action("Alterar")->trigger();
        // On edit the password box starts empty, and leaving it empty keeps the stored digest.
        QVERIFY(window.passwordField()->text().isEmpty());
        static_cast<QLineEdit *>(window.field("Nome"))->clear();
        typeText(window.field("Nome"), "admin");
        QVERIFY(window.postRow());
        // The rename is stored in capitals and the digest is untouched.
        QCOMPARE(scalar("SELECT senha_crip FROM usuario WHERE Nome = 'ADMIN' AND Login = 'MARIA'").toString(),
                 PasswordDigest::of("SENHA1"));

        window.action("Alterar")->trigger();
        // Typing in the box on edit replaces the digest, again in capitals.
        typeText(window.passwordField(), "outra");
        QVERIFY(window.postRow());
        QCOMPARE(scalar("SELECT senha_crip FROM usuario WHERE Login = 'MARIA'").toString(), PasswordDigest::of("OUTRA"));
    }

    // The character check is run once for an insert and once for an edit.
    void aPasswordOutsideWindows1252IsNeverStored_data()
    {
        QTest::addColumn<bool>("newUser");
        QTest::newRow("new user") << true;
        QTest::newRow("edited user") << false;
    }

    void aPasswordOutsideWindows1252IsNeverStored()
    {
        QFETCH(bool, newUser);
        TfrmUsuario window(*db);
        window.show();
        if (newUser) {
            window.action("Novo")->trigger();
            typeText(window.field("Nome"), "maria");
        } else {
            window.action("Atualizar")->trigger();
            // User 2 is ATENDENTE, whose digest is checked below to be unchanged.
            QVERIFY(window.rows().locate("Id_Usuario", 2));
            window.action("Alterar")->trigger();
        }
        typeText(window.passwordField(), QString::fromUtf8("senhaΩ"));
        Messages::Recorder messages;
        QVERIFY(!window.postRow());
        QCOMPARE(messages.lastText(), QString("A senha contém caracteres não permitidos."));
        // The record stays in edit mode, the user count is still 2 and user 2 keeps its old
        // digest.
        QVERIFY(window.rows().isEditing());
        QCOMPARE(scalar("SELECT count(*) FROM usuario").toInt(), 2);
        QCOMPARE(scalar("SELECT senha_crip FROM usuario WHERE Id_Usuario = 2").toString(),
                 PasswordDigest::of("ATENDENTE"));
    }

    void thePasswordFollowsTheLoginAndCancelBringsTheWholeListBack()
    {
        TfrmUsuario window(*db);
        window.show();
        window.action("Novo")->trigger();
        QWidget *login = window.field("Login");
        login->setFocus();
        // Return moves focus from Login to the password box, then on to Bloqueado.
        QTest::keyClick(login, Qt::Key_Return);
        QCOMPARE(window.focusWidget(), window.passwordField());
        QTest::keyClick(window.passwordField(), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), window.field("Bloqueado"));

        window.action("Cancelar")->trigger();
        // Cancelling the new record shows both users again.
        QCOMPARE(window.rows().rowCount(), 2);
    }

    void namesOfferedForChoiceReadInCapitals()
    {
        // Both names are stored in small letters so the combo boxes can be seen to capitalise
        // them.
        exec("INSERT INTO unidade_trabalho (Id_Unidade_Trabalho, Nome, Ind_Status) VALUES (9, 'posto rural', 'ATIVO')");
        exec("INSERT INTO perfil (Id_Perfil, Nome) VALUES (7, 'visitantes')");
        TfrmUsuario window(*db);
        window.show();
        auto *units = static_cast<QComboBox *>(window.field("Id_Unidade_Trabalho"));
        auto *profiles = static_cast<QComboBox *>(window.field("Id_Perfil"));
        QCOMPARE(units->itemText(units->findData(9)), QString("POSTO RURAL"));
        QCOMPARE(profiles->itemText(profiles->findData(7)), QString("VISITANTES"));
    }

    void theUserGridNamesProfilesAndUnitsAndSortsByThem()
    {
        TfrmUsuario window(*db);
        window.show();
        window.action("Atualizar")->trigger();
        QAbstractItemModel *grid = window.grid()->model();
        // Columns 4 and 5 show the profile and unit names rather than their keys.
        QCOMPARE(grid->index(0, 4).data().toString(), QString("ADMINISTRADOR"));
        QCOMPARE(grid->index(0, 5).data().toString(), QString("CENTRO DE CONTROLE DE ZOONOSES"));
        // Clicking the unit column re-queries ordered by the key column Id_Unidade_Trabalho, not
        // by the name shown.
        emit window.grid()->horizontalHeader()->sectionClicked(5);
        QVERIFY(window.rows().sql().endsWith("ORDER BY Id_Unidade_Trabalho"));
        emit window.grid()->horizontalHeader()->sectionClicked(4);
        // Sorting on the profile column puts a row with profile 1 first.
        QCOMPARE(window.rows().valueAt(0, "Id_Perfil").toInt(), 1);
    }

    void theUserSearchCountsAndBringsTheUserBack()
    {
        TfrmUsuario window(*db);
        window.show();
        // The search gets its caption, the searchable columns and their headings, in matching
        // order.
        LocateSearchWindow search(*db, window, {"Consultar", {"Id_Usuario", "Nome", "Login", "Bloqueado", "Inativo"},
                                                {"Código", "nome", "login", "bloqueado", "inativo"}});
        Messages::Recorder messages;
        // With no field or text chosen, the search is refused (the message keeps its trailing
        // space).
        search.locate();
        QCOMPARE(messages.lastText(), QString("Falta selecionar o campo ou o texto para a pesquisa. "));
        // Index 1 is the "Nome" column.
        search.fieldList()->setCurrentIndex(1);
        search.textField()->setText("adm");  // small letters find nothing
        search.locate();
        QCOMPARE(search.statusText(), QString("0 registros encontrado."));
        // "AT" matches only ATENDENTE. The status text keeps its wording for any count.
        search.textField()->setText("AT");
        search.locate();
        QCOMPARE(search.statusText(), QString("1 registros encontrado."));
        search.grid()->setCurrentIndex(search.grid()->model()->index(0, 0));
        // Confirming narrows the user window to the one chosen row.
        search.confirm();
        QCOMPARE(window.rows().rowCount(), 1);
        QCOMPARE(window.rows().value("Login").toString(), QString("ATENDENTE"));
    }

    void thePermissionListTakesOneRowPerFormOnlyWhileEditing()
    {
        TfrmGrupo window(*db);
        window.show();
        Messages::Recorder messages;
        // Adding a form outside insert or edit mode is refused.
        window.addForm();
        QVERIFY(messages.lastText().startsWith("É necessário que o arquivo esteja no modo de inserção ou edição"));

        window.action("Novo")->trigger();
        typeText(window.field("Nome"), "vacinação");
        // Each missing choice has its own message: first the kind (form or report), then the form
        // itself.
        window.addForm();
        QCOMPARE(messages.lastText(), QString("Selecione o formulário/relatório!"));
        chooseText(window.selection(), "Formulário");
        window.addForm();
        QCOMPARE(messages.lastText(), QString("Falta selecinar o formulário/relatório!"));

        // Form 10 is added with every flag set. Form 12 is added with flag 3 unset, then again
        // with flag 0 unset.
        choose(window.formList(), 10);
        window.addForm();
        choose(window.formList(), 12);
        window.flagBox(3)->setChecked(false);  // Exclusão
        window.addForm();
        window.flagBox(0)->setChecked(false);
        window.addForm();  // the same form again: its flags change, no second row
        QCOMPARE(window.permissionCount(), 2);
        // Flag i shows in column 3 + i: flagBox(0) in column 3 and flagBox(3) in column 6. Column
        // 1 holds the kind.
        QCOMPARE(window.permissionCell(1, 3), QString("N"));
        QCOMPARE(window.permissionCell(1, 6), QString("N"));
        QCOMPARE(window.permissionCell(0, 1), QString("Formulário"));

        window.permissionList()->setCurrentIndex(QModelIndex());
        // With no permission row selected, removing one is refused.
        window.removeForm();
        QCOMPARE(messages.lastText(), QString("Erro na tentativa de exclusão!"));

        QVERIFY(window.postRow());
        const QVariant id = window.rows().key();
        // The key expected for the first new profile in a fresh database.
        QCOMPARE(id.toInt(), 1001);
        Statement rows(db->orva(), "SELECT Id_Form, Visualizar, Excluir FROM perfil_form WHERE Id_Perfil = :id "
                                   "ORDER BY Id_Form");
        rows.bind(":id", id).exec();
        QStringList stored;
        while (rows.next())
            stored << rows.value(0).toString() + rows.value(1).toString() + rows.value(2).toString();
        // Each entry is Id_Form + Visualizar + Excluir. Form 12 stored N for both, from flags 0
        // and 3, so flagBox(0) is Visualizar.
        QCOMPARE(stored, QStringList({"10SS", "12NN"}));
    }

    // A form deleted at another workstation while the profile was open: its
    // rights are not written back, so no later form with its key inherits them.
    void rightsToAFormDeletedMeanwhileAreLeftOutAndNamed()
    {
        TfrmGrupo window(*db);
        window.show();
        window.action("Atualizar")->trigger();
        QVERIFY(window.rows().locate("Id_Perfil", 1));
        window.action("Alterar")->trigger();
        chooseText(window.selection(), "Formulário");
        choose(window.formList(), 3);
        // Form 3 is added to profile 1 while it is open here.
        window.addForm();

        // A second connection, standing for another workstation, deletes form 3 from the registry.
        auto elsewhere = TestDatabase::anotherWorkstation("registry");
        TfrmFrmSistema registry(*elsewhere);
        registry.show();
        registry.action("Atualizar")->trigger();
        QVERIFY(registry.rows().locate("Id_Form", 3));
        Messages::Recorder messages;
        QVERIFY(registry.deleteRow());

        // Cleared so that only the messages of the post below are counted.
        messages.clear();
        QVERIFY(window.postRow());
        // Form 3 is missing; the rest of profile 1's rights are saved.
        QCOMPARE(storedPermissions(1), QStringList({"4", "5", "6", "22", "23", "24", "45"}));
        // Two messages follow: the success message first, then a notice naming each dropped form
        // as a three-digit code and its name.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().first().text, QString("Operação realizada com sucesso!"));
        QCOMPARE(messages.lastText(), QString("As permissões destes formulários não foram gravadas, pois eles foram "
                                              "excluídos: 003 - USUÁRIO"));

        // A profile left with no form is not saved at all.
        window.action("Novo")->trigger();
        typeText(window.field("Nome"), "só usuários");
        chooseText(window.selection(), "Formulário");
        choose(window.formList(), 2);
        window.addForm();
        // Deleted straight through the other connection. The new profile's only form is now gone.
        Statement(elsewhere->orva(), "DELETE FROM form WHERE Id_Form = 2").exec();
        messages.clear();
        // With no form left, the post is refused, the record stays in insert mode and no profile
        // row is added.
        QVERIFY(!window.postRow());
        QCOMPARE(messages.lastText(), QString("As permissões destes formulários não foram gravadas, pois eles foram "
                                              "excluídos: 002 - PERFIL DE USUÁRIO"));
        QCOMPARE(window.rows().state(), RecordSet::State::Inserting);
        QCOMPARE(scalar("SELECT count(*) FROM perfil").toInt(), 2);
    }

    void theProfileWindowShowsItsWholeToolbarAndEnterMovesOnItsPermissionPage()
    {
        TfrmGrupo window(*db);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *toolbar = window.findChild<QToolBar *>();
        // Every visible, non-separator action must have a visible button. The action's text names
        // any that fails.
        for (QAction *action : toolbar->actions()) {
            if (action->isVisible() && !action->isSeparator())
                QVERIFY2(toolbar->widgetForAction(action)->isVisible(), qPrintable(action->text()));
        }

        // The page buttons are direct children of the window, and the permission page is opened by
        // its caption.
        for (QToolButton *page : window.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (page->text() == QString("Formulário / Relatório"))
                page->click();
        }
        window.selection()->setFocus();
        // Return on the kind list moves focus to the form list.
        QTest::keyClick(window.selection(), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), window.formList());
    }

    void aProfileIsSavedWholeOrNotAtAll()
    {
        TfrmGrupo window(*db);
        window.show();
        window.action("Atualizar")->trigger();
        QVERIFY(window.rows().locate("Id_Perfil", 1));
        // Profile 1 starts with seven permission rows.
        QCOMPARE(window.permissionCount(), 7);
        window.action("Alterar")->trigger();
        chooseText(window.selection(), "Relatório");
        choose(window.formList(), 25);
        window.addForm();
        // The last row cannot be stored: the save fails after the old rows were deleted.
        auto *list = static_cast<QStandardItemModel *>(window.permissionList()->model());
        // Column 3 holds a one-letter flag elsewhere ("S" or "N"), so "SIM" is what makes this row
        // fail.
        list->item(list->rowCount() - 1, 3)->setText("SIM");
        Messages::Recorder messages;
        QVERIFY(!window.postRow());
        // Still seven rows, so the deletion of the old rows was undone with the failed save, and
        // the record stays in edit mode.
        QCOMPARE(scalar("SELECT count(*) FROM perfil_form WHERE Id_Perfil = 1").toInt(), 7);
        QCOMPARE(window.rows().state(), RecordSet::State::Editing);
    }

    void aProfileInUseIsNotDeleted()
    {
        TfrmGrupo window(*db);
        window.show();
        window.action("Atualizar")->trigger();
        QVERIFY(window.rows().locate("Id_Perfil", 1));
        Messages::Recorder messages;
        QVERIFY(!window.deleteRow());
        // The message names the user holding the profile, after a carriage return.
        QCOMPARE(messages.lastText(), QString("Você não pode excluir este perfil.\rEle esta sendo usado pelo usuário.ATENDENTE"));

        Statement(db->orva(), "UPDATE usuario SET Id_Perfil = 1000 WHERE Id_Perfil = 1").exec();
        // Answers the delete confirmation with yes.
        messages.answerNext(true);
        QVERIFY(window.deleteRow());
        QCOMPARE(scalar("SELECT count(*) FROM perfil WHERE Id_Perfil = 1").toInt(), 0);
        // Deleting the profile also removes its permission rows.
        QCOMPARE(scalar("SELECT count(*) FROM perfil_form WHERE Id_Perfil = 1").toInt(), 0);
    }

    void aProfileNeedsAtLeastOneForm()
    {
        TfrmGrupo window(*db);
        window.show();
        Messages::Recorder messages;
        window.action("Novo")->trigger();
        typeText(window.field("Nome"), "vazio");
        // A profile with no form at all is refused before anything is written.
        QVERIFY(!window.postRow());
        QCOMPARE(messages.lastText(), QString("Falta selecionar os formulários e relatórios deste perfil."));
    }
};

QTEST_MAIN(TestUsersProfiles)
#include "tst_users_profiles.moc"
