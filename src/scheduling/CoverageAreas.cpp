/*
 * Reads the sanitary districts and the active coverage areas, turning each into a display entry,
 * and formats a summary of chosen area codes. areas takes the list that districts returned, so
 * each area entry can start with its district's entry.
 */
#include "scheduling/CoverageAreas.h"

#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

#include <algorithm>

namespace {
constexpr int firstDistrict = 1;
constexpr int lastDistrict = 9;
}

QList<CoverageAreas::District> CoverageAreas::districts(TdtmPrincipal &module)
{
    Statement q(module.orva(), "SELECT Id_Distrito, Nome FROM distrito "
                               "WHERE Id_Distrito >= :first AND Id_Distrito <= :last ORDER BY Id_Distrito");
    // The 1 to 9 range is fixed here, so districts outside it never appear and their areas get the
    // bare prefix.
    q.bind(":first", firstDistrict).bind(":last", lastDistrict).exec();
    QList<District> list;
    while (q.next())
        list.append({q.value(0).toInt(), "D.S." + q.value(1).toString().toUpper()});
    return list;
}

QList<CoverageAreas::Area> CoverageAreas::areas(TdtmPrincipal &module, const QList<District> &districts,
                                                std::optional<int> district)
{
    QString sql = "SELECT cod_area_abrn, des_area_abrn, cod_ditr_sani FROM padrao.areaAbrang WHERE sit_regt = 'A'";
    if (district)
        sql += " AND cod_ditr_sani = :district";
    Statement q(module.orva(), sql);
    if (district)
        q.bind(":district", *district);
    q.exec();
    QList<Area> list;
    while (q.next()) {
        const int districtCode = q.value(2).toInt();
        const auto found = std::find_if(districts.cbegin(), districts.cend(),
                                        [districtCode](const District &d) { return d.code == districtCode; });
        // An area whose district is not in the list, e.g. district 12, gets the bare prefix
        // "D.S.".
        const QString districtEntry = found == districts.cend() ? QStringLiteral("D.S.") : found->entry;
        const int code = q.value(0).toInt();
        list.append({code, districtEntry + " - " + QString::number(code) + " - " + q.value(1).toString()});
    }
    // Sorting is by text, so within a district the codes order as strings: "- 10 -" comes before
    // "- 9 -".
    std::sort(list.begin(), list.end(), [](const Area &a, const Area &b) { return a.entry < b.entry; });
    return list;
}

QString CoverageAreas::summary(const QList<int> &codes)
{
    QString text = QStringLiteral("Resumo:");
    // With codes 3 and 7 the result is "Resumo: [3] [7]"; with no codes it is just "Resumo:".
    for (int code : codes)
        text += " [" + QString::number(code) + "]";
    return text;
}
