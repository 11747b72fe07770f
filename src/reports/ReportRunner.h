#pragma once

#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportGenerator.h"

class TdtmPrincipal;

// Runs a report's query, or its own reading, and lays it out. Throws DbError.
namespace ReportRunner {

QList<RowValues> load(TdtmPrincipal &module, const ReportDefinition &definition);
PageModel run(TdtmPrincipal &module, const ReportDefinition &definition, ReportGenerator::Progress progress = {});
// Lays out rows already loaded, as run() does after its load().
PageModel layOut(TdtmPrincipal &module, const ReportDefinition &definition, const QList<RowValues> &rows,
                 ReportGenerator::Progress progress = {});

}
