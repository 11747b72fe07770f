#pragma once

#include "reports/ReportDefinition.h"

#include <QStringList>

// The lists of the catalogue tables: one shaded, framed block per record.
namespace CatalogueReports {

QStringList names();
ReportDefinition build(const QString &name);

}
