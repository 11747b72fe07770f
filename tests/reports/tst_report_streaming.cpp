/*
 * Tests reports that are laid out as their rows are read from a database. The NUMEROS report is
 * added to ReportCatalogue once, and each test gets a fresh database. ReportOpener opens the
 * report in a ReportPreview that is shown before its layout ends, while ReportRunner writes it
 * straight to a file; both must print what expectedTexts computes. The tests cover cancelling, a
 * statement failing after many rows and browsing early pages, plus PageStore, which keeps laid-out
 * pages and gives them back by index.
 */
#include "PrintedTexts.h"
#include "ReportFiles.h"
#include "TestDatabase.h"

#include "reports/PageStore.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString numbered = QStringLiteral("NUMEROS");
constexpr int perGroup = 20;

// The numbers 1 to `count` in groups of twenty; the value of `failingAt`
// makes the engine stop with an error when its row is read.
QString numbersSql(int count, int failingAt)
{
    // The recursive query yields 1 to count, and integer division puts 20 numbers in each group:
    // 21 to 40 land in group 1. For the failing row, the value is abs of the smallest 64-bit
    // integer, which has no positive counterpart, so reading that row fails. A failingAt of -1
    // matches no row.
    return QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                   "select i as numero, (i - 1) / %2 as grupo, "
                   "abs(case when i = %3 then -9223372036854775807 - 1 else i end) as valor from n where i <= %1")
        .arg(count)
        .arg(perGroup)
        .arg(failingAt);
}

// Groups with their count and sum in the footer, page numbers, a summary.
// The unit of the parameters is the number of rows, the owner the row that fails.
ReportDefinition numbers(const ReportParameters &p)
{
    ReportDefinition r;
    r.code = "RELNUM";
    r.title = "Números";
    // An owner of 0 becomes -1, so no row fails.
    r.sql = numbersSql(p.unit, p.owner > 0 ? int(p.owner) : -1);
    r.totals = {ReportTotal::sum("soma", "valor")};
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    ReportGroup g;
    g.key = [](const ReportContext &c) { return c.value("grupo"); };
    g.header.items = {ReportItem::field(QRectF(0, 0, 80, 6), [](const ReportContext &c) { return "Grupo " + c.text("grupo"); })};
    g.footer.items = {ReportItem::field(QRectF(0, 0, 120, 6), [](const ReportContext &c) {
        // The footer shows the group's count and the sum of "valor" at level 1, which
        // expectedTexts matches group by group.
        return QString("Total do grupo %1: %2 - soma %3").arg(c.text("grupo")).arg(c.count(1)).arg(c.total("soma", 1));
    })};
    r.groups = {g};
    r.detail.height = 7;
    r.detail.items = {ReportItem::column(QRectF(0, 0, 40, 6), "numero")};
    r.summary = ReportLayouts::countSummary("Total geral:");
    return r;
}

// What the report prints for `count` rows, page numbers left out.
QStringList expectedTexts(int count)
{
    QStringList texts;
    // For 45 rows, this gives groups 0 and 1 of twenty each and a group 2 holding 41 to 45, whose
    // footer reads "Total do grupo 2: 5 - soma 215".
    for (int first = 1; first <= count; first += perGroup) {
        const int group = (first - 1) / perGroup;
        const int last = std::min(first + perGroup - 1, count);
        texts << QString("Grupo %1").arg(group);
        int sum = 0;
        for (int i = first; i <= last; ++i) {
            texts << QString::number(i);
            sum += i;
        }
        texts << QString("Total do grupo %1: %2 - soma %3").arg(group).arg(last - first + 1).arg(sum);
    }
    // With no rows there is no group, so 0 rows expect only "Total geral:" and "0".
    return texts << "Total geral:" << QString::number(count);
}

bool isPageNumber(const QString &text)
{
    return text.startsWith("Pag.: ");
}

void writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    // A failing QVERIFY returns from this helper only, after marking the test as failed; the
    // caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
}

QLabel *positionLabel(const ReportPreview &preview)
{
    for (QLabel *label : preview.findChildren<QLabel *>()) {
        // The position label is found by its text, which starts with "Página ".
        if (label->text().startsWith("Página "))
            return label;
    }
    return nullptr;
}

// Enough rows that laying them out takes more than the moment before the
// preview opens.
constexpr int manyRows = 20000;

} // namespace

class TestReportStreaming : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    std::unique_ptr<ReportPreview> preview(int rows, int failingAt = 0)
    {
        // The row count goes in as the unit and failingAt as the owner, which numbers() reads to
        // build its SQL.
        return std::unique_ptr<ReportPreview>(ReportOpener::preview(*db, numbered, ReportParameters{rows, {}, {}, failingAt}));
    }

    bool write(int rows, ReportExport::Format format, const QString &fileName, ReportGenerator::Progress progress = {},
               QString *why = nullptr, int failingAt = 0)
    {
        const ReportDefinition definition = numbers(ReportParameters{rows, {}, {}, failingAt});
        // progress is passed on to the runner; returning false from it cancels the write, as the
        // cancel test shows.
        return ReportRunner::write(*db, definition, format, fileName, std::move(progress), why);
    }

private slots:
    void initTestCase() { ReportCatalogue::add(numbered, numbers); }
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void streamedPagesKeepGroupsTotalsAndPageNumbers_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("groups across page breaks") << 95;
        // 1210 rows reach past the progress report given at 1000 rows.
        QTest::newRow("beyond a progress step") << 1210;
    }

    void streamedPagesKeepGroupsTotalsAndPageNumbers()
    {
        QFETCH(int, rows);
        std::unique_ptr<ReportPreview> shown = preview(rows);
        QVERIFY(shown);
        const PageModel model = shown->model();

        QStringList printed;
        for (int p = 0; p < model.pageCount(); ++p) {
            const QStringList page = printedTexts(model.pages[p]);
            // The footer with the page number is the last element placed on every page.
            QCOMPARE(page.last(), QString("Pag.: %1").arg(p + 1));  // every page ends with its own number
            printed += page;
        }
        printed.removeIf(isPageNumber);
        QCOMPARE(printed, expectedTexts(rows));
        // A lower bound of one page per forty rows shows that the rows really were spread over
        // pages.
        QVERIFY(model.pageCount() >= rows / 40);
        QCOMPARE(shown->pageCount(), model.pageCount());

        // The files written page by page as the report is laid out say the same.
        QTemporaryDir dir;
        QVERIFY(write(rows, ReportExport::Format::Csv, dir.filePath("numeros.csv")));
        // The CSV written page by page must equal the CSV of the whole model the preview holds.
        QCOMPARE(QString::fromUtf8(contentOf(dir.filePath("numeros.csv"))), ReportExport::csv(model));
        QVERIFY(write(rows, ReportExport::Format::Pdf, dir.filePath("numeros.pdf")));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(dir.filePath("numeros.pdf")), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), model.pageCount());
    }

    void aCancelledReportWritesNothingAndClosesItsPreview()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("numeros.pdf");
        writeFile(target, "anterior");
        int told = 0;
        QString why = "?";
        // The callback goes on while fewer than 1000 rows are done, so the report at 1000 cancels
        // the write; told records where it stopped.
        QVERIFY(!write(1210, ReportExport::Format::Pdf, target, [&](int done, int total) {
            told = done;
            return total == 1210 && done < 1000;
        }, &why));
        QCOMPARE(told, 1000);
        QVERIFY(why.isEmpty());  // nothing to tell: the user asked for it
        QCOMPARE(contentOf(target), QByteArray("anterior"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"numeros.pdf"});

        std::unique_ptr<ReportPreview> shown = preview(manyRows);
        QVERIFY(shown && !shown->isLaidOut());
        // The preview is handed to a QPointer, which turns null once the preview is deleted.
        // Clicking Cancelar must close and delete it, which QTRY_VERIFY waits for.
        QPointer<ReportPreview> open(shown.release());
        QPushButton *cancel = nullptr;
        for (QPushButton *button : open->findChildren<QPushButton *>()) {
            if (button->text() == "Cancelar")
                cancel = button;
        }
        QVERIFY(cancel && cancel->isVisibleTo(open));
        cancel->click();
        QTRY_VERIFY(open.isNull());
    }

    void aStatementFailingMidwayIsToldAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("numeros.csv");
        writeFile(target, "anterior");
        QString why;
        // Row 1100 fails after progress at 1000 has already been reported; a reason is filled in,
        // and the earlier file stays as it was.
        QVERIFY(!write(1210, ReportExport::Format::Csv, target, {}, &why, 1100));
        QVERIFY(!why.isEmpty());
        QCOMPARE(contentOf(target), QByteArray("anterior"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"numeros.csv"});

        // The preview opens at once; the failure comes while it lays out the
        // rest (or before it opens, where the engine reads ahead).
        Messages::Recorder messages;
        // The failing row is near the end of 20000, so the failure mostly comes after the preview
        // has opened. The preview must then delete itself and show exactly one error.
        QPointer<ReportPreview> open(preview(manyRows, manyRows - 10).release());
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), 20000);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Error);
        QVERIFY(!messages.lastText().isEmpty());
    }

    void aPageLaidOutEarlyIsBrowsedWhileTheRestIsLaidOut()
    {
        std::unique_ptr<ReportPreview> shown = preview(manyRows);
        QVERIFY(shown && !shown->isLaidOut());
        // QTRY_VERIFY processes events while it waits for the third page to arrive.
        shown->show();
        QTRY_VERIFY(shown->pageCount() >= 3);
        trigger(*shown, "Próxima");
        // Pages are numbered from 1 here, so one step on from the first page is page 2.
        QCOMPARE(shown->currentPage(), 2);
        QLabel *position = positionLabel(*shown);
        QVERIFY(position);
        QVERIFY2(position->text().endsWith("..."), qPrintable(position->text()));  // more pages to come

        // Pages added while the layout goes on must not move the current page.
        QTRY_VERIFY_WITH_TIMEOUT(shown->isLaidOut(), 60000);
        QCOMPARE(shown->currentPage(), 2);
        QCOMPARE(position->text(), QString("Página 2 de %1").arg(shown->pageCount()));
        trigger(*shown, "Última");
        QCOMPARE(shown->currentPage(), shown->pageCount());

        // The pages read back from the preview are those laid out in memory.
        const PageModel inMemory = ReportRunner::run(*db, numbers(ReportParameters{manyRows}));
        const PageModel kept = shown->model();
        QCOMPARE(kept.pageCount(), inMemory.pageCount());
        // The first two pages and the last are compared, and then every printed line.
        for (int p : {0, 1, kept.pageCount() - 1})
            QCOMPARE(printedTexts(kept.pages[p]), printedTexts(inMemory.pages[p]));
        QCOMPARE(kept.lines, inMemory.lines);
    }

    void theStoreGivesBackEveryKindOfElement()
    {
        PageElement text;
        // A fractional rect, non-ASCII text and every flag set check that the store gives each
        // value back unchanged.
        text.rect = QRectF(10.125, 20.5, 80.25, 4.5);
        text.text = "D'ÁVILA, JOÃO €";
        text.fontSize = 9.5;
        text.bold = true;
        text.wraps = true;
        text.framed = true;
        text.alignment = Qt::AlignRight | Qt::AlignBottom;
        PageElement box;
        box.kind = PageElement::Kind::Box;
        box.rect = QRectF(1, 2, 3, 4);
        box.fill = QColor(200, 10, 20);
        PageElement image;
        image.kind = PageElement::Kind::Picture;
        image.rect = QRectF(5, 5, 20, 10);
        image.picture = QImage(4, 3, QImage::Format_RGB32);
        image.picture.fill(Qt::blue);
        PageElement drawn;
        drawn.kind = PageElement::Kind::Picture;
        drawn.rect = QRectF(5, 30, 40, 40);
        // This picture element holds a drawing and no image; the painter is ended before the
        // element is copied into the page.
        QPainter painter(&drawn.drawing);
        painter.drawEllipse(0, 0, 50, 50);
        painter.end();

        LaidOutPage page;
        page.elements = {text, box, image, drawn};
        page.lines = {{text.text, "2"}, {}, {"Gráfico"}};
        page.linePictures = {{2, {drawn}}};
        PageFormat format;
        PageStore store(format);
        constexpr int pages = 9;  // more than it keeps at hand
        for (int i = 0; i < pages; ++i) {
            page.lines[1] = QStringList{QString("página %1").arg(i)};
            QVERIFY(store.add(page));
        }
        QCOMPARE(store.pageCount(), pages);
        // Pages are read out of order, and page 0 twice, so each must come back the same whatever
        // was read before.
        for (int i : {0, pages - 1, 3, 0}) {
            const LaidOutPage back = store.page(i);
            QCOMPARE(back.lines, (QList<QStringList>{{text.text, "2"}, {QString("página %1").arg(i)}, {"Gráfico"}}));
            QCOMPARE(back.elements.size(), 4);
            const PageElement &t = back.elements[0];
            QCOMPARE(t.rect, text.rect);
            QCOMPARE(t.text, text.text);
            QCOMPARE(t.fontSize, text.fontSize);
            QVERIFY(t.bold && t.wraps && t.framed && !t.fill.isValid());
            QCOMPARE(t.alignment, text.alignment);
            QCOMPARE(back.elements[1].kind, PageElement::Kind::Box);
            QCOMPARE(back.elements[1].fill, box.fill);
            QCOMPARE(back.elements[2].picture, image.picture);
            // The drawn element had no image, and it comes back without one.
            QVERIFY(back.elements[3].picture.isNull());
            QCOMPARE(back.elements[3].drawing.boundingRect(), drawn.drawing.boundingRect());
            QCOMPARE(back.linePictures.value(2).size(), 1);
        }
        // Asking for the page after the last one gives an empty page.
        QVERIFY(store.page(pages).elements.isEmpty());
    }
};

QTEST_MAIN(TestReportStreaming)
#include "tst_report_streaming.moc"
