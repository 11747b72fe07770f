#pragma once

#include "reports/ReportDefinition.h"

#include <QDate>
#include <QStringList>

// What a selection dialog or the command line hands to a report.
struct ReportParameters {
    int unit = 0;  // 0: every unit
    QDate from;
    QDate to;
    qint64 owner = 0;  // 049 for one owner (the registration window's); 0: every owner
    qint64 animal = 0;  // the occurrence report's animal (of that owner)
    int professional = 0;  // 0: every professional
    int year = 0;
    int month = 0;  // 1 to 12; with the year, a month's report
};

// Which of those parameters a report uses.
struct ReportInputs {
    bool unit = false;
    bool period = false;
    bool professional = false;
    bool month = false;  // the year and the month
};

// Every report of the system by its name: the function number of the menu
// ("029") or, for reports without one, the class name of its report window.
namespace ReportCatalogue {

using Builder = std::function<ReportDefinition(const ReportParameters &)>;

void add(const QString &name, Builder builder, ReportInputs inputs = {});
bool contains(const QString &name);
ReportInputs inputs(const QString &name);
QStringList names();
ReportDefinition build(const QString &name, const ReportParameters &parameters = {});

}
