#pragma once

#include "data/RowValues.h"

#include <QDateTime>

struct CurrentUser;
struct TableDef;

// Author and server time of a row's creation, change and logical deletion,
// for the audit columns the table has.
namespace AuditStamps {
RowValues insertion(const TableDef &table, const CurrentUser &user, const QDateTime &now);
RowValues modification(const TableDef &table, const CurrentUser &user, const QDateTime &now);
RowValues deletion(const TableDef &table, const CurrentUser &user, const QDateTime &now);
}
