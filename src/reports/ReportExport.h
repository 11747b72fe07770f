#pragma once

#include "reports/PageModel.h"

// The printed texts of a report, band by band, as plain text, comma-separated
// text or an HTML document.
namespace ReportExport {

enum class Format { Pdf, Text, Csv, Html };

// The format a file name's extension asks for; false for none known.
bool formatOf(const QString &fileName, Format *format);
QString text(const PageModel &model);
QString csv(const PageModel &model);
QString html(const PageModel &model);
// Writes the report in the given format; false when the file cannot be
// written or the report has no such export.
bool save(const PageModel &model, Format format, const QString &fileName);

}
