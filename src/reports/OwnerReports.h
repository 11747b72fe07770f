#pragma once

#include "reports/ReportDefinition.h"

// The lists of owners and their animals: animals with owner transfers (043)
// and owners with their animals (049).
namespace OwnerReports {

ReportDefinition transferredAnimals();
// Every owner, or the one given.
ReportDefinition ownersAndAnimals(qint64 owner = 0);

}
