#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TdtmPrincipal;

// Gives animals to the other of two owners, with one row of owner history for
// each animal that changes hands, all in one transaction.
namespace AnimalTransfer {

struct Listed {
    qint64 key = 0;
    QString caption;  // how the list shows it, for the messages
};

// One side: its owner and the animals that shall belong to that owner.
struct Side {
    qint64 owner = 0;
    QList<Listed> animals;
};

// Why two owner codes, as typed, cannot be transferred between; empty when
// they can.
QString refusal(const QString &firstOwner, const QString &secondOwner);

// Every listed animal that still belongs to the other side's owner gets its
// side's owner and a history row dated `date` naming the other as previous;
// animals already with their side's owner are left alone. An animal that no
// longer exists or belongs to a third owner stops everything (RefusedError
// naming it). Returns how many animals changed owner.
int run(TdtmPrincipal &module, const Side &first, const Side &second, const QDate &date);

}
