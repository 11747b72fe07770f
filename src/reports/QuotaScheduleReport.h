#pragma once

#include "reports/ReportDefinition.h"

// "Programação de cotas ": the temporary slots still waiting to be published,
// with the totals of their vacancies.
namespace QuotaScheduleReport {

// Its name in the report catalogue.
inline const QString name = QStringLiteral("TfrmRelProgramacaoCotas");

ReportDefinition pending();

}
