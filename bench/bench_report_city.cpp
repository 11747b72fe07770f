// The complete animal list (037) on a whole generated city, written page by
// page: to PDF and CSV and laid out in the preview, each on a tenth of the
// animals and on all of them in a process of its own, so that the peak
// memory of each run is its own. Prints the time, the pages, the peak memory
// and how it grows from a tenth to all rows, the time to the preview's first
// page and its longest pause, and the PDF time against a plain QPainter loop
// drawing the same texts at the same places.
//
//   bench_report_city [OWNERS] [--postgres HOST PORT USER DATABASE]
#include "BenchCity.h"
#include "reports/PageRenderer.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportLayoutJob.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTimer>
#include <sys/resource.h>

namespace {

const QString report = QStringLiteral("037");
const QStringList runs = {"pdf", "plain", "csv", "preview"};

struct Result {
    double ms = 0;
    double firstPageMs = 0;  // preview: until page 1 could be shown
    double longestPauseMs = 0;  // preview: the longest the event loop waited
    double peakMb = 0;
    int pages = 0;
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The report on its first `rows` animals (all when 0).
ReportDefinition completeList(qint64 rows)
{
    ReportDefinition definition = ReportCatalogue::build(report);
    if (rows > 0)
        definition.sql += QString(" limit %1").arg(rows);
    return definition;
}

QString outputPath(const QString &suffix)
{
    return QDir::temp().filePath("orva-bench-relatorio-037." + suffix);
}

Result written(TdtmPrincipal &module, qint64 rows, ReportExport::Format format, const QString &suffix)
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    QString why;
    if (!ReportRunner::write(module, completeList(rows), format, outputPath(suffix), {}, &why, &result.pages))
        std::printf("falhou: %s\n", qPrintable(why));
    result.ms = clock.nsecsElapsed() / 1e6;
    QFile::remove(outputPath(suffix));
    return result;
}

// The preview's path: page 1 laid out and shown, then the rest on the event
// loop, a 10 ms timer measuring how long it waits at most.
Result previewed(TdtmPrincipal &module, qint64 rows)
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    auto job = std::make_unique<ReportLayoutJob>(module, completeList(rows));
    while (job->pages().pageCount() == 0 && job->layOutAMoment()) {
    }
    auto *preview = new ReportPreview(std::move(job));
    preview->show();
    QApplication::processEvents();
    result.firstPageMs = clock.nsecsElapsed() / 1e6;

    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        result.longestPauseMs = std::max(result.longestPauseMs, double(sinceTick.restart()));
    });
    ticker.start();
    sinceTick.start();
    while (!preview->isLaidOut())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    result.ms = clock.nsecsElapsed() / 1e6;
    result.pages = preview->pageCount();
    preview->setCurrentPage(result.pages);  // the last page read back from the preview's store
    QApplication::processEvents();
    delete preview;
    return result;
}

// ---- the plain loop: the same texts at the same places, nothing else ----

struct PlainText {
    QRectF rect;  // millimetres from the block's top left corner
    QString caption;
    QString column;
    bool bold = false;
};

const QList<PlainText> animalTexts = {
    {QRectF(1, 1, 100, 4.5), "Nome do Animal : ", "nome_animal", true},
    {QRectF(102, 1, 35, 4.5), "Sexo : ", "sexo"},
    {QRectF(140, 1, 55, 4.5), "Data Nasc. : ", "data_nascimento"},
    {QRectF(1, 5.5, 100, 4.5), "Proprietario : ", "nome_proprietario"},
    {QRectF(102, 5.5, 93, 4.5), "Raça : ", "nome_raca"},
    {QRectF(1, 10, 100, 4.5), "Cor : ", "cor"},
    {QRectF(102, 10, 93, 4.5), "Pedigree : ", "num_pedigree"},
    {QRectF(1, 14.5, 100, 4.5), "Esterilizado : ", "esterilizado"},
    {QRectF(102, 14.5, 93, 4.5), "Microchip : ", "num_microchip"},
    {QRectF(1, 19, 194, 4.5), "Obs: ", "obs"},
};

class PlainPages
{
public:
    explicit PlainPages(const QString &path) : m_writer(path)
    {
        m_writer.setResolution(300);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        m_painter.begin(&m_writer);
        m_pxPerMm = m_writer.logicalDpiX() / 25.4;
        m_y = top + 21;  // under the heading
    }

    // Room for `height` millimetres, on a new page when it does not fit.
    double room(double height)
    {
        if (m_y + height > bottom) {
            m_writer.newPage();
            ++m_pages;
            m_y = top;
        }
        const double at = m_y;
        m_y += height;
        return at;
    }

    void text(const QRectF &mm, const QString &text, double size, bool bold, int flags = Qt::AlignVCenter)
    {
        m_painter.setFont(reportFont(size, bold));
        m_painter.setPen(Qt::black);
        m_painter.drawText(scaled(mm), Qt::AlignLeft | flags | Qt::TextSingleLine, text);
    }

    void rule(double y)
    {
        m_painter.setPen(QPen(Qt::black, 0.25 * m_pxPerMm));
        m_painter.drawLine(scaled(QRectF(left, y, 195, 0)).topLeft(), scaled(QRectF(left, y, 195, 0)).topRight());
    }

    int finish()
    {
        m_painter.end();
        return m_pages;
    }

    static constexpr double left = 10;

private:
    QRectF scaled(const QRectF &mm) const
    {
        return QRectF(mm.x() * m_pxPerMm, mm.y() * m_pxPerMm, mm.width() * m_pxPerMm, mm.height() * m_pxPerMm);
    }

    static constexpr double top = 10;
    static constexpr double bottom = 279.4 - 10;
    QPdfWriter m_writer;
    QPainter m_painter;
    double m_pxPerMm = 1;
    double m_y = 0;
    int m_pages = 1;
};

Result drawnPlainly(TdtmPrincipal &module, qint64 rows)
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    {
        const ReportDefinition definition = completeList(rows);
        Statement q(module.orva(), definition.sql);
        q.exec();
        PlainPages pages(outputPath("simples.pdf"));
        QVariant species, group;
        bool first = true;
        while (q.next()) {
            const QSqlRecord record = q.record();
            if (first || record.value("id_especie") != species) {
                species = record.value("id_especie");
                group = QVariant();
                const double y = pages.room(8);
                pages.text(QRectF(PlainPages::left, y + 1.5, 195, 6), record.value("nome_especie").toString(), 11, true);
            }
            if (first || record.value("id_grupo_animal") != group) {
                group = record.value("id_grupo_animal");
                const double y = pages.room(7);
                pages.text(QRectF(PlainPages::left + 1, y + 0.5, 194, 5),
                           group.toString() + " - " + record.value("nome_grupo").toString().trimmed(), 9, true);
                pages.rule(y + 6);
            }
            first = false;
            const double y = pages.room(26);
            pages.rule(y);
            for (const PlainText &t : animalTexts)
                pages.text(t.rect.translated(PlainPages::left, y), t.caption + record.value(t.column).toString().trimmed(),
                           8, t.bold);
        }
        result.pages = pages.finish();
    }
    result.ms = clock.nsecsElapsed() / 1e6;
    QFile::remove(outputPath("simples.pdf"));
    return result;
}

Result runOnce(TdtmPrincipal &module, const QString &run, qint64 rows)
{
    if (run == "pdf")
        return written(module, rows, ReportExport::Format::Pdf, "pdf");
    if (run == "csv")
        return written(module, rows, ReportExport::Format::Csv, "csv");
    if (run == "plain")
        return drawnPlainly(module, rows);
    return previewed(module, rows);
}

// A run in a child process of its own: its result from the line it prints.
Result inChild(const QStringList &cityArgs, const QString &run, qint64 rows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), cityArgs + QStringList{"--run", run, QString::number(rows)});
    child.waitForFinished(-1);
    Result r;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 6 && f[0] == "RESULTADO")
            r = {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toInt()};
        else if (!line.isEmpty())
            std::printf("%s\n", line.constData());
    }
    return r;
}

void print(const QString &what, qint64 rows, const Result &r)
{
    std::printf("%-10s %9lld animais  %10.0f ms  %8d páginas  pico %8.1f MB", qPrintable(what),
                static_cast<long long>(rows), r.ms, r.pages, r.peakMb);
    if (r.firstPageMs > 0)
        std::printf("  página 1 em %.0f ms, pausa máx. %.0f ms", r.firstPageMs, r.longestPauseMs);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runAt = int(args.indexOf("--run"));
    const QStringList cityArgs = args.mid(1, runAt > 0 ? runAt - 1 : -1);
    const BenchCity::City city = BenchCity::fromArguments(args.mid(0, runAt > 0 ? runAt : -1), 1000000);
    if (!city.module)
        return 1;
    if (runAt > 0 && args.size() > runAt + 2) {
        const Result r = runOnce(*city.module, args[runAt + 1], args[runAt + 2].toLongLong());
        std::printf("RESULTADO %.1f %.1f %.1f %.1f %d\n", r.ms, r.firstPageMs, r.longestPauseMs, peakMegabytes(), r.pages);
        return 0;
    }

    const qint64 animals = Statement(city.module->orva(), "SELECT count(*) FROM animal").scalar().toLongLong();
    std::printf("Relatório %s, cidade de %lld animais (%s)\n", qPrintable(report), static_cast<long long>(animals),
                qPrintable(ConnectionSettings::engineName(city.settings.engine)));
    std::fflush(stdout);
    QHash<QString, std::pair<Result, Result>> results;  // a tenth, all
    for (const QString &run : runs) {
        const Result tenth = inChild(cityArgs, run, animals / 10);
        print(run, animals / 10, tenth);
        const Result all = inChild(cityArgs, run, 0);
        print(run, animals, all);
        results.insert(run, {tenth, all});
    }
    for (const QString &run : QStringList{"pdf", "csv", "preview"}) {
        const auto &[tenth, all] = results.value(run);
        std::printf("%-10s pico de memória, todos / um décimo: razão %5.2f (meta: até 1,5)\n", qPrintable(run),
                    tenth.peakMb > 0 ? all.peakMb / tenth.peakMb : 0.0);
    }
    const double pdf = results.value("pdf").second.ms;
    const double plain = results.value("plain").second.ms;
    std::printf("PDF / laço simples do QPainter: razão %5.2f (meta: até 2)\n", plain > 0 ? pdf / plain : 0.0);
    const Result &preview = results.value("preview").second;
    std::printf("Prévia: página 1 em %.0f ms de %.0f ms para todas as páginas\n", preview.firstPageMs, preview.ms);
    return 0;
}
