/*
 * Swaps animals between two owners in one locked transaction, where each Side names an owner and
 * the animals that should end up with it. run refuses any animal listed on both sides, locks the
 * owner, animal and history tables, and checks that both owners still exist. It then builds every
 * move for both sides before writing any. Each write changes an animal's owner only if it is still
 * with the expected previous owner, and adds a history row. Refusals from these checks are thrown
 * before the first write and before the commit.
 */
#include "registry/AnimalTransfer.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QSet>

namespace {

// Appended to every refusal, because a refusal ends the run before its commit.
const QString nothingDone = QStringLiteral("\rNenhum animal foi transferido.");

// One change of owner: the animal, its previous owner and its new owner.
struct Move {
    qint64 animal;
    qint64 from;
    qint64 to;
};

// The moves that give `to`'s animals to its owner, refusing any animal that
// is neither with that owner nor with `from`'s.
QList<Move> movesTo(Transaction &tx, const AnimalTransfer::Side &to, const AnimalTransfer::Side &from)
{
    QList<Move> moves;
    // A new statement is made for each animal and finished after its read, so each lookup starts
    // from a fresh query.
    for (const AnimalTransfer::Listed &listed : to.animals) {
        Statement q(tx.connection(), "SELECT Id_Proprietario FROM animal WHERE Id_Animal = :animal");
        q.bind(":animal", listed.key).exec();
        if (!q.next())
            throw RefusedError("O animal " + listed.caption + " não existe mais." + nothingDone);
        const QVariant stored = q.value(0);
        q.finish();
        // An animal already with the target owner needs no move and is skipped. For example, with
        // to.owner 7 and from.owner 3, a stored owner 7 is skipped, 3 becomes a move from 3 to 7,
        // and 5 or null is refused.
        if (!stored.isNull() && stored.toLongLong() == to.owner)
            continue;
        if (stored.isNull() || stored.toLongLong() != from.owner)
            throw RefusedError("O animal " + listed.caption + " não pertence mais ao proprietário "
                               + QString::number(from.owner) + "." + nothingDone);
        moves.append({listed.key, from.owner, to.owner});
    }
    return moves;
}

// Both owners are held with the animals, so neither can be deleted while his
// animals move.
void requireOwners(Transaction &tx, const AnimalTransfer::Side &first, const AnimalTransfer::Side &second)
{
    for (const qint64 owner : {first.owner, second.owner}) {
        Statement q(tx.connection(), "SELECT Id_Proprietario FROM proprietario WHERE Id_Proprietario = :owner");
        q.bind(":owner", owner).exec();
        if (!q.next())
            throw RefusedError("O proprietário " + QString::number(owner) + " não existe mais." + nothingDone);
    }
}

void refuseListedTwice(const AnimalTransfer::Side &first, const AnimalTransfer::Side &second)
{
    QSet<qint64> firstKeys;
    for (const AnimalTransfer::Listed &listed : first.animals)
        firstKeys.insert(listed.key);
    for (const AnimalTransfer::Listed &listed : second.animals) {
        // An animal in both lists would be moved twice, so the whole run is refused.
        if (firstKeys.contains(listed.key))
            throw RefusedError("O animal " + listed.caption + " está nas duas listas." + nothingDone);
    }
}

void write(Transaction &tx, const Move &move, const QDate &date, const QDateTime &now)
{
    Statement owner(tx.connection(), "UPDATE animal SET Id_Proprietario = :to "
                                     "WHERE Id_Animal = :animal AND Id_Proprietario = :from");
    // The condition on the previous owner makes the update a compare-and-set; any count other than
    // one changed row is treated as a concurrent change.
    owner.bind(":to", move.to).bind(":animal", move.animal).bind(":from", move.from).exec();
    if (owner.rowsAffected() != 1)
        throw ConcurrentChangeError();
    const TableDef &history = tableDefinition("histo_muda_proprietario");
    // Every history row is stamped with the single server time that run reads once.
    RowValues row = AuditStamps::insertion(history, tx.module().currentUser(), now);
    row.set("Id_Animal", move.animal);
    row.set("Id_Anterior_Proprietario", move.from);
    row.set("Id_Proprietario", move.to);
    // The transfer date is stored at midnight, so only the day is kept.
    row.set("Dt_Muda_Proprietario", Dialect::wallClock(date, QTime(0, 0)));
    RowWriter::insert(tx, history, row);
}

} // namespace

QString AnimalTransfer::refusal(const QString &firstOwner, const QString &secondOwner)
{
    const QString first = firstOwner.trimmed();
    const QString second = secondOwner.trimmed();
    // Names are trimmed first, so blank names count as missing and names differing only in
    // surrounding spaces count as the same. The same-owner test comes first, but it needs a
    // non-blank first name.
    if (!first.isEmpty() && first == second)
        return QStringLiteral("O primeiro e o segundo proprietário selecionado são os mesmos.");
    if (first.isEmpty())
        return QStringLiteral("Falta selecionar o primeiro proprietário!");
    if (second.isEmpty())
        return QStringLiteral("Falta selecionar o segundo proprietário!");
    return {};
}

int AnimalTransfer::run(TdtmPrincipal &module, const Side &first, const Side &second, const QDate &date)
{
    // Checked before the transaction opens, so a duplicate never takes the locks.
    refuseListedTwice(first, second);
    Transaction tx(module);
    // Owners are read and changed under the locks, so no other transfer moves
    // these animals in between.
    tx.lockAll({"proprietario", "animal", "histo_muda_proprietario"});
    requireOwners(tx, first, second);
    // first's list takes animals from second.owner and gives them to first.owner; second's list
    // does the reverse.
    const QList<Move> moves = movesTo(tx, first, second) + movesTo(tx, second, first);
    const QDateTime now = ServerClock::now(tx.connection());
    for (const Move &move : moves)
        write(tx, move, date, now);
    tx.commit();
    // Animals skipped because they already had their target owner are not counted.
    return int(moves.size());
}
