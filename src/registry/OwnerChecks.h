#pragma once

#include <QString>
#include <optional>

class Connection;
class QVariant;
class RecordSet;
class Transaction;

// What the owner tab holds besides the owner and address rows.
struct OwnerEntry {
    QString personType;       // "FÍSICA" or "JURÍDICA"
    QString password;         // as typed
    bool passwordAsked = true;  // the box is enabled: a new password is required
};

// The first check of "Gravar" that fails: its message, and the column whose
// control is marked and focused (empty: none is marked).
struct OwnerCheckFailure {
    QString message;
    QString column;
    bool marks = true;  // false: the control gets the focus only
};

// The owner tab's checks, in the system's order.
namespace OwnerChecks {

// Checks on what was typed (unit, names, telephone, taxpayer number, e-mail,
// password, address), before anything is written.
std::optional<OwnerCheckFailure> typed(const RecordSet &owner, const RecordSet &address, const OwnerEntry &entry);

// Checks against the registry (taxpayer number and e-mail already taken),
// run inside the saving transaction under the owner table's lock, so that two
// workstations never register the same number or e-mail at once. ownerKey is
// null while inserting.
std::optional<OwnerCheckFailure> registry(Transaction &tx, const RecordSet &owner, const QVariant &ownerKey);

// The owner that holds a taxpayer number like this one (the same first nine
// digits of a CPF or twelve characters of a CNPJ, and the same length), other
// than the one being changed; 0 for none.
qint64 ownerWithTaxNumber(const Connection &connection, const QString &storedNumber, const QVariant &exceptOwner);

}
