/*
 * Saves and removes an animal's addresses inside the caller's transaction, then gives the SQL that
 * lists them. Each write first locks the endereco, animal and endereco_animal tables. An endereco
 * row is reached from the animal only through its endereco_animal link, so saving a new address
 * writes the address row first and its link second, and removing deletes the link first and the
 * address row second.
 */
#include "registry/AnimalAddresses.h"

#include "data/DbError.h"
#include "data/NextKey.h"
#include "data/RecordSet.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace {

void lockTables(Transaction &tx)
{
    // Every write calls this first, so the count and existence checks that follow see rows no
    // other writer can change before the transaction ends.
    tx.lockAll({"endereco", "animal", "endereco_animal"});
}

qint64 addressCount(Transaction &tx, const QVariant &animalKey)
{
    Statement q(tx.connection(), "SELECT count(*) FROM endereco_animal WHERE Id_Animal = :animal");
    // The number of link rows for the animal, which is also the number of addresses it has.
    return q.bind(":animal", animalKey).scalar().toLongLong();
}

} // namespace

void AnimalAddresses::save(Transaction &tx, RecordSet &address, const QVariant &animalKey)
{
    lockTables(tx);
    Statement animal(tx.connection(), "SELECT Id_Animal FROM animal WHERE Id_Animal = :animal");
    if (animal.bind(":animal", animalKey).scalar().isNull())
        throw RefusedError(QStringLiteral("Animal não encontrado."));
    // Read before post, so the link is written only for a row that was new when save was called.
    const bool inserting = address.state() == RecordSet::State::Inserting;
    if (inserting)
        address.setValue("Id_Endereco", NextKey::take(tx, address.table()));
    const QVariant key = address.post(tx);
    // The link uses the key post returned, so a changed row keeps its single existing link.
    if (inserting)
        RowWriter::insert(tx, tableDefinition("endereco_animal"), {{"Id_Animal", animalKey}, {"Id_Endereco", key}});
}

void AnimalAddresses::remove(Transaction &tx, const QVariant &animalKey, const QVariant &addressKey)
{
    lockTables(tx);
    // With one address or none the delete is refused, so an animal that has an address keeps at
    // least one.
    if (addressCount(tx, animalKey) <= 1)
        throw RefusedError(QStringLiteral("O animal só tem um endereço e este não pode ser excluído!"));
    Statement link(tx.connection(), "DELETE FROM endereco_animal WHERE Id_Animal = :animal AND Id_Endereco = :address");
    link.bind(":animal", animalKey).bind(":address", addressKey).exec();
    // Zero rows deleted means the address is not linked to this animal.
    if (link.rowsAffected() != 1)
        throw ConcurrentChangeError();
    RowWriter::deleteByKey(tx, tableDefinition("endereco"), addressKey);
}

QString AnimalAddresses::historySql(const QString &orderColumn)
{
    // With orderColumn "NOM_LOGR" the clause is "b.NOM_LOGR, a.Id_Endereco DESC". With no column
    // the highest address key comes first.
    const QString order = orderColumn.isEmpty() ? QStringLiteral("a.Id_Endereco DESC")
                                                : "b." + orderColumn + ", a.Id_Endereco DESC";
    return "SELECT b.* FROM endereco_animal a JOIN endereco b ON b.Id_Endereco = a.Id_Endereco "
           "WHERE a.Id_Animal = :animal ORDER BY " + order;
}
