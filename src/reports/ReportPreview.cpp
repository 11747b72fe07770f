#include "reports/ReportPreview.h"

#include "reports/PageRenderer.h"
#include "reports/ReportPageView.h"
#include "reports/ReportExport.h"
#include "widgets/Messages.h"

#include <QFileDialog>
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

ReportPreview::ReportPreview(const PageModel &model, QWidget *parent)
    : QDialog(parent, Qt::Window), m_model(model), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_view(nullptr), m_position(new QLabel)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_printer->setPageLayout(QPageLayout(QPageSize(model.paper), model.orientation, QMarginsF(0, 0, 0, 0)));
    m_printer->setFullPage(true);
    m_view = new ReportPageView(m_model, this);
    connect(m_view, &ReportPageView::pageChanged, this, &ReportPreview::showPosition);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    layout->addWidget(m_view, 1);
    m_position->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_position);
    resize(1060, 780);
    showPosition();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString &caption, const QKeySequence &key, auto handler) {
        QAction *action = bar->addAction(caption);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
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
    add("Imprimir...", QKeySequence::Print, [this] { printReport(); });
    add("Salvar...", QKeySequence::Save, [this] { saveWithDialog(); });
    add("Abrir...", QKeySequence::Open, [this] { openSaved(); });
    bar->addSeparator();
    add("Fechar", QKeySequence(Qt::Key_Escape), [this] { close(); });
    layout()->addWidget(bar);
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::showPosition()
{
    m_position->setText(QString("Página %1 de %2").arg(m_view->currentPage()).arg(m_model.pageCount()));
}

void ReportPreview::setupPrinter()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void ReportPreview::printReport()
{
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted && !PageRenderer::print(*m_printer, m_model))
        Messages::error(QStringLiteral("Não foi possível imprimir o relatório."));
}

bool ReportPreview::saveAs(const QString &fileName)
{
    ReportExport::Format format;
    QString why = QStringLiteral("Não foi possível gravar o arquivo ") + fileName;
    if (!ReportExport::formatOf(fileName, &format) || !ReportExport::save(m_model, format, fileName, &why)) {
        Messages::error(why);
        return false;
    }
    return true;
}

void ReportPreview::saveWithDialog()
{
    QStringList filters = {pdfFilter};
    if (m_model.exportsText)
        filters << textFilter << csvFilter << htmlFilter;
    QString chosenFilter;
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"), m_model.code,
                                                    filters.join(";;"), &chosenFilter);
    if (fileName.isEmpty())
        return;
    ReportExport::Format format;
    if (!ReportExport::formatOf(fileName, &format)) {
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
    auto *document = new QPdfDocument(this);
    if (document->load(fileName) != QPdfDocument::Error::None) {
        Messages::error(QStringLiteral("Não foi possível abrir o arquivo ") + fileName);
        delete document;
        return;
    }
    auto *viewer = new QPdfView;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setDocument(document);
    viewer->setPageMode(QPdfView::PageMode::MultiPage);
    viewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    viewer->setWindowTitle(fileName);
    viewer->resize(820, 900);
    document->setParent(viewer);
    viewer->show();
}
