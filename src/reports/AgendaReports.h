#pragma once

#include "reports/ReportCatalogue.h"

#include <optional>

class QComboBox;
class QWidget;
class TdtmPrincipal;

// The agenda's reports: the daily agenda of the units over a period (050),
// the month's procedures per professional (051), every appointment by unit
// and status (052) and the agenda of the professionals over a period (040).
namespace AgendaReports {

enum class Kind { Monthly, Daily, Annual, ByProfessional };

// "&Gerar relatório..." of the agenda: Daily opens the date-and-unit dialog as
// function 50, Monthly the monthly dialog, Annual the year's report in a modal
// preview, ByProfessional the professional's dialog.
void open(Kind kind, TdtmPrincipal &module, QWidget *agenda);

ReportDefinition daily(const ReportParameters &parameters);
// Without a year and a month, a report with no data.
ReportDefinition monthly(const ReportParameters &parameters);
ReportDefinition annual();
ReportDefinition byProfessional(const ReportParameters &parameters);

// The monthly report's parameters from the texts of its dialog: the year, the
// month ("03 - Março") and the unit ("2 - NAME", "0 - Todos"); nothing when
// one is missing or not a whole number.
std::optional<ReportParameters> monthlySelection(const QString &year, const QString &month, const QString &unit);
QString monthlyRefusal();

// The daily agenda's contact telephone: the residential number, else the
// mobile, else the message one, each without its area code, followed by "...".
QString contactTelephone(const QString &home, const QString &mobile, const QString &message);

// "0 - Todos", then "identifier - name" of each row of the statement.
void fillWithEveryone(QComboBox *list, TdtmPrincipal &module, const QString &sql);

}
