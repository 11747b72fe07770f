/*
 * Tests the animal statistics reports: the complete list "037", the charts "038" and the
 * microchipped list "039". init gives every test a fresh database holding owner 1 in unit 2 and
 * owner 2 in unit 4. addAnimal then adds animals with ids counted by nextAnimal. run builds a
 * report from the catalogue with a unit and a period and returns its PageModel, whose lines and
 * pages the tests read. The failure tests rename a table the report reads, then check that no
 * preview opens, which message is shown, and that nothing is written.
 */
#include "PrintedTexts.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "reports/AnimalStatistics.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The default period for run. Animals added without a date are stamped 10 March 2024 and so fall
// inside it.
const QDate periodStart(2024, 3, 1);
const QDate periodEnd(2024, 3, 31);

// The five chart titles of report "038", in printed order. Index 0 is the species chart, 3 the
// occurrence-type chart and 4 the procedure-type chart.
const QStringList chartTitles = {
    "Quant. Animais Cadastrados por Espécie", "Quantitativo de Animais Cadastrados por Raça",
    "Quantitativo de Animais Cadastrados por Grupo", "Quantitativo de Ocorrências Por Tipo",
    "Quantitativo de Procedimentos Por Tipo"};

// Every timestamp the tests insert or compare is built through Dialect::wallClock.
QDateTime at(const QDate &day, const QTime &time)
{
    return Dialect::wallClock(day, time);
}

// Returns up to count lines after the first line whose first item equals first. mid clips at the
// end, so fewer lines can come back, and no match gives an empty list.
QList<QStringList> linesAfter(const PageModel &model, const QString &first, int count)
{
    for (int i = 0; i < model.lines.size(); ++i) {
        if (model.lines[i].value(0) == first)
            return model.lines.mid(i + 1, count);
    }
    return {};
}

// Counts picture elements that carry a non-null drawing. Each bool adds 0 or 1.
int drawingsOn(const QList<PageElement> &page)
{
    int drawings = 0;
    for (const PageElement &e : page)
        drawings += e.kind == PageElement::Kind::Picture && !e.drawing.isNull();
    return drawings;
}

} // namespace

class TestAnimalStatistics : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Id for the next addAnimal. init resets it to 1, so within a test animals are numbered 1, 2,
    // 3 in call order.
    int nextAnimal = 1;

    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // The owner is named "DONO <id>", which is the text the microchipped list prints on the
    // owner's heading.
    void addOwner(int id, const QVariant &unit)
    {
        Statement(db->orva(), "INSERT INTO proprietario (Id_Proprietario, Nome, Id_Unidade_Trabalho) "
                              "VALUES (:id, :nome, :unit)")
            .bind(":id", id).bind(":nome", QString("DONO %1").arg(id)).bind(":unit", unit).exec();
    }

    // Id_Raca is always NULL and the name is "BICHO <id>". The default insertion time, 10 March
    // 2024 at 09:00, lies inside the period.
    void addAnimal(int owner, int species, int group, const QVariant &microchip, const QString &sterilised,
                   const QDateTime &inserted = at(QDate(2024, 3, 10), QTime(9, 0)))
    {
        Statement(db->orva(), "INSERT INTO animal (Id_Animal, Id_Proprietario, Id_Especie, Id_Raca, Id_Grupo_Animal, "
                              "Nome, Num_Microchip, Esterilizado, Inserido_Em) "
                              "VALUES (:id, :owner, :species, NULL, :grp, :nome, :chip, :st, :at)")
            .bind(":id", nextAnimal).bind(":owner", owner).bind(":species", species).bind(":grp", group)
            .bind(":nome", QString("BICHO %1").arg(nextAnimal)).bind(":chip", microchip).bind(":st", sterilised)
            .bind(":at", inserted).exec();
        // The counter advances only after the insert, so code that reads nextAnimal right after
        // addAnimal gets the last animal's id plus one.
        ++nextAnimal;
    }

    // Unit 0 takes every unit, as the microchipped test shows against unit 4.
    PageModel run(const QString &report, int unit = 0, const QDate &from = periodStart, const QDate &to = periodEnd)
    {
        return ReportRunner::run(*db, ReportCatalogue::build(report, ReportParameters{unit, from, to}));
    }

private slots:
    // Owner 1 is in unit 2 and owner 2 in unit 4. The owner-per-unit grouping of report "039"
    // rests on this.
    void init()
    {
        db = TestDatabase::fresh();
        nextAnimal = 1;
        addOwner(1, 2);
        addOwner(2, 4);
    }
    void cleanup() { db.reset(); }

    // Species 1 group 1 has chips "985112", "7" and "0", and "0" is not counted, giving 2 of 3. In
    // group 3, " 12" with its leading space and a NULL chip count as 0 of 2, and lowercase "sim"
    // is not sterilised, giving 1 of 2. So the species totals are 2/5 = 40% and 3/5 = 60%, and the
    // grand totals are 2/6 and 3/6.
    void theCompleteListCountsMicrochipsAndSterilisationsByGroupSpeciesAndReport()
    {
        addAnimal(1, 1, 1, "985112", "SIM");
        addAnimal(1, 1, 1, "7", "NAO");
        addAnimal(1, 1, 1, "0", "SIM");
        addAnimal(1, 1, 3, " 12", "SIM");
        addAnimal(1, 1, 3, QVariant(), "sim");
        addAnimal(2, 2, 1, "", "NAO");
        const PageModel model = run("037");

        // Percentages use a comma as the decimal mark and show up to 15 significant digits, e.g.
        // 2/3 → 66,6666666666667.
        QCOMPARE(model.code, QString("REL037"));
        const QList<QStringList> expected = {
            {"Chipados : 2 - 66,6666666666667%", "Esterilizados : 2 - 66,6666666666667%"},
            {"Chipados : 0 - 0%", "Esterilizados : 1 - 50%"},
            {"Total de Chipados da Espécie : 2 - 40%", "Total de Esterilizados da Espécie : 3 - 60%"},
            {"Chipados : 0 - 0%", "Esterilizados : 0 - 0%"},
            {"Total de Chipados da Espécie : 0 - 0%", "Total de Esterilizados da Espécie : 0 - 0%"},
            {"Total de Chipados : 2 - 33,3333333333333%", "Total de Esterilizados da Espécie : 3 - 50%"},
        };
        // Keeps only the counter lines, in printed order, so headings and animal rows do not
        // disturb the comparison.
        QList<QStringList> counters;
        for (const QStringList &line : model.lines) {
            if (line.value(0).contains("Chipados"))
                counters << line;
        }
        QCOMPARE(counters, expected);
        // The species and group headings print the names from the fresh database: species 1 as
        // "CANINA", and group 3 as "3 - ABRIGO".
        QVERIFY(model.lines.contains(QStringList{"CANINA"}) && model.lines.contains(QStringList{"3 - ABRIGO"}));
    }

    void theCompleteListOfNoAnimalsIsABlankPage()
    {
        // With no animals at all, the report is still one page, and that page has no elements.
        const PageModel model = run("037");
        QCOMPARE(model.pageCount(), 1);
        QVERIFY(model.pages.first().isEmpty());
    }

    // A period holds its first day from 00:00 and its last day to 23:59:59,
    // and nothing of the day after.
    void bothReportsKeepTheWholeLastDayOfThePeriod()
    {
        // The last second before the period, its first instant, its last second, and the first
        // instant after it. Only the middle two may be counted, hence the "2" expected below.
        const QDateTime bounds[] = {at(periodStart.addDays(-1), QTime(23, 59, 59)), at(periodStart, QTime(0, 0)),
                                    at(periodEnd, QTime(23, 59, 59)), at(periodEnd.addDays(1), QTime(0, 0))};
        for (const QDateTime &when : bounds) {
            // Each pass adds an animal, an occurrence of type 2 on animal 1, and a procedure of
            // type 12, all at the same instant. The occurrence and procedure ids come from
            // nextAnimal.
            addAnimal(1, 1, 1, "985", "NAO", when);
            Statement(db->orva(), "INSERT INTO ocorrencia (Id_Ocorrencia, Id_Animal, Id_Tipo_Ocorrencia, Dt_Ocorrencia) "
                                  "VALUES (:id, 1, 2, :at)")
                .bind(":id", nextAnimal).bind(":at", when).exec();
            Statement(db->orva(), "INSERT INTO procedimento (Id_Procedimento, Id_Tipo_Procedimento, Id_Atendimento, "
                                  "Inserido_Em) VALUES (:id, 12, :id, :at)")
                .bind(":id", nextAnimal).bind(":at", when).exec();
        }

        const PageModel charts = run("038");
        QCOMPARE(linesAfter(charts, chartTitles[0], 1), QList<QStringList>({{"CANINA", "2", "100%"}}));
        QCOMPARE(linesAfter(charts, chartTitles[3], 1), QList<QStringList>({{"DESAPARECIMENTO", "2", "100%"}}));
        QCOMPARE(linesAfter(charts, chartTitles[4], 1), QList<QStringList>({{"CASTRAÇÃO", "2", "100%"}}));
        // The text export joins columns with two spaces and ends each line with a newline.
        QVERIFY(ReportExport::text(charts).contains(
            "Quantitativo de Animais Cadastrados por Grupo\nDOMICILIADO  2  100%\n"));

        const QStringList microchipped = printedTexts(run("039").pages.last());
        // The total's value is printed as the text right after its label, so taking two texts from
        // the label reads both.
        QCOMPARE(microchipped.mid(microchipped.indexOf("Total geral: "), 2), QStringList({"Total geral: ", "2"}));
        QVERIFY(microchipped.contains("Período de 01/03/2024 a 31/03/2024"));
    }

    void theChartsOfAnEmptyPeriodAreFiveTitledEmptyChartsWhateverTheUnit()
    {
        // The only animal was added in 2023, outside the period, so every chart is empty for both
        // the all-units value 0 and unit 4.
        addAnimal(1, 1, 1, "985", "NAO", at(QDate(2023, 1, 1), QTime(8, 0)));
        for (int unit : {0, 4}) {
            const PageModel model = run("038", unit);
            QCOMPARE(model.pageCount(), 1);
            QCOMPARE(drawingsOn(model.pages.first()), 5);
            // The first line is skipped. Each remaining line is a chart title on its own, with no
            // data rows under it.
            QList<QStringList> charts = model.lines.mid(1);
            QCOMPARE(charts.size(), 5);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(charts[i], QStringList{chartTitles[i]});
        }
    }

    void theMicrochippedListTellsOfAFailure()
    {
        // Renaming a table that report "039" reads makes its query fail, with nothing else
        // changed.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE grupo_animal RENAME TO grupo_guardado"));
        Messages::Recorder messages;
        // For "039", the failure shows exactly one Information message and returns no preview. The
        // charts test below expects an Error message with different text.
        QCOMPARE(ReportOpener::preview(*db, "039", ReportParameters{0, periodStart, periodEnd}), nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("Erro ao gerar o relatório."));
    }

    // A page with a chart missing would pass for the whole period: nothing is
    // shown and nothing is written.
    void aChartThatCannotBeReadFailsTheWholeReport()
    {
        addAnimal(1, 1, 1, "985", "NAO");
        // Only the occurrence chart reads this table. Yet the whole report must fail, rather than
        // print four charts and leave one out.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE ocorrencia RENAME TO ocorrencia_guardada"));
        const ReportParameters period{0, periodStart, periodEnd};
        Messages::Recorder messages;
        QCOMPARE(ReportOpener::preview(*db, "038", period), nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QString("Erro ao tentar abrir o relatório."));

        // Both PDF and CSV writes must fail with the same reason. The folder is then checked,
        // hidden files included, to hold no file at all.
        QTemporaryDir folder;
        for (const QString name : {"graficos.pdf", "graficos.csv"}) {
            ReportExport::Format format;
            QVERIFY(ReportExport::formatOf(name, &format));
            QString why;
            QVERIFY(!ReportRunner::write(*db, ReportCatalogue::build("038", period), format, folder.filePath(name), {},
                                         &why));
            QCOMPARE(why, QString("Erro ao tentar abrir o relatório."));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void theSelectionDialogShowsTheChartsOfItsPeriod()
    {
        addAnimal(1, 2, 1, "985", "NAO");
        TfrmSelRelDataUnidade dialog(*db, "038");
        // Index 0 of the unit combo is the all-units entry.
        dialog.findChild<QComboBox *>()->setCurrentIndex(0);
        const QList<QDateEdit *> dates = dialog.findChildren<QDateEdit *>();
        dates[0]->setDate(periodStart);
        dates[1]->setDate(periodEnd);
        QList<QStringList> species;
        // The preview opens as a modal dialog, so the click below only returns once the preview
        // closes. The timer fires inside that modal loop, reads the species chart and rejects the
        // preview. Without reject the test would hang.
        QTimer::singleShot(50, this, [&] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                species = linesAfter(preview->model(), chartTitles[0], 1);
                preview->reject();
            }
        });
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == "&Visualizar impr.")
                button->click();
        }
        // The only animal is of species 2, printed as "FELINA".
        QCOMPARE(species, QList<QStringList>({{"FELINA", "1", "100%"}}));
    }

    // Owner 1 (unit 2) gets animals 1, 3 and 4. Owner 2 (unit 4) gets animals 2 and 5. Unit 2
    // counts chips "111" and "333" but not the empty one, giving 2. Unit 4 counts "222" but not
    // NULL, giving 1. The grand total is 3, and filtering on unit 4 alone gives 1.
    void microchippedAnimalsGoByTheOwnersUnitWithAGrandTotal()
    {
        addAnimal(1, 1, 1, "111", "SIM");
        addAnimal(2, 2, 3, "222", "NAO");
        addAnimal(1, 2, 1, "333", "NAO");
        addAnimal(1, 1, 1, "", "NAO");
        addAnimal(2, 1, 1, QVariant(), "NAO");

        const PageModel all = run("039");
        QVERIFY(!all.exportsText);
        QCOMPARE(all.pageCount(), 2);
        const QStringList first = printedTexts(all.pages[0]);
        QVERIFY(first.contains("CLÍNICA VETERINÁRIA MUNICIPAL NORTE"));
        QVERIFY(first.contains("1 - BICHO 1") && first.contains("3 - BICHO 3") && !first.contains("2 - BICHO 2"));
        QCOMPARE(first.mid(first.indexOf("Todos da regional:"), 2), QStringList({"Todos da regional:", "2"}));
        const QStringList second = printedTexts(all.pages[1]);
        QVERIFY(second.contains("UNIDADE MÓVEL DE CASTRAÇÃO") && second.contains("2 - DONO 2"));
        QCOMPARE(second.mid(second.indexOf("Todos da regional:"), 2), QStringList({"Todos da regional:", "1"}));
        QCOMPARE(second.mid(second.indexOf("Total geral: "), 2), QStringList({"Total geral: ", "3"}));

        const QStringList oneUnit = printedTexts(run("039", 4).pages.last());
        QCOMPARE(oneUnit.mid(oneUnit.indexOf("Total geral: "), 2), QStringList({"Total geral: ", "1"}));
    }
};

QTEST_MAIN(TestAnimalStatistics)
#include "tst_animal_statistics.moc"
