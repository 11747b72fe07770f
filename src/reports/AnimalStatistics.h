#pragma once

#include "reports/ReportCatalogue.h"

// The statistics of the registered animals: the complete list by species and
// animal group (037), the charts of a period (038) and the microchipped
// animals of a period by the owner's work unit (039).
namespace AnimalStatistics {

ReportDefinition complete();
// The unit is not used.
ReportDefinition consolidated(const ReportParameters &parameters);
ReportDefinition microchipped(const ReportParameters &parameters);

// The statements of the five charts of 038, bound to :pDataInicial and
// :pDataFinal (the period's half-open range).
QStringList chartStatements();

// Whether the list counts the animal as microchipped: its microchip text
// compares above "0", character by character.
bool isMicrochipped(const QString &microchip);
// A part of a whole in percent, up to 15 significant digits, "," for the
// decimals: 2 of 3 is "66,6666666666667".
QString percentage(double part, double whole);

}
