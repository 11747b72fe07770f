// Times the species list with 20,000 rows on a new embedded database: loading
// and laying out through the preview path, with a 10 ms timer measuring how
// long the event loop waits at most (what a clerk would feel as a frozen
// window), then writing the PDF.
#include "data/BulkInsert.h"
#include "data/DatabaseSetup.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int rowCount = 20000;

void fillSpecies(TdtmPrincipal &module)
{
    Transaction tx(module);
    BulkInsert insert(tx, "especie", {"Id_Especie", "Nome", "Descricao"});
    for (int id = 3; id < rowCount + 3; ++id)
        insert.add({id, QString("ESPÉCIE DE TESTE %1").arg(id), QString("Descrição número %1 da espécie").arg(id)});
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ConnectionSettings settings;
    settings.folder = folder.path();
    TdtmPrincipal module(settings);
    if (!module.open())
        return 1;
    TdtmPrincipal::setInstance(&module);
    DatabaseSetup::upgrade(module);
    fillSpecies(module);

    QElapsedTimer sinceTick;
    qint64 longestWait = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, sinceTick.restart());
    });
    ticker.start();
    sinceTick.start();

    QElapsedTimer total;
    total.start();
    std::unique_ptr<ReportPreview> preview(ReportOpener::preview(module, "029", {}, nullptr));
    const qint64 generated = total.elapsed();
    if (!preview)
        return 1;
    longestWait = std::max(longestWait, sinceTick.elapsed());

    QElapsedTimer showing;
    showing.start();
    preview->show();
    while (!preview->isVisible() || showing.elapsed() < 200)
        app.processEvents();
    const qint64 shown = showing.elapsed();
    longestWait = std::max(longestWait, sinceTick.elapsed());

    QElapsedTimer writing;
    writing.start();
    preview->saveAs(folder.filePath("especies.pdf"));
    const qint64 written = writing.elapsed();

    std::printf("rows %d, pages %lld\n", rowCount, qlonglong(preview->model().pages.size()));
    std::printf("query + layout + preview: %lld ms\n", qlonglong(generated));
    std::printf("preview shown and painted: %lld ms\n", qlonglong(shown));
    std::printf("longest event-loop wait: %lld ms\n", qlonglong(longestWait));
    std::printf("PDF written: %lld ms\n", qlonglong(written));
    return 0;
}
