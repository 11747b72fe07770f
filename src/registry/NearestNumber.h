#pragma once

#include <QList>
#include <QtGlobal>

class Connection;

// Map coordinates of a house number, taken from the properties of its street
// (LogradouroImovel): the property with that number, else the nearer of its
// neighbours within 100 numbers, looked for on the same side of the street
// first and on either side when that side has none.
namespace NearestNumber {

struct Coordinates {
    double x = 0;
    double y = 0;
};

struct Property {
    qint64 number;  // the house number, the first five characters of Num_Imov
    Coordinates at;
};

constexpr qint64 reach = 100;

// Chooses among a street's properties, in the street's order of numbers: the
// exact number; else the last one at or below the number and the first one
// above it, the nearer winning and the upper one on a tie; 0, 0 when none is
// within reach.
Coordinates choose(qint64 number, const QList<Property> &properties);

// Reads the properties within reach of the number from the street database
// and chooses; 0, 0 also when the read fails.
Coordinates locate(const Connection &streets, qint64 street, qint64 number);

}
