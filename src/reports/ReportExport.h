#pragma once

#include "reports/PageModel.h"

class QIODevice;

// The printed texts of a report, band by band, as plain text, comma-separated
// text or an HTML document.
namespace ReportExport {

enum class Format { Pdf, Text, Csv, Html };

// The format a file name's extension asks for; false for none known.
bool formatOf(const QString &fileName, Format *format);
QString text(const PageModel &model);
// Text a spreadsheet would take for a formula is kept as text.
QString csv(const PageModel &model);
QString html(const PageModel &model);
// Writes the report in the given format on an open device; false when the
// report has no such export or the device refuses a write.
bool write(const PageModel &model, Format format, QIODevice &device);
// Writes the report to a file made beside the named one, which takes its place
// only once complete: on any failure the previous file stays as it was and no
// partial file is left. False, with the reason in `why`, when the file cannot
// be written or the report has no such export.
bool save(const PageModel &model, Format format, const QString &fileName, QString *why = nullptr);

}
