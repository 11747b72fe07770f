/*
 * Maps report names to functions that build their definitions, along with the parameters each
 * report uses. The map is built once, on first use, from the catalogue's own list plus a fixed set
 * of entries. add() can put in more later or replace one, since insert overwrites an existing
 * name. Callers ask contains() or inputs() to decide what to ask for, then call build() with the
 * parameters.
 */
#include "reports/ReportCatalogue.h"

#include "reports/AdministrationReports.h"
#include "reports/AgendaReports.h"
#include "reports/AnimalStatistics.h"
#include "reports/CatalogueReports.h"
#include "reports/OccurrenceReport.h"
#include "reports/OwnerReports.h"
#include "reports/PrescriptionReports.h"
#include "reports/QuotaScheduleReport.h"

#include <QMap>
#include <stdexcept>

namespace {

struct Entry {
    ReportCatalogue::Builder build;
    ReportInputs inputs;
};

QMap<QString, Entry> &entries()
{
    // A function-local static is filled the first time entries() runs, so every public function
    // sees the same map. The catalogue's own names go in first, so a fixed entry below with the
    // same name replaces one of them.
    static QMap<QString, Entry> all = [] {
        QMap<QString, Entry> reports;
        for (const QString &name : CatalogueReports::names())
            reports.insert(name, {[name](const ReportParameters &) { return CatalogueReports::build(name); }, {}});
        reports.insert("026", {[](const ReportParameters &) { return AdministrationReports::profiles(); }, {}});
        reports.insert("027", {[](const ReportParameters &) { return AdministrationReports::users(); }, {}});
        reports.insert("042", {[](const ReportParameters &) { return AdministrationReports::professionals(); }, {}});
        // The braces fill ReportInputs in member order: {true, true} is unit and period, {true,
        // false, false, true} is unit and month, and {false, true, true} is period and
        // professional.
        reports.insert("050", {[](const ReportParameters &p) { return AgendaReports::daily(p); }, {true, true}});
        reports.insert("051", {[](const ReportParameters &p) { return AgendaReports::monthly(p); },
                               {true, false, false, true}});
        reports.insert("052", {[](const ReportParameters &) { return AgendaReports::annual(); }, {}});
        reports.insert("040", {[](const ReportParameters &p) { return AgendaReports::byProfessional(p); },
                               {false, true, true}});
        reports.insert("043", {[](const ReportParameters &) { return OwnerReports::transferredAnimals(); }, {}});
        // The owner and animal are not among the inputs; these reports take them from the
        // parameters as handed in.
        reports.insert("049", {[](const ReportParameters &p) { return OwnerReports::ownersAndAnimals(p.owner); }, {}});
        reports.insert("037", {[](const ReportParameters &) { return AnimalStatistics::complete(); }, {}});
        reports.insert("038", {[](const ReportParameters &p) { return AnimalStatistics::consolidated(p); }, {false, true}});
        reports.insert("039", {[](const ReportParameters &p) { return AnimalStatistics::microchipped(p); }, {true, true}});
        reports.insert("TfrmreceituarioPadraoImp",
                       {[](const ReportParameters &) { return PrescriptionReports::standardText(); }, {}});
        reports.insert(QuotaScheduleReport::name, {[](const ReportParameters &) { return QuotaScheduleReport::pending(); }, {}});
        reports.insert(OccurrenceReport::name,
                       {[](const ReportParameters &p) { return OccurrenceReport::ofAnimal(p.owner, p.animal); }, {}});
        return reports;
    }();
    return all;
}

} // namespace

void ReportCatalogue::add(const QString &name, Builder builder, ReportInputs inputs)
{
    entries().insert(name, {std::move(builder), inputs});
}

bool ReportCatalogue::contains(const QString &name)
{
    return entries().contains(name);
}

ReportInputs ReportCatalogue::inputs(const QString &name)
{
    // An unknown name gives a default entry, so every input is false.
    return entries().value(name).inputs;
}

QStringList ReportCatalogue::names()
{
    // Sorted, since QMap keeps its keys in order.
    return entries().keys();
}

ReportDefinition ReportCatalogue::build(const QString &name, const ReportParameters &parameters)
{
    const auto found = entries().constFind(name);
    // An unknown name throws rather than returning an empty definition.
    if (found == entries().constEnd())
        throw std::invalid_argument(QString("relatório %1 desconhecido").arg(name).toStdString());
    return found->build(parameters);
}
