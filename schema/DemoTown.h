#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class Transaction;

// The fictional town of the demo: its sanitary districts, coverage areas,
// neighbourhoods and streets, built the same on every load.
namespace DemoTown {

inline const QString townName = QStringLiteral("VALE DO ORVALHO");
constexpr int townLocality = 1;

struct District {
    int id;        // also the sanitary district of its coverage areas
    QString name;  // "DS1 CENTRO"
};

struct Area {
    int code;
    QString name;
    int district;
    bool active;
};

struct Neighbourhood {
    int code;
    QString name;
    QString kind;
    QString classCode;  // tip_clss_bair
    int area;
};

struct Street {
    int code;
    QString type;          // TipoLogradouro code
    QString name;          // current name, sequence 1
    QStringList formerNames;  // sequences 2, 3...
    QList<int> neighbourhoods;  // the first is where it begins
    int lastNumber;
    QPointF start;
    QPointF direction;     // unit vector; house numbers are metres from the start
    QList<int> properties; // house numbers with known coordinates, both sides
};

struct Town {
    QList<District> districts;
    QList<Area> areas;
    QList<Neighbourhood> neighbourhoods;
    QList<Street> streets;

    const Neighbourhood &neighbourhood(int code) const;
    const Area &area(int code) const;
};

// The same town on every call.
const Town &town();

// Localities: 1 the town itself, 2 and 3 its outlying villages.
QString localityName(int code);
int localityOf(const Neighbourhood &n);
// The street type's description, as TipoLogradouro holds it.
QString streetTypeName(const QString &type);
// The postcode of a house number: streets are cut into stretches of a thousand
// numbers, each side of a stretch with its own code.
int postcode(const Street &street, int houseNumber);
// Map coordinates of a property: along the street, the odd side to the left.
QPointF coordinates(const Street &street, int houseNumber);

// Writes the town into the street database (DB_Padrao).
void write(Transaction &tx);

}
