#pragma once

#include <QTextStream>

class TdtmPrincipal;

namespace SchemaCheck {

// Compares the tables of the three databases with the schema definition at
// `version`, printing each difference and the verdict to `out`; true when
// they agree.
bool compare(TdtmPrincipal &module, int version, QTextStream &out);

}
