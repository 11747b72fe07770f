#pragma once

#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportExport.h"
#include "reports/ReportGenerator.h"

class DbError;
class TdtmPrincipal;

// Runs a report's query, or its own reading, and lays it out. Throws DbError.
namespace ReportRunner {

QList<RowValues> load(TdtmPrincipal &module, const ReportDefinition &definition);
// The whole report in memory, for a report known to be small.
PageModel run(TdtmPrincipal &module, const ReportDefinition &definition, ReportGenerator::Progress progress = {});
// Lays out rows already loaded, as run() does after its load().
PageModel layOut(TdtmPrincipal &module, const ReportDefinition &definition, const QList<RowValues> &rows,
                 ReportGenerator::Progress progress = {});

// Writes the report to a file page by page as it is laid out, its records
// streamed (see ReportExport::File for the file), counting them in `pages`.
// False, with the reason in `why`, when it fails or the progress stops it
// (`why` then empty); throws nothing.
bool write(TdtmPrincipal &module, const ReportDefinition &definition, ReportExport::Format format,
           const QString &fileName, ReportGenerator::Progress progress = {}, QString *why = nullptr,
           int *pages = nullptr);

// The time the report prints as its own.
QDateTime printedAt(TdtmPrincipal &module, const ReportDefinition &definition);
// What the user is told when the report's data cannot be read: its own
// failure message when it has one.
QString failureText(const ReportDefinition &definition, const DbError &error);

}
