#pragma once

#include "documents/CardTexts.h"
#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"

#include <optional>

class TdtmPrincipal;

// The two-sided identification card of one animal: the front with the
// animal's data and the back with its owner's, side by side in one band, each
// under the municipal heading and its emblem. The portrait layout is the
// report TfrmRelCarteirinha_Verdical, the landscape one TfrmRelCarteirinha.
namespace IdentificationCard {

ReportDefinition definition(CardLayout layout, qint64 animal);
// The card laid out from the one row its statement reads; nothing when the
// animal is no longer there. Throws DbError.
std::optional<PageModel> print(TdtmPrincipal &module, CardLayout layout, qint64 animal);
// The emblem printed on both sides.
QImage emblem();

}
