#pragma once

#include <QString>
#include <QList>
#include <QVariant>

struct ReferenceCheck;
class RecordSet;
class TdtmPrincipal;
class Transaction;

// The owner's web account as the owner tab sets it.
struct WebAccount {
    QString login;            // the taxpayer number
    QString password;         // empty: the stored digest stays
    bool blocked = false;     // "Bloquear acesso web"
    bool keepWebBlock = false;  // the web system's own block ("WEB") stays
};

// Writes an owner with its address and web account, all in the caller's
// transaction: the address, the owner pointing to it, the account pointing
// back to the owner, and the owner's id_usu_web.
namespace OwnerWriter {

// Writes the owner and address rows being inserted or changed, a new address
// linked to its owner; returns the owner's key.
QVariant save(Transaction &tx, RecordSet &owner, RecordSet &address, const WebAccount &account);

// The web account's "Bloqueado" as stored ("SIM", "NÃO", "WEB", or empty
// without an account).
QString accountBlock(TdtmPrincipal &module, const QVariant &ownerKey);

// What keeps an owner from being deleted: an animal or an ownership history
// that names it, in this order.
QList<ReferenceCheck> deletionChecks();

// Deletes the owner and its address; the web account stays. Refuses (throws
// RefusedError) an owner named by an animal or an ownership history.
void remove(Transaction &tx, const QVariant &ownerKey, const QVariant &addressKey);

}
