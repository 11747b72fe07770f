/*
 * Holds the report preview window. The first constructor copies a finished PageModel into a store
 * the dialog owns. The second borrows the store of a ReportLayoutJob and follows that job on the
 * event loop while its pages arrive. Until the job ends, the progress bar and "Cancelar" are shown
 * and the print and save actions are disabled. The dialog deletes itself on close, so closing it
 * in layoutFailed or cancelLayout ends the dialog together with its job and store.
 */
#include "reports/ReportPreview.h"

#include "reports/PageRenderer.h"
#include "reports/PageStore.h"
#include "reports/ReportLayoutJob.h"
#include "reports/ReportPageView.h"
#include "reports/ReportExport.h"
#include "widgets/Messages.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString pdfFilter = QStringLiteral("Relatório (*.pdf)");
const QString textFilter = QStringLiteral("Text file (*.txt)");
const QString csvFilter = QStringLiteral("Comma separated text file (*.csv)");
const QString htmlFilter = QStringLiteral("HTML document (*.htm)");

} // namespace

namespace {

// The store is built from the model and then filled by sending the model's pages into it.
std::unique_ptr<PageStore> storeOf(const PageModel &model)
{
    auto pages = std::make_unique<PageStore>(model);
    model.sendTo(*pages);
    return pages;
}

} // namespace

ReportPreview::ReportPreview(const PageModel &model, QWidget *parent)
    : QDialog(parent, Qt::Window), m_ownPages(storeOf(model)), m_pages(*m_ownPages),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_position(new QLabel),
      m_progress(new QProgressBar), m_cancel(new QPushButton(QStringLiteral("Cancelar")))
{
    build();
}

// m_pages refers into the job, so the job must live as long as the dialog, which m_job ensures.
ReportPreview::ReportPreview(std::unique_ptr<ReportLayoutJob> job, QWidget *parent)
    : QDialog(parent, Qt::Window), m_job(std::move(job)), m_pages(m_job->pages()),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_position(new QLabel),
      m_progress(new QProgressBar), m_cancel(new QPushButton(QStringLiteral("Cancelar")))
{
    build();
    followLayout();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::build()
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    const PageFormat &report = m_pages.format();
    // The printer takes the report's own paper and orientation with zero margins, and full-page
    // mode lets the report's layout place everything itself.
    m_printer->setPageLayout(QPageLayout(QPageSize(report.paper), report.orientation, QMarginsF(0, 0, 0, 0)));
    m_printer->setFullPage(true);
    m_view = new ReportPageView(m_pages, this);
    connect(m_view, &ReportPageView::pageChanged, this, &ReportPreview::showPosition);

    // The order of the calls below is the top-to-bottom order of the window: toolbar, page view,
    // status row.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    layout->addWidget(m_view, 1);
    buildStatusRow();
    resize(1060, 780);
    showPosition();
}

void ReportPreview::buildStatusRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(m_position, 1);
    m_progress->setFixedWidth(280);
    m_progress->setFormat(QStringLiteral("Gerando o relatório... %p%"));
    row->addWidget(m_progress);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ReportPreview::cancelLayout);
    m_progress->hide();
    m_cancel->hide();
    // The cast holds because build() installed a QVBoxLayout before calling this.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void ReportPreview::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString &caption, const QKeySequence &key, auto handler) {
        QAction *action = bar->addAction(caption);
        action->setIconText(caption);  // a tool button would drop the "..." of the caption
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("Ajustar à janela", QKeySequence(), [this] { m_view->fitInView(); });
    add("100 %", QKeySequence(), [this] { m_view->setZoomFactor(1.0); });
    add("Largura da página", QKeySequence(), [this] { m_view->fitToWidth(); });
    bar->addSeparator();
    add("Primeira", QKeySequence(Qt::Key_Home), [this] { m_view->setCurrentPage(1); });
    add("Anterior", QKeySequence(Qt::Key_PageUp), [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add("Próxima", QKeySequence(Qt::Key_PageDown), [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    add("Última", QKeySequence(Qt::Key_End), [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    add("Configurar impressora...", QKeySequence(), [this] { setupPrinter(); });
    // Only the actions collected in m_needWholeReport are disabled while the layout is still
    // running.
    m_needWholeReport << add("Imprimir...", QKeySequence::Print, [this] { printReport(); });
    m_needWholeReport << add("Salvar...", QKeySequence::Save, [this] { saveWithDialog(); });
    add("Abrir...", QKeySequence::Open, [this] { openSaved(); });
    bar->addSeparator();
    add("Fechar", QKeySequence(Qt::Key_Escape), [this] { close(); });
    layout()->addWidget(bar);
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    m_view->setCurrentPage(page);
}

int ReportPreview::pageCount() const
{
    return m_pages.pageCount();
}

bool ReportPreview::isLaidOut() const
{
    return !m_job || m_job->isFinished();
}

PageModel ReportPreview::model() const
{
    // Blocks until the job has laid out every page, so the returned model is complete.
    if (m_job)
        m_job->finishNow();
    return m_pages.model();
}

void ReportPreview::followLayout()
{
    for (QAction *action : m_needWholeReport)
        action->setEnabled(false);
    // With a total of 0 the range becomes 0..1 rather than 0..0, which QProgressBar would show as
    // a busy indicator.
    m_progress->setRange(0, std::max(1, m_job->recordsTotal()));
    m_progress->setValue(m_job->recordsDone());
    m_progress->show();
    m_cancel->show();
    connect(m_job.get(), &ReportLayoutJob::advanced, this, [this] {
        m_progress->setValue(m_job->recordsDone());
        showPosition();
    });
    connect(m_job.get(), &ReportLayoutJob::finished, this, &ReportPreview::layoutFinished);
    connect(m_job.get(), &ReportLayoutJob::failed, this, &ReportPreview::layoutFailed);
    // A job that is already done never emits finished, so the ending is applied here directly.
    if (m_job->isFinished())
        layoutFinished();
    else
        m_job->continueOnEventLoop();
}

void ReportPreview::layoutFinished()
{
    for (QAction *action : m_needWholeReport)
        action->setEnabled(true);
    m_progress->hide();
    m_cancel->hide();
    showPosition();
}

// A report cut short would print wrong totals: it is not kept.
void ReportPreview::layoutFailed(const QString &message)
{
    Messages::error(message);
    close();
}

void ReportPreview::cancelLayout()
{
    // The job is stopped before the dialog deletes itself on close.
    m_job->cancel();
    close();
}

void ReportPreview::showPosition()
{
    // The trailing "..." shows that the page count is still growing, for example "Página 3 de
    // 120...".
    const QString more = isLaidOut() ? QString() : QStringLiteral("...");
    m_position->setText(QString("Página %1 de %2%3").arg(m_view->currentPage()).arg(m_pages.pageCount()).arg(more));
}

void ReportPreview::setupPrinter()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void ReportPreview::printReport()
{
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The painter works with the printer as set in the print dialog and with the report's own page
    // format.
    const std::unique_ptr<PageRenderer::PagePainter> pages = PageRenderer::printing(*m_printer, m_pages.format());
    const bool printed = m_pages.sendTo(*pages);
    // finish() is evaluated first, so the printing painter is always ended, even when sending the
    // pages failed.
    if (!pages->finish() || !printed)
        Messages::error(QStringLiteral("Não foi possível imprimir o relatório."));
}

bool ReportPreview::saveAs(const QString &fileName)
{
    ReportExport::Format format;
    // The file name is checked before the layout is forced to its end, so an unusable name does
    // not first wait for the whole report.
    if (!ReportExport::formatOf(fileName, &format)) {
        Messages::error(QStringLiteral("Não foi possível gravar o arquivo ") + fileName);
        return false;
    }
    // Saving from outside the dialog, while the actions are still disabled, also waits here for
    // the layout to finish.
    if (m_job && !m_job->finishNow()) {
        Messages::error(m_job->error());
        return false;
    }
    ReportExport::File file(m_pages.format(), format, fileName);
    if (!m_pages.sendTo(file) || !file.finish()) {
        Messages::error(file.failure());
        return false;
    }
    return true;
}

void ReportPreview::saveWithDialog()
{
    QStringList filters = {pdfFilter};
    if (m_pages.format().exportsText)
        filters << textFilter << csvFilter << htmlFilter;
    QString chosenFilter;
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"), m_pages.format().code,
                                                    filters.join(";;"), &chosenFilter);
    if (fileName.isEmpty())
        return;
    ReportExport::Format format;
    if (!ReportExport::formatOf(fileName, &format)) {
        // When the name has no known suffix, the one in the chosen filter is appended: "Text file
        // (*.txt)" gives ".txt)" and, once ")" is removed, ".txt".
        const QString suffix = chosenFilter.section("*", 1, 1).remove(')');
        fileName += suffix;
    }
    saveAs(fileName);
}

void ReportPreview::openSaved()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QStringLiteral("Abrir relatório"), {}, pdfFilter);
    if (fileName.isEmpty())
        return;
    // The document is parented to this dialog until loading succeeds; on failure it is deleted
    // right away.
    auto *document = new QPdfDocument(this);
    if (document->load(fileName) != QPdfDocument::Error::None) {
        Messages::error(QStringLiteral("Não foi possível abrir o arquivo ") + fileName);
        delete document;
        return;
    }
    // The viewer has no parent, so it is a window of its own that deletes itself on close.
    // Reparenting the document to it gives both the same lifetime.
    auto *viewer = new QPdfView;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setDocument(document);
    viewer->setPageMode(QPdfView::PageMode::MultiPage);
    viewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    viewer->setWindowTitle(fileName);
    viewer->resize(820, 900);
    // From here on the document belongs to the viewer and no longer to this dialog.
    document->setParent(viewer);
    viewer->show();
}
