#include "reports/PageRenderer.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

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

void PageRenderer::paintPage(QPainter &painter, const PageModel &model, int page)
{
    const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const PageElement &e : model.pages.value(page))
        paintElement(painter, e, pxPerMm);
}

void PageRenderer::paintAll(QPagedPaintDevice &device, const PageModel &model, int first, int last)
{
    device.setPageLayout(QPageLayout(QPageSize(model.paper), model.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    last = last < 0 ? model.pageCount() - 1 : std::min(last, model.pageCount() - 1);
    for (int page = std::max(first, 0); page <= last; ++page) {
        if (page > first)
            device.newPage();
        paintPage(painter, model, page);
    }
}

bool PageRenderer::writePdf(const PageModel &model, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(model.title);
    writer.setCreator(QStringLiteral("Orvalume"));
    paintAll(writer, model);
    return QFile::exists(fileName) && QFileInfo(fileName).size() > 0;
}

void PageRenderer::print(QPrinter &printer, const PageModel &model)
{
    printer.setFullPage(true);
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        paintAll(printer, model, printer.fromPage() - 1, printer.toPage() - 1);
    else
        paintAll(printer, model);
}
