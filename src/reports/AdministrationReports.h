#pragma once

#include "reports/ReportDefinition.h"

// The lists of the people and rights of the system: profiles with their
// permissions (026), users (027) and professionals by work unit (042).
namespace AdministrationReports {

ReportDefinition profiles();
ReportDefinition users();
ReportDefinition professionals();

}
