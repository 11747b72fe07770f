/*
 * Finds map coordinates for a house number. locate reads, in Num_Imov order, the properties of the
 * street whose numbers lie within reach. It turns each Num_Imov's first five characters into a
 * number, skipping those that are not one, and choose picks the exact or nearest number from that
 * list. Num_Imov is compared as text, which is why the bounds are zero-padded.
 */
#include "registry/NearestNumber.h"

#include "data/DbError.h"
#include "data/Statement.h"

#include <optional>

namespace {

using NearestNumber::Property;

// Num_Imov starts with the house number in five digits.
constexpr int numberDigits = 5;
constexpr qint64 highestNumber = 99999;

QString numberText(qint64 number)
{
    // Zero-padding makes text order match number order: 7 becomes "00007", which sorts before
    // "00100".
    return QString("%1").arg(number, numberDigits, 10, QChar('0'));
}

bool withinReach(qint64 number, const Property &p)
{
    return qAbs(p.number - number) <= NearestNumber::reach;
}

bool sameSide(qint64 number, const Property &p)
{
    // Parity decides the side of the street: 37 and 41 share one side, 38 is on the other.
    return p.number % 2 == number % 2;
}

} // namespace

NearestNumber::Coordinates NearestNumber::choose(qint64 number, const QList<Property> &properties)
{
    QList<Property> near, nearSameSide;
    for (const Property &p : properties) {
        if (p.number == number)
            return p.at;
        if (!withinReach(number, p))
            continue;
        near.append(p);
        if (sameSide(number, p))
            nearSameSide.append(p);
    }
    std::optional<Property> lower, upper;
    // This loop relies on ascending order: lower is overwritten until the last number at or below,
    // and upper stops at the first above. For 50 with same-side 44, 48 and 52, lower is 48 and
    // upper is 52; both are 2 away, so upper wins.
    for (const Property &p : nearSameSide.isEmpty() ? near : nearSameSide) {
        if (p.number <= number) {
            lower = p;
        } else {
            upper = p;
            break;
        }
    }
    if (lower && upper)
        return number - lower->number < upper->number - number ? lower->at : upper->at;
    if (lower)
        return lower->at;
    if (upper)
        return upper->at;
    return {};
}

NearestNumber::Coordinates NearestNumber::locate(const Connection &streets, qint64 street, qint64 number)
{
    const qint64 from = qMax<qint64>(0, number - reach);
    const qint64 to = number + reach;
    // No five-digit number can lie at or above a start beyond 99999, so nothing is read.
    if (from > highestNumber)
        return {};
    QString sql = QStringLiteral("SELECT Num_Imov, Val_Cood_X, Val_Cood_Y FROM LogradouroImovel "
                                 "WHERE Num_Logr = :street AND Num_Imov >= :from");
    // Binding to+1 with "<" keeps suffixed numbers at the top bound: for 500 it reads from "00400"
    // to below "00601", so "00600A" is included.
    if (to < highestNumber)
        sql += QStringLiteral(" AND Num_Imov < :to");
    sql += QStringLiteral(" ORDER BY Num_Imov");
    try {
        Statement q(streets, sql);
        q.bind(":street", street).bind(":from", numberText(from));
        if (to < highestNumber)
            q.bind(":to", numberText(to + 1));
        q.exec();
        QList<Property> properties;
        while (q.next()) {
            bool isNumber = false;
            const qint64 found = q.value(0).toString().left(numberDigits).toLongLong(&isNumber);
            if (isNumber)
                properties.append(Property{found, {q.value(1).toDouble(), q.value(2).toDouble()}});
        }
        return choose(number, properties);
    } catch (const DbError &) {
        return {};
    }
}
