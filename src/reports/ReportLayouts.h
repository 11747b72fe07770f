#pragma once

#include "reports/ReportDefinition.h"

// The pieces every list report shares.
namespace ReportLayouts {

// Product heading, print date, code at the top right, centred title and a
// rule under them.
ReportBand commonHeading(const ReportDefinition &report);
// "Pag.:" and the page number.
ReportBand pageNumberFooter(const ReportDefinition &report);
// A label in bold followed by a value.
ReportBand labelled(const QString &label, ReportText value);
// A label in bold followed by the number of records printed.
ReportBand countSummary(const QString &label);
// The heading of the owner and animal lists: the product heading centred, the
// code at the top right, the title and the print time.
ReportBand centredHeading(const ReportDefinition &report);

// A caption followed by a value, in one item 4.5 mm high.
ReportItem captioned(double x, double y, double width, const QString &caption, ReportText value, bool bold = false);
// A column's text, trimmed; a column's date (dd/mm/yyyy).
ReportText columnText(const QString &column);
ReportText dateText(const QString &column);

// The formatting rules of the lists.
QString yesNo(const QString &value);
QString telephones(const QString &home, const QString &mobile, const QString &message);
QString date(const ReportContext &context, const QString &column);
// The date, and the time when it is not midnight.
QString dateTime(const ReportContext &context, const QString &column);

}
