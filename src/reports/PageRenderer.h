#pragma once

#include "reports/PageModel.h"

class QIODevice;
class QPainter;
class QPicture;
class QPagedPaintDevice;
class QPrinter;

// Draws the pages of a laid-out report on any paged device.
namespace PageRenderer {

// A vector picture scaled from its bounding rectangle into the target (device pixels).
void paintDrawing(QPainter &painter, const QPicture &drawing, const QRectF &target);
// Paints one page on a painter whose device has the page's size.
void paintPage(QPainter &painter, const PageModel &model, int page);
// Pages first to last (0-based; -1 for the last page), one after another
// (printer or PDF writer), on the device's own paper: a page larger than the
// paper is scaled down to fit it. False when the device fails.
bool paintAll(QPagedPaintDevice &device, const PageModel &model, int first = 0, int last = -1);
// The report as a PDF document on an open device, on the report's own paper;
// false when the painter fails (the device's write errors are its own).
bool writePdf(const PageModel &model, QIODevice &device);
// Every page, or the range chosen in the print dialog, on the paper and
// orientation the printer is set to; false when the printer fails.
bool print(QPrinter &printer, const PageModel &model);

}
