/*
 * Paints the millimetre elements of laid-out pages on a device measured in pixels, scaling each
 * element by the device's pixels per millimetre. PagePainter takes pages from any sender, skips
 * those outside its range, starts a new device page before each later one and shrinks pages larger
 * than the paper. PdfPages sets up a PDF writer on the report's own paper and paints through a
 * PagePainter. paintAll, writePdf and print feed a model into one of these and then finish it.
 */
#include "reports/PageRenderer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

namespace {

QRectF scaled(const QRectF &mm, double pxPerMm)
{
    return QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm);
}

void paintElement(QPainter &painter, const PageElement &e, double pxPerMm)
{
    const QRectF rect = scaled(e.rect, pxPerMm);
    switch (e.kind) {
    case PageElement::Kind::Line:
        // Pen widths are in millimetres too: 0.25 mm comes to about 3 px at 300 dpi.
        painter.setPen(QPen(Qt::black, 0.25 * pxPerMm));
        painter.drawLine(rect.topLeft(), rect.topRight());
        return;
    case PageElement::Kind::Box:
        painter.setPen(e.framed ? QPen(Qt::black, 0.2 * pxPerMm) : Qt::NoPen);
        painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : Qt::NoBrush);
        painter.drawRect(rect);
        // The brush is cleared so that a later framed text's rectangle is not filled with this
        // box's colour.
        painter.setBrush(Qt::NoBrush);
        return;
    case PageElement::Kind::Picture:
        // The painter is saved and restored because paintDrawing translates and scales it.
        painter.save();
        if (!e.drawing.isNull()) {
            PageRenderer::paintDrawing(painter, e.drawing, rect);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect, e.picture);
        }
        painter.restore();
        return;
    case PageElement::Kind::Text: {
        painter.setFont(reportFont(e.fontSize, e.bold));
        painter.setPen(Qt::black);
        if (e.framed)
            painter.drawRect(rect);
        painter.drawText(rect, int(e.alignment | (e.wraps ? Qt::TextWordWrap : Qt::TextSingleLine)), e.text);
        return;
    }
    }
}

} // namespace

void PageRenderer::paintDrawing(QPainter &painter, const QPicture &drawing, const QRectF &target)
{
    const QRectF bounds = drawing.boundingRect();
    if (bounds.isEmpty())
        return;
    // Playing a picture scales it by itself from its resolution to the device's.
    const double replayed = double(painter.device()->logicalDpiX()) / drawing.logicalDpiX();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bounds.width() / replayed, target.height() / bounds.height() / replayed);
    painter.translate(-bounds.topLeft());
    painter.drawPicture(0, 0, drawing);
}

void PageRenderer::paintPage(QPainter &painter, const QList<PageElement> &page)
{
    // At 300 dpi a millimetre is 300 / 25.4 ≈ 11.81 px; only the horizontal resolution is used,
    // for both axes.
    const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const PageElement &e : page)
        paintElement(painter, e, pxPerMm);
}

void PageRenderer::paintPage(QPainter &painter, const PageModel &model, int page)
{
    paintPage(painter, model.pages.value(page));
}

PageRenderer::PagePainter::PagePainter(QPagedPaintDevice &device, const PageFormat &report, int first, int last)
    : m_device(device), m_first(std::max(first, 0)), m_last(last)
{
    const QSizeF paper = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
    const QSizeF page = report.pageSizeMm();
    // The scale is never above 1. An A4 page, 297 mm high, on a Letter paint area 279.4 mm high is
    // shrunk to about 0.94; a page that fits prints at full size.
    m_scale = std::min({1.0, paper.width() / page.width(), paper.height() / page.height()});
    // Beginning also opens the first device page, so add asks for a new page only after the first
    // painted one.
    m_failed = !m_painter.begin(&device);
}

bool PageRenderer::PagePainter::add(const LaidOutPage &page)
{
    const int index = m_index++;
    // Pages outside the range are counted and skipped without stopping the sender; after a
    // failure, every page is refused.
    if (m_failed || index < m_first || (m_last >= 0 && index > m_last))
        return !m_failed;
    if (index > m_first && !m_device.newPage()) {
        m_failed = true;
        return false;
    }
    m_painter.save();
    m_painter.scale(m_scale, m_scale);
    paintPage(m_painter, page.elements);
    m_painter.restore();
    return true;
}

bool PageRenderer::PagePainter::finish()
{
    if (!m_painter.isActive())
        return false;
    return m_painter.end() && !m_failed;
}

PageRenderer::PdfPages::PdfPages(QIODevice &device, const PageFormat &report)
    : m_writer(std::make_unique<QPdfWriter>(&device))
{
    m_writer->setResolution(300);
    m_writer->setTitle(report.title);
    m_writer->setCreator(QStringLiteral("Orvalume"));
    // Zero margins make the paint rectangle the whole paper, so pages on the report's own paper
    // are painted at scale 1.
    m_writer->setPageLayout(QPageLayout(QPageSize(report.paper), report.orientation, QMarginsF(0, 0, 0, 0)));
    m_painter = std::make_unique<PagePainter>(*m_writer, report);
}

PageRenderer::PdfPages::~PdfPages()
{
    m_painter.reset();  // ends its painting before the writer goes
}

bool PageRenderer::paintAll(QPagedPaintDevice &device, const PageModel &model, int first, int last)
{
    PagePainter painter(device, model, first, last);
    const bool painted = model.sendTo(painter);
    return painter.finish() && painted;
}

bool PageRenderer::writePdf(const PageModel &model, QIODevice &device)
{
    PdfPages pdf(device, model);
    const bool painted = model.sendTo(pdf);
    return pdf.finish() && painted;
}

std::unique_ptr<PageRenderer::PagePainter> PageRenderer::printing(QPrinter &printer, const PageFormat &report)
{
    printer.setFullPage(true);
    // The dialog numbers pages from 1 and uses 0 for no range, while the painter counts from 0.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        return std::make_unique<PagePainter>(printer, report, printer.fromPage() - 1, printer.toPage() - 1);
    return std::make_unique<PagePainter>(printer, report);
}

bool PageRenderer::print(QPrinter &printer, const PageModel &model)
{
    const std::unique_ptr<PagePainter> painter = printing(printer, model);
    const bool painted = model.sendTo(*painter);
    return painter->finish() && painted;
}
