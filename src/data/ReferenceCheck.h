#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Connection;
class Transaction;
struct TableDef;

// A table whose rows name the row being deleted, and the system's message that
// refuses the deletion while one does.
struct ReferenceCheck {
    QString table;
    QString column;
    QString refusal;
};

namespace Deletion {

// The refusal of the first check that finds a referring row; empty when none
// does. Used to refuse before asking the user.
QString refusal(const Connection &connection, const QList<ReferenceCheck> &checks, const QVariant &key);

// Inside the deleting transaction and under the tables' locks: checks again,
// throwing RefusedError with the refusal, then deletes the row. A row that is
// no longer there (another workstation deleted it) throws ConcurrentChangeError.
void deleteChecked(Transaction &tx, const TableDef &table, const QVariant &key, const QList<ReferenceCheck> &checks);

// Marks the row as withdrawn with the deletion stamps; the row stays.
void markDeleted(Transaction &tx, const TableDef &table, const QVariant &key);

}
