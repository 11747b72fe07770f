#pragma once

#include "reports/PageModel.h"

#include <QPainter>
#include <memory>

class QIODevice;
class QPdfWriter;
class QPicture;
class QPagedPaintDevice;
class QPrinter;

// Draws the pages of a laid-out report on any paged device.
namespace PageRenderer {

// A vector picture scaled from its bounding rectangle into the target (device pixels).
void paintDrawing(QPainter &painter, const QPicture &drawing, const QRectF &target);
// Paints one page on a painter whose device has the page's size.
void paintPage(QPainter &painter, const QList<PageElement> &page);
void paintPage(QPainter &painter, const PageModel &model, int page);

// Paints the pages it takes one after another (printer or PDF writer), on the
// device's own paper: a page larger than the paper is scaled down to fit it.
// Only pages first to last (0-based; -1: to the end) are painted.
class PagePainter : public PageSink
{
public:
    PagePainter(QPagedPaintDevice &device, const PageFormat &report, int first = 0, int last = -1);
    bool add(const LaidOutPage &page) override;
    // False when the device failed.
    bool finish() override;

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    double m_scale = 1;
    int m_first;
    int m_last;
    int m_index = 0;
    bool m_failed = false;
};

// The report as a PDF document written page by page on an open device, on
// the report's own paper.
class PdfPages : public PageSink
{
public:
    PdfPages(QIODevice &device, const PageFormat &report);
    ~PdfPages() override;
    bool add(const LaidOutPage &page) override { return m_painter->add(page); }
    // False when the painter failed (the device's write errors are its own).
    bool finish() override { return m_painter->finish(); }

private:
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PagePainter> m_painter;
};

bool paintAll(QPagedPaintDevice &device, const PageModel &model, int first = 0, int last = -1);
bool writePdf(const PageModel &model, QIODevice &device);
// The pages a print dialog chose (every page, or its range) on the printer's
// paper and orientation.
std::unique_ptr<PagePainter> printing(QPrinter &printer, const PageFormat &report);
// Every page, or the range chosen in the print dialog, on the paper and
// orientation the printer is set to; false when the printer fails.
bool print(QPrinter &printer, const PageModel &model);

}
