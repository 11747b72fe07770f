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
        painter.setPen(QPen(Qt::black, 0.25 * pxPerMm));
        painter.drawLine(rect.topLeft(), rect.topRight());
        return;
    case PageElement::Kind::Box:
        painter.setPen(e.framed ? QPen(Qt::black, 0.2 * pxPerMm) : Qt::NoPen);
        painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : Qt::NoBrush);
        painter.drawRect(rect);
        painter.setBrush(Qt::NoBrush);
        return;
    case PageElement::Kind::Picture:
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

void PageRenderer::paintPage(QPainter &painter, const PageModel &model, int page)
{
    const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const PageElement &e : model.pages.value(page))
        paintElement(painter, e, pxPerMm);
}

bool PageRenderer::paintAll(QPagedPaintDevice &device, const PageModel &model, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF paper = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
    const QSizeF page = model.pageSizeMm();
    const double scale = std::min({1.0, paper.width() / page.width(), paper.height() / page.height()});
    first = std::max(first, 0);
    last = last < 0 ? model.pageCount() - 1 : std::min(last, model.pageCount() - 1);
    for (int index = first; index <= last; ++index) {
        if (index > first && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, model, index);
        painter.restore();
    }
    return painter.end();
}

bool PageRenderer::writePdf(const PageModel &model, QIODevice &device)
{
    QPdfWriter writer(&device);
    writer.setResolution(300);
    writer.setTitle(model.title);
    writer.setCreator(QStringLiteral("Orvalume"));
    writer.setPageLayout(QPageLayout(QPageSize(model.paper), model.orientation, QMarginsF(0, 0, 0, 0)));
    return paintAll(writer, model);
}

bool PageRenderer::print(QPrinter &printer, const PageModel &model)
{
    printer.setFullPage(true);
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        return paintAll(printer, model, printer.fromPage() - 1, printer.toPage() - 1);
    return paintAll(printer, model);
}
