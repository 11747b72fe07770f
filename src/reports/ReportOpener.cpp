#include "reports/ReportOpener.h"

#include "data/DbError.h"
#include "reports/ReportLayoutJob.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"
#include "widgets/ReportLauncher.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// A report that cannot be opened tells why: with its own failure message and
// the icon it gives that message, else with the engine's text as an error.
void tellFailure(const ReportDefinition &definition, const DbError &error)
{
    const QString message = ReportRunner::failureText(definition, error);
    if (definition.failureIsInformation && message == definition.failureMessage)
        Messages::information(message);
    else
        Messages::error(message);
}

// Lays out for a moment, and on until the first page is there, under a
// progress with "Cancelar" once it takes a while; false when the user cancels
// or the layout fails (after telling why).
bool layOutFirstPage(ReportLayoutJob &job, QWidget *parent)
{
    std::unique_ptr<QProgressDialog> progress;
    job.setProgress([&](int done, int total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Gerando o relatório..."),
                                                         QStringLiteral("Cancelar"), 0, total, parent);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(300);
        }
        progress->setValue(done);
        QApplication::processEvents();
        return !progress->wasCanceled();
    });
    while (job.layOutAMoment() && job.pages().pageCount() == 0) {
    }
    job.setProgress({});
    if (job.isCancelled())
        return false;
    if (!job.error().isEmpty()) {
        Messages::error(job.error());
        return false;
    }
    return true;
}

} // namespace

ReportPreview *ReportOpener::preview(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters,
                                     QWidget *parent)
{
    const ReportDefinition definition = ReportCatalogue::build(name, parameters);
    std::unique_ptr<ReportLayoutJob> job;
    try {
        job = std::make_unique<ReportLayoutJob>(module, definition);
    } catch (const DbError &e) {
        tellFailure(definition, e);
        return nullptr;
    }
    if (!layOutFirstPage(*job, parent))
        return nullptr;
    return new ReportPreview(std::move(job), parent);
}

bool ReportOpener::showModal(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters,
                             QWidget *parent)
{
    ReportPreview *shown = preview(module, name, parameters, parent);
    if (shown)
        shown->exec();
    return shown;
}

void ReportOpener::registerAll(TdtmPrincipal &module)
{
    for (const QString &name : ReportCatalogue::names()) {
        ReportLauncher::registerReport(name, [&module, name](ReportLauncher::Mode mode, QWidget *parent) {
            ReportPreview *shown = preview(module, name, {}, parent);
            if (!shown)
                return;
            if (mode == ReportLauncher::Mode::Modal)
                shown->exec();
            else
                shown->show();
        });
    }
}
