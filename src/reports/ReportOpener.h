#pragma once

#include "reports/ReportCatalogue.h"

class QWidget;
class ReportPreview;
class TdtmPrincipal;

// Generates a report of the catalogue and makes its preview; a long
// generation shows its progress and keeps the program responsive.
namespace ReportOpener {

// The preview, not shown yet; nullptr when the user cancels the generation, or
// after telling the user why when the data cannot be read (with the report's
// own failure message when it has one).
ReportPreview *preview(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters = {},
                       QWidget *parent = nullptr);
// Shows the report and returns only when its preview is closed; false when
// there was no preview to show.
bool showModal(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters = {},
               QWidget *parent = nullptr);
// Offers every report of the catalogue to the windows' "Imprimir...".
void registerAll(TdtmPrincipal &module);

}
