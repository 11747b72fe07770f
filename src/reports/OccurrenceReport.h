#pragma once

#include "reports/ReportDefinition.h"

// The occurrences of one animal, under its owner, species, breed and the
// owner's address.
namespace OccurrenceReport {

// Its name in the report catalogue.
inline const QString name = QStringLiteral("TfrmRelRegistroOcorrencia");

// Every occurrence with its animal, the animal's owner and the owner's
// address; the report narrows it to one animal, the export takes it whole.
QString everyOccurrence();

ReportDefinition ofAnimal(qint64 owner, qint64 animal);

}
