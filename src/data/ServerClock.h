#pragma once

#include <QDateTime>

class Connection;

// The database server's date-time, whole seconds, as a local wall-clock value.
namespace ServerClock {
QDateTime now(const Connection &connection);
}
