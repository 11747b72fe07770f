#pragma once

#include "reports/ReportDefinition.h"

// The pieces every list report shares.
namespace ReportLayouts {

// Product heading, print date, code at the top right, centred title and a
// rule under them.
ReportBand commonHeading(const ReportDefinition &report);
// "Pag.:" and the page number.
ReportBand pageNumberFooter(const ReportDefinition &report);
// A label in bold followed by the number of records printed.
ReportBand countSummary(const ReportDefinition &report, const QString &label);

// The formatting rules of the lists.
QString yesNo(const QString &value);
QString telephones(const QString &home, const QString &mobile, const QString &message);
QString date(const ReportContext &context, const QString &column);

}
