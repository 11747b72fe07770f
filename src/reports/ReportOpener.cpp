#include "reports/ReportOpener.h"

#include "data/DbError.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"
#include "widgets/ReportLauncher.h"

#include <QApplication>
#include <QProgressDialog>

ReportPreview *ReportOpener::preview(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters,
                                     QWidget *parent)
{
    const ReportDefinition definition = ReportCatalogue::build(name, parameters);
    try {
        std::unique_ptr<QProgressDialog> progress;
        const PageModel model = ReportRunner::run(module, definition, [&](int done, int total) {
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
        // A report cut short would print wrong totals: a cancelled one is not shown.
        if (progress && progress->wasCanceled())
            return nullptr;
        if (!model.failure.isEmpty())
            Messages::error(model.failure);
        return new ReportPreview(model, parent);
    } catch (const DbError &e) {
        Messages::error(definition.failureMessage.isEmpty() ? e.message() : definition.failureMessage);
        return nullptr;
    }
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
