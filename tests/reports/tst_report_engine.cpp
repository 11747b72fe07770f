/*
 * Tests the report engine from end to end. groupedReport builds a ReportDefinition, and
 * ReportGenerator lays it out into a PageModel whose pages hold positioned elements and whose
 * lines hold the printed texts row by row. ReportExport then turns that model into CSV, text, HTML
 * or PDF files. ReportPreview is driven through its actions and dialogs, with single-shot timers
 * answering each modal dialog once it is open. FullDisk caps the size of files the process may
 * write, so an export fails midway and the tests can check that the earlier file survives and no
 * partial file is left.
 */
#include "PrintedTexts.h"
#include "ReportFiles.h"
#include "reports/ReportExport.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportPreview.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Files may grow to a few bytes only, as on a full disk: a write beyond fails
// instead of ending the process.
class FullDisk
{
public:
    FullDisk()
    {
        // The default action of SIGXFSZ ends the process when a write passes the limit, so it is
        // ignored first; the write then returns an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit in force is kept so the destructor can put it back; only the soft limit is
        // lowered, and it can be raised again up to the unchanged hard limit.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit full = m_previous;
        full.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    // Restoring on scope exit matters because later saves in the same test must write more than
    // 1024 bytes.
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    // Copying is forbidden so that exactly one destructor restores the saved limit.
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_previous;
};

// Two A4 pages and some hundred printed lines: more than a full disk takes.
PageModel twoPages()
{
    PageModel model;
    model.code = "RELTST";
    model.title = "Teste";
    PageElement heading;
    heading.rect = QRectF(10, 10, 100, 6);
    heading.text = "Orvalume - ORVA";
    // Both pages carry the same heading. The 300 lines push each export past the 1024-byte cap:
    // "linha 0,ESPÉCIE DE TESTE" and its line feed alone come to about 26 bytes of CSV, times 300.
    model.pages = {{heading}, {heading}};
    for (int i = 0; i < 300; ++i)
        model.lines.append({QString("linha %1").arg(i), "ESPÉCIE DE TESTE"});
    return model;
}

// Returns the first visible top-level widget of the given type, or null; the timer callbacks use
// it to reach a modal dialog that is already open.
template <typename Window>
Window *openWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Window *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// A small report: page header and footer, one group on "grupo" with a running
// count in its footer, a detail line, and a summary with the record count.
ReportDefinition groupedReport(double detailHeight = 5)
{
    ReportDefinition r;
    r.code = "RELTST";
    r.title = "Teste";
    r.pageHeader = ReportLayouts::commonHeading(r);
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    ReportGroup g;
    // A new group starts whenever the "grupo" value differs from the previous row's, so the same
    // value appearing again later opens a second group.
    g.key = [](const ReportContext &c) { return c.value("grupo"); };
    g.header.items = {ReportItem::field(QRectF(0, 0, 80, 5), [](const ReportContext &c) { return "Grupo " + c.text("grupo"); })};
    // groupCount counts the detail rows of the current group only, so each footer shows its own
    // count.
    g.footer.items = {ReportItem::field(QRectF(0, 0, 80, 5),
                                        [](const ReportContext &c) { return "Total: " + QString::number(c.groupCount); })};
    r.groups = {g};
    r.detail.height = detailHeight;
    r.detail.items = {ReportItem::column(QRectF(0, 0, 80, 5), "nome")};
    r.summary = ReportLayouts::countSummary("Total geral:");
    return r;
}

// Turns (group, name) pairs into rows with the two columns the grouped report reads.
QList<RowValues> rows(const QList<std::pair<QString, QString>> &values)
{
    QList<RowValues> out;
    for (const auto &[group, name] : values)
        out.append(RowValues{{"grupo", group}, {"nome", name}});
    return out;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void groupsBreakOnConsecutiveValuesWithTheirOwnCounts()
    {
        const ReportDefinition r = groupedReport();
        // "A" coming back after "B" shows that groups break on consecutive values, not on distinct
        // ones: three groups with counts 2, 1 and 1, and a summary counting all four rows.
        const QList<RowValues> data = rows({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"A", "a3"}});
        const PageModel model = ReportGenerator(r, data).generate();
        QStringList printed;
        // Only group headers, details and totals are kept, which leaves the heading and
        // page-number texts out of the comparison.
        for (const QStringList &line : model.lines) {
            if (line.first().startsWith("Grupo") || line.first().startsWith("Total") || line.first().startsWith("a")
                || line.first().startsWith("b"))
                printed << line.join(' ');
        }
        QCOMPARE(printed, QStringList({"Grupo A", "a1", "a2", "Total: 2", "Grupo B", "b1", "Total: 1", "Grupo A", "a3",
                                       "Total: 1", "Total geral: 4"}));
    }

    void everyPageHasItsHeaderAndFooter()
    {
        // Detail rows 12 mm high make sixty rows run over several pages; the test expects at least
        // three.
        const ReportDefinition r = groupedReport(12);
        QList<std::pair<QString, QString>> values;
        for (int i = 0; i < 60; ++i)
            values.append({"A", QString("linha %1").arg(i)});
        const PageModel model = ReportGenerator(r, rows(values)).generate();
        QVERIFY(model.pageCount() >= 3);
        // No element may reach below the bottom margin; the 0.01 allows for rounding in the layout
        // sums.
        const double pageBottom = r.pageSizeMm().height() - r.margins.bottom();
        for (int p = 0; p < model.pageCount(); ++p) {
            const QStringList page = printedTexts(model.pages[p]);
            QVERIFY(page.contains("Teste"));
            // Page numbers count from 1, so page index p prints "Pag.: p+1".
            QVERIFY(page.contains(QString("Pag.: %1").arg(p + 1)));
            for (const PageElement &e : model.pages[p])
                QVERIFY2(e.rect.bottom() <= pageBottom + 0.01, qPrintable(e.text));
        }
        QVERIFY(printedTexts(model.pages.last()).contains("60"));  // the summary ends the last page
    }

    void aGroupCanStartANewPage()
    {
        ReportDefinition r = groupedReport();
        // With startsNewPage, each of the three groups opens its own page: exactly three pages,
        // with "Grupo B" on the second.
        r.groups[0].startsNewPage = true;
        const PageModel model = ReportGenerator(r, rows({{"A", "a1"}, {"B", "b1"}, {"C", "c1"}})).generate();
        QCOMPARE(model.pageCount(), 3);
        QVERIFY(printedTexts(model.pages[1]).contains("Grupo B"));
    }

    void aReportWithoutRowsStillHasItsHeadingsAndACountOfZero()
    {
        ReportDefinition r = groupedReport();
        // With no rows there is still one page with the heading and a summary count of 0. No group
        // header or footer appears, since no row ever opened a group.
        PageModel model = ReportGenerator(r, {}).generate();
        QCOMPARE(model.pageCount(), 1);
        const QStringList page = printedTexts(model.pages[0]);
        QVERIFY(page.contains("Teste"));
        QVERIFY(page.contains("Total geral:"));
        QVERIFY(page.contains("0"));
        QVERIFY(!page.contains("Total: 0"));  // no group was printed

        // blankWhenEmpty turns the same case into a single page with no elements at all.
        r.blankWhenEmpty = true;
        model = ReportGenerator(r, {}).generate();
        QCOMPARE(model.pageCount(), 1);
        QVERIFY(model.pages[0].isEmpty());
    }

    void stretchingTextMakesItsBandTaller()
    {
        ReportDefinition r = groupedReport();
        r.groups.clear();
        ReportItem text = ReportItem::column(QRectF(0, 0, 30, 4), "nome");
        // A stretching item keeps its 30 mm width and grows in height to fit its wrapped text;
        // forty words cannot fit in 4 mm.
        text.stretches = true;
        r.detail.items = {text};
        const QString longText = QString("palavra ").repeated(40).trimmed();
        const PageModel model = ReportGenerator(r, rows({{"", longText}, {"", "curta"}})).generate();
        QRectF first, second;
        for (const PageElement &e : model.pages[0]) {
            if (e.text == longText)
                first = e.rect;
            if (e.text == "curta")
                second = e.rect;
        }
        // The band grows with its item, so the next row starts no higher than the bottom of the
        // stretched text.
        QVERIFY(first.height() > 15);
        QVERIFY(second.top() >= first.bottom() - 0.01);
    }

    void exportsWriteThePrintedItemsLineByLine()
    {
        PageModel model;
        model.title = "Lista <1>";
        // The second line has a comma and double quotes. CSV must wrap that cell in quotes and
        // double the inner ones, while the text export separates cells with two spaces and leaves
        // quotes as they are.
        model.lines = {{"Nome", "Descrição"}, {"D'ÁVILA, JOÃO", "diz \"olá\""}};
        QCOMPARE(ReportExport::csv(model), QString("Nome,Descrição\n\"D'ÁVILA, JOÃO\",\"diz \"\"olá\"\"\"\n"));
        QCOMPARE(ReportExport::text(model), QString("Nome  Descrição\nD'ÁVILA, JOÃO  diz \"olá\"\n"));
        const QString html = ReportExport::html(model);
        // The HTML export turns angle brackets and quotes in the title and cells into entities.
        QVERIFY(html.contains("<title>Lista &lt;1&gt;</title>"));
        QVERIFY(html.contains("<td>diz &quot;olá&quot;</td>"));

        ReportExport::Format format;
        // formatOf goes by the file extension in any letter case and refuses extensions it does
        // not know.
        QVERIFY(ReportExport::formatOf("a.HTM", &format) && format == ReportExport::Format::Html);
        QVERIFY(!ReportExport::formatOf("a.doc", &format));
        QTemporaryDir dir;
        // With exportsText off, the line-based formats are refused, while PDF, drawn from the
        // pages, is still written.
        model.exportsText = false;
        QVERIFY(!ReportExport::save(model, ReportExport::Format::Csv, dir.filePath("x.csv")));
        model.pages = {{}};
        QVERIFY(ReportExport::save(model, ReportExport::Format::Pdf, dir.filePath("x.pdf")));
    }

    void csvKeepsEachCellWholeAndWhatReadsAsAFormulaAsText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        // Each row gives a cell and how the CSV writes it. A plain or signed number keeps its
        // sign. Text that a spreadsheet would read as a formula gets a leading apostrophe. A cell
        // with a comma, quote or line break is wrapped in quotes, with inner quotes doubled; so
        // "+1.234,50" is quoted only for its comma.
        QTest::newRow("negative number") << "-5" << "-5";
        QTest::newRow("signed decimal") << "+1.234,50" << "\"+1.234,50\"";
        QTest::newRow("dash and text") << "-x" << "'-x";
        QTest::newRow("formula") << "=SUM(1)" << "'=SUM(1)";
        QTest::newRow("plus") << "+A1" << "'+A1";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        // A leading dash followed by more than a number is taken as a formula too.
        QTest::newRow("number then command") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
        QTest::newRow("quoted as well") << "=HYPERLINK(\"x\",\"y\")" << "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"";
        QTest::newRow("inside the text") << "JOÃO = MARIA" << "JOÃO = MARIA";
        // Only the first character of a cell or line counts, so a sign after a space or inside the
        // text is left alone.
        QTest::newRow("spaced dash") << " - " << " - ";
        QTest::newRow("line feed") << "RUA A\nFUNDOS" << "\"RUA A\nFUNDOS\"";
        QTest::newRow("carriage return") << "RUA A\rFUNDOS" << "\"RUA A\rFUNDOS\"";
        // After each line break, whether LF, CR LF or a lone CR, the first character of the new
        // line is checked again.
        QTest::newRow("formula on a second line") << "OBS\n=1+1" << "\"OBS\n'=1+1\"";
        QTest::newRow("formula after CR LF") << "OBS\r\n@SUM(A1)\r\n-5" << "\"OBS\r\n'@SUM(A1)\r\n-5\"";
        QTest::newRow("formula after CR") << "=A\r+B" << "\"'=A\r'+B\"";
    }

    // The preview's "Salvar" writes the same cells as the report written without it.
    void csvKeepsEachCellWholeAndWhatReadsAsAFormulaAsText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        PageModel model;
        model.lines = {{"1", cell}};
        model.pages = {{}};
        QCOMPARE(ReportExport::csv(model), "1," + written + "\n");
        QTemporaryDir dir;
        ReportPreview preview(model);
        // The preview's save must write the same bytes as the CSV string above.
        QVERIFY(preview.saveAs(dir.filePath("lista.csv")));
        QCOMPARE(QString::fromUtf8(contentOf(dir.filePath("lista.csv"))), "1," + written + "\n");
    }

    void aFailedWriteKeepsThePreviousFileAndLeavesNoPartialOne_data()
    {
        QTest::addColumn<QString>("name");
        // One row per export format, chosen by the extension.
        for (const QString name : {"lista.pdf", "lista.txt", "lista.csv", "lista.htm"})
            QTest::newRow(qPrintable(name)) << name;
    }

    void aFailedWriteKeepsThePreviousFileAndLeavesNoPartialOne()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        QFile previous(target);
        // The earlier content is 8 bytes, well under the cap, so it shows whether the failed save
        // touched the file.
        QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("anterior") == 8);
        previous.close();
        ReportExport::Format format;
        QVERIFY(ReportExport::formatOf(target, &format));

        QString why;
        {
            // FullDisk covers only the failing save. The next save, outside this block, writes
            // more than 1024 bytes, which shows the report really is large enough to hit the cap.
            FullDisk full;
            QVERIFY(!ReportExport::save(twoPages(), format, target, &why));
        }
        // The reason given for the failure must name the target file.
        QVERIFY2(why.contains(target), qPrintable(why));
        QCOMPARE(contentOf(target), QByteArray("anterior"));
        // Hidden files are listed too, so no temporary file from the failed write may be left
        // beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

        QVERIFY(ReportExport::save(twoPages(), format, target));
        QVERIFY(contentOf(target).size() > 1024);
    }

    // A link leads to the file it names, which the report replaces whole; a
    // folder or a FIFO, named or linked to, is refused and stays as it was.
    void aReportReplacesOnlyARegularFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("relatorios") && QDir(dir.path()).mkdir("pasta.csv"));
        const QString file = dir.filePath("relatorios/lista.csv");
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("anterior") == 8);
        previous.close();
        // Saving through a symbolic link writes the linked file and keeps the link itself as a
        // link.
        const QString link = dir.filePath("atalho.csv");
        QVERIFY(QFile::link(file, link));
        QVERIFY(ReportExport::save(twoPages(), ReportExport::Format::Csv, link));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QString::fromUtf8(contentOf(file)), ReportExport::csv(twoPages()));

        const QString fifo = dir.filePath("fila.csv");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString fifoLink = dir.filePath("atalho-fila.pdf");
        QVERIFY(QFile::link(fifo, fifoLink));
        // A FIFO, a link to it and a directory with a .csv name are each refused, and each reason
        // names the path given.
        for (const QString &target : {fifo, fifoLink, dir.filePath("pasta.csv")}) {
            ReportExport::Format format;
            QVERIFY(ReportExport::formatOf(target, &format));
            QString why;
            QVERIFY2(!ReportExport::save(twoPages(), format, target, &why), qPrintable(target));
            QVERIFY2(why.contains(target), qPrintable(why));
        }
        struct stat status;
        // The FIFO is still a FIFO after the refused saves, so none of them replaced it with a
        // regular file.
        QVERIFY(stat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        // The listing shows that the refused saves added, removed or renamed nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"atalho-fila.pdf", "atalho.csv", "fila.csv", "pasta.csv", "relatorios"}));
        QCOMPARE(QDir(dir.filePath("relatorios")).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.csv"});
    }

    void thePreviewTellsOfAFailedSaveAsAnError()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("lista.csv");
        ReportPreview preview(twoPages());
        // The recorder captures the messages the preview shows, so the test can count them and
        // read their kind and text.
        Messages::Recorder messages;
        {
            FullDisk full;
            QVERIFY(!preview.saveAs(target));
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QVERIFY2(messages.lastText().contains(target), qPrintable(messages.lastText()));
        // Nothing existed at the target before, and the failed save leaves no file there.
        QVERIFY(!QFile::exists(target));
    }

    void thePaperChosenInThePrinterSetupIsThePaperPrinted()
    {
        QTemporaryDir dir;
        ReportPreview preview(twoPages());
        preview.printer().setOutputFormat(QPrinter::PdfFormat);
        preview.printer().setOutputFileName(dir.filePath("impresso.pdf"));

        bool chosen = false;
        // The timer fires once the page setup dialog is open. The callback then picks Letter and
        // landscape through the dialog's named child widgets and accepts it.
        QTimer::singleShot(0, [&] {
            QPageSetupDialog *setup = openWindow<QPageSetupDialog>();
            QVERIFY(setup);
            auto *paper = setup->findChild<QComboBox *>("pageSizeCombo");
            QVERIFY(paper);
            for (int i = 0; i < paper->count(); ++i) {
                if (paper->itemData(i).value<QPageSize>().id() == QPageSize::Letter)
                    paper->setCurrentIndex(i);
            }
            setup->findChild<QRadioButton *>("landscape")->click();
            setup->accept();
            chosen = true;
        });
        // chosen is checked after the action to confirm that the callback found the dialog and
        // accepted it.
        trigger(preview, "Configurar impressora...");
        QVERIFY(chosen);
        // The print dialog is accepted as it is; the printer was set to write PDF to the temporary
        // file.
        QTimer::singleShot(0, [&] { openWindow<QPrintDialog>()->accept(); });
        trigger(preview, "Imprimir...");

        QPdfDocument printed;
        QCOMPARE(printed.load(dir.filePath("impresso.pdf")), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), 2);
        // Letter is 612 by 792 points, and landscape swaps them, so the second page measures 792
        // wide by 612 high.
        QCOMPARE(printed.pagePointSize(1).toSize(), QSize(792, 612));  // Letter, landscape
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
