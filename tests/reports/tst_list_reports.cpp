/*
 * Tests the catalogue list reports on a fresh database per test. It covers the layout of their CSV
 * export, CSV quoting, saving to PDF, cancelling a long generation from its progress dialog, and
 * the output for an empty table. run builds a report by its catalogue name with default
 * parameters.
 */
#include "TestDatabase.h"

#include "data/BulkInsert.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportOpener.h"
#include "reports/ReportRunner.h"

#include <QApplication>
#include <QProgressDialog>
#include <QtTest>

class TestListReports : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    PageModel run(const QString &name) { return ReportRunner::run(*db, ReportCatalogue::build(name)); }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void theSpeciesListPrintsEachRecordAndItsCount()
    {
        // The name holds a comma and the description holds double quotes, to exercise CSV quoting.
        Statement(db->orva(), "INSERT INTO especie (Id_Especie, Nome, Descricao, Ind_Status) "
                              "VALUES (3, 'AVE, EXÓTICA', 'Aves de \"gaiola\"', 'INATIVO')").exec();
        const PageModel model = run("029");
        const QStringList csv = ReportExport::csv(model).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(csv.at(0).section(',', 0, 1), QString("Orvalume - ORVA,REL029"));
        QCOMPARE(csv.at(0).section(',', 3), QString("Espécies de Animais"));
        QCOMPARE(csv.at(1), QString("1, - ,CANINA,ATIVO"));
        // A field with a comma or quotes is wrapped in quotes, and each inner quote is doubled.
        QCOMPARE(csv.at(3), QString("3, - ,\"AVE, EXÓTICA\",INATIVO,\"Aves de \"\"gaiola\"\"\""));
        QCOMPARE(csv.at(4), QString("Total de grupos:,3"));
        QCOMPARE(csv.at(5), QString("Pag.: 1"));

        QTemporaryDir dir;
        QVERIFY(ReportExport::save(model, ReportExport::Format::Pdf, dir.filePath("especies.pdf")));
        QFile pdf(dir.filePath("especies.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with the "%PDF-" header.
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void catalogueListsFollowTheirOwnLayouts_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("line");
        QTest::newRow("units") << "025" << "15, - ,NÍVEL CENTRAL, Registro: ATIVO";
        QTest::newRow("coats by description") << "031" << "1, - ,CURTO,ATIVO";
        // Catalogue names are not only numbers: a report can also be looked up by this name.
        QTest::newRow("occurrence types") << "TfrmRelTipoOcorrencia" << "1, - ,ÓBITO,Aqrivo : ATIVO,Finaliza caso: SIM";
    }

    void catalogueListsFollowTheirOwnLayouts()
    {
        QFETCH(QString, report);
        QFETCH(QString, line);
        PageModel model = run(report);
        model.exportsText = true;  // to read what was printed
        // On failure, the whole CSV is printed as the assertion message.
        QVERIFY2(ReportExport::csv(model).split('\n').contains(line), qPrintable(ReportExport::csv(model)));
    }

    void aCancelledGenerationShowsNoPreview()
    {
        {
            // A thousand species, inserted in one committed transaction, make the generation long
            // enough to show its progress dialog.
            Transaction tx(*db);
            BulkInsert species(tx, "especie", {"Id_Especie", "Nome"});
            for (int id = 3; id < 1003; ++id)
                species.add({id, QString("ESPÉCIE %1").arg(id)});
            tx.commit();
        }
        // Fires once an event loop runs, while the generation below is still going. It cancels
        // every open progress dialog, and a cancelled run must yield no preview.
        QTimer::singleShot(0, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *progress = qobject_cast<QProgressDialog *>(window))
                    progress->cancel();
            }
        });
        QCOMPARE(ReportOpener::preview(*db, "029"), nullptr);
    }

    void anEmptyListPrintsItsHeadingAndZero()
    {
        const PageModel model = run("036");  // no medicine in a fresh database
        QCOMPARE(model.pageCount(), 1);
        QCOMPARE(model.lines.at(1), QStringList({"Total de grupos:", "0"}));
    }
};

QTEST_MAIN(TestListReports)
#include "tst_list_reports.moc"
