/*
 * Tests the two windows that keep prescription texts and the reports that print them. Weight texts
 * are added through TfrmReceituario_Texto_Peso. Its weight entry is parsed, checked and shown in
 * the regional format, its keys are the highest plus one, and its deletion asks first; the weight
 * list report is read back as CSV. The standard text is row 1 of receituario_Padrao. It is edited
 * in TfrmReceituarioPadrao only after Alterar and saved with insert or modification stamps. A save
 * is refused when another workstation saved first, and the text prints with page numbers.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "app/RegionalFormats.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "documents/TfrmReceituarioPadrao.h"
#include "documents/TfrmReceituario_Texto_Peso.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>

class TestPrescriptionTexts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    QVariant scalar(const QString &sql, TdtmPrincipal *on = nullptr)
    {
        // With no module given, the test's own database is used; a second workstation's module can
        // be passed instead.
        return Statement((on ? on : db.get())->orva(), sql).scalar();
    }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    std::unique_ptr<TfrmReceituario_Texto_Peso> weightWindow()
    {
        auto w = std::make_unique<TfrmReceituario_Texto_Peso>(*db);
        w->show();
        return w;
    }

    std::unique_ptr<TfrmReceituarioPadrao> standardWindow(TdtmPrincipal &module)
    {
        auto w = std::make_unique<TfrmReceituarioPadrao>(module);
        w->show();
        return w;
    }

    // A new weight text through the window; the key it got, or null.
    QVariant addWeight(TfrmReceituario_Texto_Peso &w, const QString &weight, const QString &text)
    {
        // Novo starts a new row, and postRow tells whether it was saved. On a refusal the key
        // returned is null and the row stays in insert state.
        w.action("Novo")->trigger();
        typeText(w.field("Peso"), weight);
        typeText(w.field("Texto"), text);
        return w.postRow() ? w.rows().key() : QVariant();
    }

    QStringList csvOf(PageModel model)
    {
        // The model is a copy, so turning on text export here leaves the caller's model as
        // printed; these reports do not export text otherwise.
        model.exportsText = true;  // to read what was printed
        // Empty lines are dropped, so line indexes count only printed lines.
        return ReportExport::csv(model).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() { RegionalFormats::apply(); }
    void init()
    {
        db = TestDatabase::fresh();
        // An empty table makes the first saved key 1.
        exec("DELETE FROM receituario_texto_peso");
    }
    void cleanup() { db.reset(); }

    void weightEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "5" << "" << 5.0 << "5";
        // Comma and point are both read as the decimal separator; the shown value uses the comma.
        QTest::newRow("comma") << "40,5" << "" << 40.5 << "40,5";
        QTest::newRow("point") << "40.5" << "" << 40.5 << "40,5";
        QTest::newRow("blanks around") << " 7 " << "" << 7.0 << "7";
        // Three decimals are accepted; the four-decimal row below is refused.
        QTest::newRow("grams") << "0,125" << "" << 0.125 << "0,125";
        // Empty or blank-only input asks for a value; input that does not parse or is out of range
        // is called invalid.
        QTest::newRow("empty") << "" << "Falta preencher !" << 0.0 << "";
        QTest::newRow("blanks") << "  " << "Falta preencher !" << 0.0 << "";
        QTest::newRow("letters") << "ABC" << "Valor invalido!" << 0.0 << "";
        QTest::newRow("two separators") << "1,2,3" << "Valor invalido!" << 0.0 << "";
        QTest::newRow("negative") << "-5" << "Valor invalido!" << 0.0 << "";
        // 100000 does not fit the column, so it is refused rather than stored.
        QTest::newRow("beyond the column") << "100000" << "Valor invalido!" << 0.0 << "";
        QTest::newRow("finer than grams") << "1,2345" << "Valor invalido!" << 0.0 << "";
    }

    void weightEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        auto w = weightWindow();
        Messages::Recorder messages;
        const QVariant key = addWeight(*w, typed, "TEXTO D'ÁGUA");
        // A refusal shows one message, puts the focus back on the weight, keeps the row in insert
        // state and writes nothing.
        if (!refusal.isEmpty()) {
            QVERIFY(key.isNull());
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.lastText(), refusal);
            QCOMPARE(w->focusWidget(), w->field("Peso"));
            QCOMPARE(w->rows().state(), RecordSet::State::Inserting);
            QCOMPARE(scalar("SELECT count(*) FROM receituario_texto_peso").toInt(), 0);
            return;
        }
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QCOMPARE(key.toInt(), 1);
        QCOMPARE(scalar("SELECT Peso FROM receituario_texto_peso WHERE Id_Receituario_texto_Peso = 1").toDouble(), stored);
        QCOMPARE(scalar("SELECT Texto FROM receituario_texto_peso WHERE Id_Receituario_texto_Peso = 1").toString(),
                 QString("TEXTO D'ÁGUA"));
        // No status was typed, so the saved row gets ATIVO.
        QCOMPARE(scalar("SELECT Ind_Status FROM receituario_texto_peso").toString(), QString("ATIVO"));
        // Grid column 1 and the weight field both show the stored value in the regional format.
        QCOMPARE(w->grid()->model()->index(0, 1).data().toString(), shown);
        QCOMPARE(static_cast<QLineEdit *>(w->field("Peso"))->text(), shown);
    }

    void keysAreTheHighestPlusOneAndDeletionAsksFirst()
    {
        auto w = weightWindow();
        Messages::Recorder messages;
        // Nothing to delete: the question comes before "Não há registro!".
        QVERIFY(!w->deleteRow());
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().at(0).text, QString("Você esta preste a deletar a unidade nº: \r deseje continuar?"));
        QCOMPARE(messages.lastText(), QString("Não há registro!"));

        QCOMPARE(addWeight(*w, "5", "A").toInt(), 1);
        QCOMPARE(addWeight(*w, "10", "B").toInt(), 2);
        messages.clear();
        // The next question is answered yes.
        messages.answerNext(true);
        // After the two adds the current row is key 2, so that row is deleted and its number
        // appears in the question.
        QVERIFY(w->deleteRow());  // the new row shown is the one with key 2
        QCOMPARE(messages.shown().at(0).text, QString("Você esta preste a deletar a unidade nº: 2\r deseje continuar?"));
        QCOMPARE(scalar("SELECT count(*) FROM receituario_texto_peso").toInt(), 1);
        // With key 2 gone the highest key left is 1, so the new row gets 1 + 1 = 2 again.
        QCOMPARE(addWeight(*w, "12,5", "C").toInt(), 2);

        // Answering no deletes nothing.
        messages.answerNext(false);
        QVERIFY(!w->deleteRow());
        QCOMPARE(scalar("SELECT count(*) FROM receituario_texto_peso").toInt(), 2);
    }

    void theWeightListPrintsEachTextWithItsWeight()
    {
        exec("INSERT INTO receituario_texto_peso (Id_Receituario_texto_Peso, Peso, Texto, Ind_Status) "
             "VALUES (1, 12.5, 'DIPIRONA 1 GOTA/KG', 'ATIVO'), (2, 5, 'REPOUSO', 'INATIVO')");
        const PageModel model = ReportRunner::run(*db, ReportCatalogue::build("TfrmRelTextoPeso"));
        QVERIFY(!model.exportsText);
        const QStringList lines = csvOf(model);
        QCOMPARE(lines.at(0).section(',', 0, 1), QString("Orvalume - ORVA,REL001"));
        QCOMPARE(lines.at(0).section(',', 3), QString("Relação peso e texto para o receituário"));
        // The weight 12,5 holds a comma, so its field is quoted in the CSV line; the weight 5 has
        // no comma and is not quoted.
        QCOMPARE(lines.at(1), QString("1, - ,\"Peso: 12,5 kilo(s)\",Registro: ATIVO,DIPIRONA 1 GOTA/KG"));
        QCOMPARE(lines.at(2), QString("2, - ,Peso: 5 kilo(s),Registro: INATIVO,REPOUSO"));
        // The last line counts both rows, the inactive one included.
        QCOMPARE(lines.at(3), QString("Total de registro:,2"));
    }

    // Row 1 is written by the window: inserted into an empty table, or updated
    // with only its text and modification stamps.
    void theStandardTextIsSavedInRowOne_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("empty table") << true;
        QTest::newRow("existing row") << false;
    }

    void theStandardTextIsSavedInRowOne()
    {
        QFETCH(bool, emptyTable);
        // Row 2 must stay unchanged while the window writes row 1.
        if (emptyTable)
            exec("DELETE FROM receituario_Padrao");
        else  // a second row the window must never show or touch
            exec("INSERT INTO receituario_Padrao (Id_Receituario_padrao, descricao) VALUES (2, 'OUTRO')");
        // Kept to show that updating row 1 leaves its insert time as it was; it is null when the
        // table was emptied.
        const QVariant insertedAt = scalar("SELECT Inserido_Em FROM receituario_Padrao WHERE Id_Receituario_padrao = 1");
        const QString seeded = scalar("SELECT descricao FROM receituario_Padrao WHERE Id_Receituario_padrao = 1").toString();

        auto w = standardWindow(*db);
        QCOMPARE(w->textBox()->toPlainText(), seeded);
        QVERIFY(w->textBox()->isReadOnly());
        Messages::Recorder messages;
        // Saving while the box is read-only is refused until Alterar is triggered.
        QVERIFY(!w->save());
        QCOMPARE(messages.lastText(), QString("Clik em alterar para editar o registro."));

        w->action("&Alterar")->trigger();
        QVERIFY(!w->textBox()->isReadOnly());
        QVERIFY(!w->action("&Alterar")->isEnabled());
        w->textBox()->clear();
        typeText(w->textBox(), "ÁGUA D'ÁGUA \"fervida\"");
        // Return puts a line break into the text, which is stored as \n.
        QTest::keyClick(w->textBox(), Qt::Key_Return);
        typeText(w->textBox(), "duas vezes");
        QVERIFY(w->save());
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QVERIFY(w->textBox()->isReadOnly());

        const QString typed = "ÁGUA D'ÁGUA \"fervida\"\nduas vezes";
        const QString row1 = " FROM receituario_Padrao WHERE Id_Receituario_padrao = 1";
        QCOMPARE(scalar("SELECT descricao" + row1).toString(), typed);
        QCOMPARE(scalar("SELECT count(*) FROM receituario_Padrao").toInt(), emptyTable ? 1 : 2);
        // A new row gets the insert stamps of user 1 and no modification time; an existing row
        // keeps its insert time and gains modification stamps.
        if (emptyTable) {
            QCOMPARE(scalar("SELECT Inserido_Por" + row1).toInt(), 1);
            QVERIFY(!scalar("SELECT Inserido_Em" + row1).isNull());
            QVERIFY(scalar("SELECT Modificado_Em" + row1).isNull());
        } else {
            QCOMPARE(scalar("SELECT Inserido_Em" + row1), insertedAt);
            QCOMPARE(scalar("SELECT Modificado_Por" + row1).toInt(), 1);
            QVERIFY(!scalar("SELECT Modificado_Em" + row1).isNull());
            QCOMPARE(scalar("SELECT descricao FROM receituario_Padrao WHERE Id_Receituario_padrao = 2").toString(),
                     QString("OUTRO"));
        }
        // A new window reads the saved text back.
        auto reopened = standardWindow(*db);
        QCOMPARE(reopened->textBox()->toPlainText(), typed);
    }

    // Two workstations change the text at once: the later save is refused and
    // keeps what its user typed; the first text stays.
    void theLaterOfTwoSavesIsRefused_data() { theStandardTextIsSavedInRowOne_data(); }

    void theLaterOfTwoSavesIsRefused()
    {
        QFETCH(bool, emptyTable);
        if (emptyTable)
            exec("DELETE FROM receituario_Padrao");
        // A second module, as another workstation would have, on the same database.
        auto other = TestDatabase::anotherWorkstation("other");
        auto here = standardWindow(*db);
        auto there = standardWindow(*other);
        Messages::Recorder messages;
        here->startEditing();
        there->startEditing();
        there->textBox()->setPlainText("PRIMEIRO");
        // The other workstation saves first and succeeds.
        QVERIFY(there->save());
        here->textBox()->setPlainText("SEGUNDO");
        // The later save is refused with an information message. The window stays in editing with
        // its text, so what its user typed is kept.
        QVERIFY(!here->save());
        QCOMPARE(messages.lastText(), QString("Erro ao tentar gravar o registro!"));
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Information);
        QVERIFY(here->standardRow().isEditing());
        QCOMPARE(here->textBox()->toPlainText(), QString("SEGUNDO"));
        QCOMPARE(scalar("SELECT descricao FROM receituario_Padrao WHERE Id_Receituario_padrao = 1").toString(),
                 QString("PRIMEIRO"));
        // Even with an emptied table there is only one row, so the refused save did not insert a
        // second.
        QCOMPARE(scalar("SELECT count(*) FROM receituario_Padrao").toInt(), 1);
    }

    void theStandardTextPrintsWithPageNumbers()
    {
        exec("UPDATE receituario_Padrao SET descricao = 'REPOUSO POR 10 DIAS.' WHERE Id_Receituario_padrao = 1");
        const PageModel model = ReportRunner::run(*db, ReportCatalogue::build("TfrmreceituarioPadraoImp"));
        const QStringList lines = csvOf(model);
        // Three lines: the heading, the text and the page number.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).section(',', 0, 1), QString("Orvalume - ORVA,REL001"));
        QCOMPARE(lines.at(0).section(',', 3), QString("Texto do receituário"));
        QCOMPARE(lines.at(1), QString("REPOUSO POR 10 DIAS."));
        QCOMPARE(lines.at(2), QString("Pag.: 1"));

        // 80 lines plus FIM. need a second page.
        exec("UPDATE receituario_Padrao SET descricao = '" + QString("REPOUSO.\n").repeated(80) + "FIM.'");
        const PageModel longer = ReportRunner::run(*db, ReportCatalogue::build("TfrmreceituarioPadraoImp"));
        QCOMPARE(longer.pageCount(), 2);
        const QStringList longerLines = csvOf(longer);
        // Each line of the text is its own CSV line, so all 80 come back; the last two lines are
        // FIM. and the second page's number.
        QCOMPARE(longerLines.count("REPOUSO."), 80);
        QCOMPARE(longerLines.mid(longerLines.size() - 2), QStringList({"FIM.", "Pag.: 2"}));
    }
};

QTEST_MAIN(TestPrescriptionTexts)
#include "tst_prescription_texts.moc"
