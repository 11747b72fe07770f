#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

class Connection;

// Rows read from the municipal street database, each a map from the lower-case
// column name to its value.
namespace StreetRows {

using Binds = QList<std::pair<QString, QVariant>>;

QList<QVariantMap> fetch(Connection &connection, const QString &sql, const Binds &binds = {});
// The first row, or an empty map.
QVariantMap first(Connection &connection, const QString &sql, const Binds &binds = {});

// A postcode as the street database keeps it (a whole number) in the eight
// digits of the address row, leading zeros kept; empty for no number.
QString postcodeText(const QVariant &wholeNumber);
// The typed digits as a number, or a null value when they are not all digits.
QVariant code(const QString &typed);

}
