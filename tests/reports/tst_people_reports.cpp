/*
 * Tests the reports on people: profiles with their form permissions ("026"), users ("027"),
 * professionals by unit ("042"), and owner transfers and owners ("043", "049"). It also tests the
 * date-and-unit selection dialog. Each test starts from a fresh database, and some load the demo
 * data, then inspect the lines and pages of the PageModel that run returns. Failure tests rename a
 * table and expect one message and no preview.
 */
#include "PrintedTexts.h"
#include "TestDatabase.h"

#include "data/Statement.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportOpener.h"
#include "reports/ReportRunner.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "schema/DemoData.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The printed lines from the first line whose first item is `first`.
QList<QStringList> linesFrom(const PageModel &model, const QString &first, int count)
{
    // Unlike a search that returns the lines after a match, this one includes the matching line
    // itself in what it returns.
    for (int i = 0; i < model.lines.size(); ++i) {
        if (model.lines[i].value(0) == first)
            return model.lines.mid(i, count);
    }
    return {};
}

} // namespace

class TestPeopleReports : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    PageModel run(const QString &name) { return ReportRunner::run(*db, ReportCatalogue::build(name)); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    // Three forms of types 'F', 'R' and another letter test how each type is labelled. A type that
    // is neither 'F' nor 'R' prints dashes in place of a name. The name "AAA TESTE" is unique, so
    // its lines can be found by the first item.
    void theProfileListPrintsEachProfileOnceWithItsFormsByType()
    {
        exec("INSERT INTO perfil (Id_Perfil, Nome, Descricao, Ind_Status) VALUES (2001, 'AAA TESTE', 'Perfil de teste', 'ATIVO')");
        exec("INSERT INTO form (Id_Form, Nome, Tipo_Form, Tag) VALUES (9001, 'JANELA', 'F', 0), "
             "(9002, 'LISTAGEM', 'R', 0), (9003, 'OUTRO', 'X', 0)");
        exec("INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, Imprimir) VALUES "
             "(2001, 9001, 'S', 'N', 'S', 'N', 'S'), (2001, 9002, 'S', 'S', 'S', 'S', 'S'), "
             "(2001, 9003, 'N', 'N', 'N', 'N', 'N')");
        const PageModel model = run("026");
        QCOMPARE(model.orientation, QPageLayout::Landscape);

        const QList<QStringList> group = linesFrom(model, "AAA TESTE", 4);
        QCOMPARE(group.value(0), QStringList({"AAA TESTE", "Descrição: Perfil de teste"}));
        QStringList forms;
        // The form lines are joined and sorted before comparing, so the test does not depend on
        // the order in which the forms are printed.
        for (const QStringList &line : group.mid(1))
            forms << line.join('|');
        forms.sort();
        QCOMPARE(forms, QStringList({"-----------------|N|N|N|N|N", "Formulário : JANELA|S|N|S|N|S",
                                     "Relatório : LISTAGEM|S|S|S|S|S"}));

        // The profile heading must appear once, however many forms the profile has.
        int headers = 0;
        for (const QStringList &line : model.lines)
            headers += line.value(0) == "AAA TESTE";
        QCOMPARE(headers, 1);
        QVERIFY(!printedTexts(model.pages.last()).contains("Pag.: 1"));
    }

    void theUserListCutsTheUnitNameAndLeavesMissingNamesEmpty()
    {
        // A 45-character unit name, of which the list prints only the first 40 characters.
        const QString longName = QString("UNIDADE COM NOME MUITO COMPRIDO PARA A LISTA").leftJustified(45, 'X');
        exec(QString("INSERT INTO unidade_trabalho (Id_Unidade_Trabalho, Nome, Ind_Status) VALUES (77, '%1', 'ATIVO')")
                 .arg(longName));
        // User 90 has a lowercase name with an escaped apostrophe, Bloqueado 'N' and Inativo 'S'.
        // User 91 has no unit and no profile, and its flags use "NAO" rather than 'N'/'S'.
        exec("INSERT INTO usuario (Id_Usuario, Id_Unidade_Trabalho, Id_Perfil, Nome, Login, Bloqueado, Inativo) VALUES "
             "(90, 77, 1000, 'joão d''ávila', 'JOAO', 'N', 'S'), (91, NULL, NULL, 'SEM LIGAÇÕES', 'SEM', 'NAO', 'NAO')");
        const PageModel model = run("027");
        // The name is printed in uppercase, and profile 1000 prints as "ADMINISTRADOR". 'N' reads
        // "Não" and 'S' reads "Sim".
        QCOMPARE(linesFrom(model, longName.left(40), 1).value(0),
                 QStringList({longName.left(40), "90 - JOÃO D'ÁVILA", "ADMINISTRADOR", "Não", "Sim"}));
        // With no unit and no profile, the line starts with the user, and the flags appear as
        // stored because they are not 'S' or 'N'.
        QCOMPARE(linesFrom(model, "91 - SEM LIGAÇÕES", 1).value(0),
                 QStringList({"91 - SEM LIGAÇÕES", "NAO", "NAO"}));
        // The total sits on the second-to-last line. It counts 4 users, so the fresh database
        // already holds two.
        QCOMPARE(model.lines.at(model.lines.size() - 2), QStringList({"Total de usuário:", "4"}));
    }

    void theUserListFromTheMenuTellsOfAFailure()
    {
        // Renaming the profile table makes report "027" fail when opened from the menu path.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE perfil RENAME TO perfil_guardado"));
        Messages::Recorder messages;
        QCOMPARE(ReportOpener::preview(*db, "027"), nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("Erro ao executar relatório."));
    }

    void theProfessionalListStartsEachUnitOnANewPageWithItsTotal()
    {
        // ANA and CAIO are in unit 1 and BIA is in unit 15. Each unit gets its own page and total,
        // and the grand total of 3 comes at the end.
        exec("INSERT INTO profissional (Id_Profissional, Id_Unidade_Trabalho, Nome, Telefone_residencial, "
             "Telefone_celular, Email, Ind_Status) VALUES "
             "(1, 1, 'ANA', '3210-0000', '99999-0000', 'ana@x', 'ATIVO'), (2, 15, 'BIA', NULL, NULL, NULL, 'ATIVO'), "
             "(3, 1, 'CAIO', NULL, '98888-0000', NULL, 'INATIVO')");
        const PageModel model = run("042");
        QCOMPARE(model.pageCount(), 2);
        const QStringList first = printedTexts(model.pages[0]);
        QVERIFY(first.contains("CENTRO DE CONTROLE DE ZOONOSES"));
        QVERIFY(first.contains("1 - ANA") && first.contains("3 - CAIO") && !first.contains("2 - BIA"));
        // The phones and e-mail are joined with " / ". ANA's e-mail "ana@x" makes this text
        // continue past the trailing separator.
        QVERIFY(first.contains("3210-0000 / 99999-0000 / "));
        QCOMPARE(first.mid(first.indexOf("Total na unidade:"), 2), QStringList({"Total na unidade:", "2"}));
        const QStringList second = printedTexts(model.pages[1]);
        QVERIFY(second.contains("NÍVEL CENTRAL") && second.contains("2 - BIA"));
        QCOMPARE(second.mid(second.indexOf("Total na unidade:"), 2), QStringList({"Total na unidade:", "1"}));
        QCOMPARE(second.mid(second.indexOf("Total geral:"), 2), QStringList({"Total geral:", "3"}));
        QVERIFY(second.contains("Pag.: 2"));
        QVERIFY(!model.exportsText);
    }

    void ownerListsWithoutRowsAreOneBlankPage_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("transfers") << "043";
        QTest::newRow("owners") << "049";
    }

    void ownerListsWithoutRowsAreOneBlankPage()
    {
        QFETCH(QString, report);
        const PageModel model = run(report);
        // With no rows, each report is still one page, which holds no elements, on Letter paper.
        QCOMPARE(model.pageCount(), 1);
        QVERIFY(model.pages[0].isEmpty());
        QCOMPARE(model.paper, QPageSize::Letter);
    }

    void theOwnerListGroupsTheDemoOwnersWithTheirAnimals()
    {
        DemoData::load(*db);
        // The expected counts come from the database itself. Animals are counted only through
        // ownership-history rows whose animal exists.
        Statement counts(db->orva(), "SELECT (SELECT count(*) FROM proprietario), "
                                     "(SELECT count(*) FROM histo_muda_proprietario h "
                                     " JOIN animal a ON a.Id_Animal = h.Id_Animal)");
        counts.exec();
        counts.next();
        const PageModel model = run("049");
        int owners = 0;
        int animals = 0;
        for (const QStringList &line : model.lines) {
            // Owner lines are recognised by a second item starting with "Pessoa ", and animal
            // lines by a first item starting with "Animal : ".
            owners += line.value(1).startsWith("Pessoa ");
            animals += line.value(0).startsWith("Animal : ");
        }
        QCOMPARE(owners, counts.value(0).toInt());
        QCOMPARE(animals, counts.value(1).toInt());
    }

    // From the registration window: the loaded owner alone.
    void theOwnerListOfOneOwner()
    {
        DemoData::load(*db);
        ReportParameters one;
        // Setting only the owner limits report "049" to that one owner.
        one.owner = 15;
        const PageModel model = ReportRunner::run(*db, ReportCatalogue::build("049", one));
        int owners = 0;
        QString printed;
        for (const QStringList &line : model.lines) {
            owners += line.value(1).startsWith("Pessoa ");
            printed += line.join(' ') + '\n';
        }
        QCOMPARE(owners, 1);
        const QString name = Statement(db->orva(), "SELECT Nome FROM proprietario WHERE Id_Proprietario = 15")
                                 .scalar().toString();
        // The stored name may carry padding, so it is trimmed before searching the printed text.
        QVERIFY2(printed.contains(name.trimmed()), qPrintable(printed));
    }

    void theSelectionDialogReadsTheUnit_data()
    {
        QTest::addColumn<QString>("text");
        // A sentinel of -1 stands for an empty optional, so both cases compare as ints.
        QTest::addColumn<int>("unit");  // -1: no unit
        QTest::newRow("all") << "0 - Todos" << 0;
        QTest::newRow("typed all") << "Todos" << 0;
        QTest::newRow("two digits") << "15 - NÍVEL CENTRAL" << 15;
        QTest::newRow("number only") << " 7 " << 7;
        QTest::newRow("blank") << "  " << -1;
        QTest::newRow("no number") << "CENTRO" << -1;
    }

    void theSelectionDialogReadsTheUnit()
    {
        QFETCH(QString, text);
        QFETCH(int, unit);
        QCOMPARE(TfrmSelRelDataUnidade::unitOf(text).value_or(-1), unit);
    }

    void theSelectionDialogAsksForTheUnitAndOpensOnlyBuiltReports()
    {
        // "099" names a report the catalogue does not build, so the dialog can be driven but not
        // run.
        TfrmSelRelDataUnidade dialog(*db, "099");
        auto *units = dialog.findChild<QComboBox *>();
        QCOMPARE(units->itemText(0), QString("0 - Todos"));
        QVERIFY(units->findText("15 - NÍVEL CENTRAL") > 0);
        QPushButton *show = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == "&Visualizar impr.")
                show = button;
        }
        Messages::Recorder messages;
        // With no unit chosen yet, clicking show only warns.
        show->click();
        QCOMPARE(messages.lastText(), QString("Falta selecionar a unidade!"));
        units->setCurrentIndex(0);
        const std::optional<ReportParameters> chosen = dialog.selection();
        QVERIFY(chosen && chosen->unit == 0);
        // The dialog's default dates are 1 January 2000 to 31 December 2020.
        QCOMPARE(chosen->from, QDate(2000, 1, 1));
        QCOMPARE(chosen->to, QDate(2020, 12, 31));
        // Once the unit is chosen, clicking show reaches the unbuilt report and shows the
        // not-available message.
        show->click();
        QCOMPARE(messages.lastText(), QString("Função ainda não disponível nesta versão."));
    }
};

QTEST_MAIN(TestPeopleReports)
#include "tst_people_reports.moc"
