#pragma once

#include <QList>
#include <QString>
#include <optional>

class TdtmPrincipal;

// The coverage areas of the street database that new vacancies may be
// opened to, by sanitary district.
namespace CoverageAreas {

struct District {
    int code = 0;
    QString entry;  // "D.S." + the district's name in capitals
};

struct Area {
    int code = 0;
    QString entry;  // district entry - code - description
};

// The sanitary districts, codes 1 to 9, in code order.
QList<District> districts(TdtmPrincipal &module);
// The active areas of one district, or of all with no district, sorted by
// their entry text. Throws DbError.
QList<Area> areas(TdtmPrincipal &module, const QList<District> &districts, std::optional<int> district);
// "Resumo:" followed by " [code]" for each code.
QString summary(const QList<int> &codes);

}
