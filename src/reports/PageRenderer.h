#pragma once

#include "reports/PageModel.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Draws the pages of a laid-out report on any paged device.
namespace PageRenderer {

// Paints one page on a painter whose device has the page's size.
void paintPage(QPainter &painter, const PageModel &model, int page);
// Pages first to last (0-based; -1 for the last page), one after another
// (printer or PDF writer).
void paintAll(QPagedPaintDevice &device, const PageModel &model, int first = 0, int last = -1);
// The report as a PDF file; false when the file cannot be written.
bool writePdf(const PageModel &model, const QString &fileName);
// Every page, or the range chosen in the print dialog.
void print(QPrinter &printer, const PageModel &model);

}
