#pragma once

#include "reports/PageModel.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Draws the pages of a laid-out report on any paged device.
namespace PageRenderer {

// Paints one page on a painter whose device has the page's size.
void paintPage(QPainter &painter, const PageModel &model, int page);
// Every page, one after another (printer or PDF writer).
void paintAll(QPagedPaintDevice &device, const PageModel &model);
// The report as a PDF file; false when the file cannot be written.
bool writePdf(const PageModel &model, const QString &fileName);
void print(QPrinter &printer, const PageModel &model);

}
