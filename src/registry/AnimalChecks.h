#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class RecordSet;

// The first check of the animal's "Gravar" that fails: its message and the
// column whose control is marked yellow and focused.
struct AnimalCheckFailure {
    QString message;
    QString column;
};

// What the animal tab holds besides its rows.
struct AnimalEntry {
    QString birthDateText;  // as typed under the mask
    // Whether a look-up column's key is an item of its list as it stands now
    // (a breed of another species is not).
    std::function<bool(const QString &column)> listed;
    QDate today;  // the server's: no animal is born after it
};

namespace AnimalChecks {

// The animal's checks, in the system's order; nothing is written.
std::optional<AnimalCheckFailure> typed(const RecordSet &animal, const RecordSet &address, const AnimalEntry &entry);

}
