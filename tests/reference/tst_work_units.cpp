/*
 * Drives the work-unit maintenance window (TfrmUnidade), its search window and the form registry
 * window (TfrmFrmSistema) against a database built fresh before each test and dropped after it.
 * Each test opens a window and works it through its toolbar actions ("Atualizar", "Novo",
 * "Pesquisar") or direct calls such as deleteRow and postRow. A Messages::Recorder captures the
 * message boxes, so tests can answer the confirmation question and compare texts. The scalar and
 * exec helpers then check the resulting rows on the orva connection.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/RecordSet.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Transaction.h"
#include "data/Statement.h"
#include "reference/TfrmUnidade.h"
#include "reference/UnitSearchWindow.h"
#include "shell/TfrmFrmSistema.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// Holds only the database of the running test; every window is a local of its slot, so each is
// destroyed before cleanup drops the database.
class TestWorkUnits : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Runs the query on the orva connection and returns its single value, which callers turn into
    // a count or a column value.
    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

private slots:
    // Each slot gets its own fresh database, so rows one test inserts or deletes never reach the
    // next.
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    // A unit named by rows of several tables is refused at the first of them;
    // refused or not, the question comes after the checks.
    void aUnitInUseIsNeverDeleted_data()
    {
        // One run per table that can name a unit; each run links unit 9 from that table alone, so
        // each refusal check is tested separately.
        QTest::addColumn<QString>("table");
        for (const char *t : {"unidade_trabalho_profissional", "atendimento", "jornada_trabalho", "impedimento",
                              "profissional", "usuario", "jornada_trabalho_execao"})
            QTest::newRow(t) << QString(t);
    }

    void aUnitInUseIsNeverDeleted()
    {
        QFETCH(QString, table);
        // Unit 9 is created by the test itself, so the row added below is the only thing that
        // names it.
        exec("INSERT INTO unidade_trabalho (Id_Unidade_Trabalho, Nome, Ind_Status) VALUES (9, 'NOVA', 'ATIVO')");
        const TableDef &def = tableDefinition(table);
        RowValues row{{"Id_Unidade_Trabalho", 9}};
        // Fills only the columns the insert would otherwise fail on. A column is set when it is
        // NOT NULL, is not the unit column (already 9), is not an identity key the server assigns,
        // and has neither a default nor a generated expression. Integers get 1 and anything else
        // gets "X"; for example, a required text column without a default receives "X".
        for (const ColumnDef &c : def.columns) {
            // Compared case-insensitively, so the unit column is recognised however a table spells
            // it.
            const bool unit = c.name.compare("Id_Unidade_Trabalho", Qt::CaseInsensitive) == 0;
            const bool madeByServer = def.keyKind == KeyKind::Identity && c.name == def.keyColumn();
            if (c.notNull && !unit && !madeByServer && c.defaultValue.isNull() && c.generatedAs.isEmpty())
                row.set(c.name, c.type == ColumnType::Integer ? QVariant(1) : QVariant("X"));
        }
        {
            // Committed in its own scope, so the referencing row is in the database before the
            // window reads anything.
            Transaction tx(*db);
            RowWriter::insert(tx, def, row);
            tx.commit();
        }
        TfrmUnidade window(*db);
        window.show();
        // The list holds just unit 9, so deleteRow acts on that row.
        window.openList("SELECT * FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 9");
        // Created after show, so only messages raised by deleteRow are recorded.
        Messages::Recorder messages;
        QVERIFY(!window.deleteRow());
        // Exactly one message: the refusal. No confirmation question is shown, because the checks
        // come first.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(),
                 QString("A unidade de trabalho não pode ser excluída, ela esta sendo usado pelo sistema."));
        QCOMPARE(scalar("SELECT count(*) FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 9").toInt(), 1);
    }

    void aFreeUnitIsDeletedAfterItsQuestion()
    {
        TfrmUnidade window(*db);
        window.show();
        // The window shows no rows until "Atualizar" loads them.
        QCOMPARE(window.rows().rowCount(), 0);  // opens empty
        window.action("Atualizar")->trigger();
        QVERIFY(window.rows().locate("Id_Unidade_Trabalho", 4));
        Messages::Recorder messages;
        // Answers "yes" to the confirmation question that deleteRow will ask.
        messages.answerNext(true);
        QVERIFY(window.deleteRow());
        QCOMPARE(messages.shown().first().text, QString("Você esta preste a deletar a unidade nº: 4\r deseje continuar?"));
        QCOMPARE(scalar("SELECT count(*) FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 4").toInt(), 0);
    }

    // The list cannot be read again once the deletion is committed.
    void aFailedReloadAfterADeletionGivesTheSystemsMessage()
    {
        // Takes the description TfrmUnidade is built from and replaces its deletion dependents
        // hook. The new hook renames the table when the transaction commits, so the deletion
        // succeeds but the reload that follows it fails.
        MaintenanceDescription unit = TfrmUnidade::describe();
        unit.deletion.dependents = [this](Transaction &tx, const QVariant &) {
            tx.onCommit([this] {
                QSqlQuery rename(db->orva().database());
                QVERIFY(rename.exec("ALTER TABLE unidade_trabalho RENAME TO unidade_trabalho_fora"));
            });
        };
        MaintenanceWindow window(*db, unit);
        window.show();
        window.action("Atualizar")->trigger();
        QVERIFY(window.rows().locate("Id_Unidade_Trabalho", 4));
        Messages::Recorder messages;
        messages.answerNext(true);
        // deleteRow reports false even though the deletion was committed; the failed reload
        // decides the result.
        QVERIFY(!window.deleteRow());
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("O registro esta sendo usado pelo sistema e não pode ser excluído!"));
        // Counted under the new name, since after the rename unidade_trabalho no longer exists.
        QCOMPARE(scalar("SELECT count(*) FROM unidade_trabalho_fora").toInt(), 4);  // the deletion stands
    }

    void aTitleClickOnTheUnloadedListKeepsItEmpty()
    {
        TfrmUnidade window(*db);
        window.show();
        // A title click normally re-sorts the list; on a list never loaded, it must not load it.
        emit window.grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(window.rows().rowCount(), 0);
    }

    void theSearchHasNoMinimiseButton()
    {
        // A QMdiArea is needed because the search opens as a subwindow; the unit window is created
        // with new because the workspace's subwindow becomes its parent.
        QMdiArea workspace;
        auto *window = new TfrmUnidade(*db);
        workspace.addSubWindow(window)->show();
        workspace.show();
        window->action("Pesquisar")->trigger();
        // The search window is found as a child of the workspace, and its parent widget is the MDI
        // frame whose title-bar flags are checked.
        auto *search = workspace.findChild<UnitSearchWindow *>();
        QVERIFY(search);
        auto *frame = qobject_cast<QMdiSubWindow *>(search->parentWidget());
        QVERIFY(frame && frame->isVisible());
        const Qt::WindowFlags buttons = frame->windowFlags();
        QVERIFY(!(buttons & Qt::WindowMinimizeButtonHint));
        QVERIFY(buttons & Qt::WindowMaximizeButtonHint);
        QVERIFY(buttons & Qt::WindowCloseButtonHint);
    }

    void theSearchFollowsTheTypingAndSortingKeepsTheCondition()
    {
        TfrmUnidade window(*db);
        window.show();
        // The search is tied to the open unit window and starts on the "Nome" field.
        UnitSearchWindow search(*db, window);
        QCOMPARE(search.fieldList()->currentText(), QString("Nome"));
        // Typing "CL" narrows the search to one unit, and the main list follows it: one row, key
        // 2.
        typeText(search.textField(), "CL");
        QCOMPARE(search.units().value("Nome").toString(), QString("CLÍNICA VETERINÁRIA MUNICIPAL NORTE"));
        QCOMPARE(window.rows().rowCount(), 1);
        QCOMPARE(window.rows().key().toInt(), 2);

        // Sorting by column 3 must keep the search's WHERE clause and only append the ORDER BY.
        emit window.grid()->horizontalHeader()->sectionClicked(3);  // "Descrição"
        QVERIFY(window.rows().sql().contains("WHERE"));
        QVERIFY(window.rows().sql().endsWith("ORDER BY Descricao"));
        QCOMPARE(window.rows().rowCount(), 1);
    }

    void deletingAFormTakesItsRightsAlong()
    {
        TfrmFrmSistema window(*db);
        window.show();
        QCOMPARE(window.rows().rowCount(), 0);
        window.action("Atualizar")->trigger();
        // Before the deletion, form 6 has exactly one row of profile rights.
        QVERIFY(window.rows().locate("Id_Form", 6));
        QCOMPARE(scalar("SELECT count(*) FROM perfil_form WHERE Id_Form = 6").toInt(), 1);
        Messages::Recorder messages;
        messages.answerNext(true);
        QVERIFY(window.deleteRow());
        QCOMPARE(messages.shown().first().text, QString("Você esta preste a deletar o formulário nº: 6\r deseje continuar?"));
        QCOMPARE(scalar("SELECT count(*) FROM form WHERE Id_Form = 6").toInt(), 0);
        // The form's perfil_form rows are deleted with it, while profile 1 keeps its 6 rights to
        // other forms.
        QCOMPARE(scalar("SELECT count(*) FROM perfil_form WHERE Id_Form = 6").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM perfil_form WHERE Id_Perfil = 1").toInt(), 6);
    }

    void theFormRegistryOpensCentred()
    {
        TfrmFrmSistema window(*db);
        window.show();
        // The offset between the window frame's centre and the centre of the screen's available
        // area; a Manhattan length of at most 4 pixels passes. For example, (3, 1) passes and (3,
        // 2) fails.
        const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QString("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void aNewFormHasNoStatusUntilTheBoxIsTouched()
    {
        TfrmFrmSistema window(*db);
        window.show();
        // "Novo" starts a new row; posting it before a name is typed is refused with the name
        // message.
        window.action("Novo")->trigger();
        Messages::Recorder messages;
        QVERIFY(!window.postRow());
        QCOMPARE(messages.lastText(), QString("Falta preencher o nome do formulário!"));
        typeText(window.field("Nome"), "relatório novo");
        typeText(window.field("Tag"), "12");
        QVERIFY(window.postRow());
        // The new form receives key 61.
        QCOMPARE(window.rows().key().toInt(), 61);
        // Ind_Status stays NULL because the status box was never changed.
        QVERIFY(scalar("SELECT Ind_Status FROM form WHERE Id_Form = 61").isNull());
        QCOMPARE(scalar("SELECT Tag FROM form WHERE Id_Form = 61").toInt(), 12);
    }
};

QTEST_MAIN(TestWorkUnits)
#include "tst_work_units.moc"
