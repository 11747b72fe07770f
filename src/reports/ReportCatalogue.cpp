#include "reports/ReportCatalogue.h"

#include "reports/AdministrationReports.h"
#include "reports/CatalogueReports.h"
#include "reports/OwnerReports.h"

#include <QMap>
#include <stdexcept>

namespace {

QMap<QString, ReportCatalogue::Builder> &builders()
{
    static QMap<QString, ReportCatalogue::Builder> all = [] {
        QMap<QString, ReportCatalogue::Builder> reports;
        for (const QString &name : CatalogueReports::names())
            reports.insert(name, [name](const ReportParameters &) { return CatalogueReports::build(name); });
        reports.insert("026", [](const ReportParameters &) { return AdministrationReports::profiles(); });
        reports.insert("027", [](const ReportParameters &) { return AdministrationReports::users(); });
        reports.insert("042", [](const ReportParameters &) { return AdministrationReports::professionals(); });
        reports.insert("043", [](const ReportParameters &) { return OwnerReports::transferredAnimals(); });
        reports.insert("049", [](const ReportParameters &) { return OwnerReports::ownersAndAnimals(); });
        return reports;
    }();
    return all;
}

} // namespace

void ReportCatalogue::add(const QString &name, Builder builder)
{
    builders().insert(name, std::move(builder));
}

bool ReportCatalogue::contains(const QString &name)
{
    return builders().contains(name);
}

QStringList ReportCatalogue::names()
{
    return builders().keys();
}

ReportDefinition ReportCatalogue::build(const QString &name, const ReportParameters &parameters)
{
    const auto found = builders().constFind(name);
    if (found == builders().constEnd())
        throw std::invalid_argument(QString("relatório %1 desconhecido").arg(name).toStdString());
    return (*found)(parameters);
}
