/*
 * Writes, changes and deletes animal records with their dependent rows, inside a transaction the
 * caller owns. Each public function locks its tables before reading or writing. insert checks that
 * the owner still exists, then inserts the address, the animal, their link, a group membership and
 * the first owner-history row, in an order where each row uses keys returned by earlier inserts.
 * remove runs the refusal queries again under its locks, so a refusal() answer given earlier in
 * the window still holds when the rows go.
 */
#include "registry/AnimalWriter.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

namespace {

// The address columns the registration window writes; coordinates are never
// kept from the owner's address.
const QStringList addressColumns = {"Id_Distrito", "COD_AREA_ABRN", "NUM_LOGR", "NUM_SEQU_LOGR", "TIP_LOGR",
                                    "NOM_LOGR", "NUM_IMOV_LOGR", "DES_CMPL_ENDR", "NUM_BAIR", "NOM_BAIR",
                                    "NUM_CEP", "num_locl", "nom_locl"};

// A null value or one holding only blanks counts as blank, so a column typed as spaces is left out
// of the address insert.
bool blank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Overwrites NOM_BAIR even when the lookup gives an empty name, as it does for a blank code,
// storing null then instead of keeping the old text.
void nameNeighbourhood(TdtmPrincipal &module, RecordSet &address)
{
    const QString name = AnimalWriter::neighbourhoodName(module, address.value("NUM_BAIR"));
    address.setValue("NOM_BAIR", name.isEmpty() ? QVariant() : QVariant(name));
}

struct Refusal {
    QString sql;
    QString message;
};

// The first query yields a row only from two history rows up, because insert always writes one row
// for the first owner. An animal with rows for owners 5 and 9 counts 2 and is refused; one with
// only its first row is not. The list is built once, on the first call.
const QList<Refusal> &refusals()
{
    static const QList<Refusal> list = {
        {"SELECT count(*) FROM histo_muda_proprietario WHERE Id_Animal = :animal HAVING count(*) >= 2",
         QStringLiteral("Animal com histórico de dono anterior.\rRegistro não pode ser excluído!")},
        {"SELECT Id_Animal FROM atendimento_particular WHERE Id_Animal = :animal",
         QStringLiteral("Animal com registro de atendimento particular.\rRegistro não pode ser excluído!")},
        {"SELECT Id_Animal FROM atendimento WHERE Id_Animal = :animal",
         QStringLiteral("Animal com registro de atendimento.\rRegistro não pode ser excluído!")},
    };
    return list;
}

void run(Transaction &tx, const QString &sql, const QVariant &animalKey)
{
    Statement(tx.connection(), sql).bind(":animal", animalKey).exec();
}

// Under the owner's lock, which his deletion takes first too: the owner is
// either still there for the rest of the transaction, or was deleted before.
void holdOwner(Transaction &tx, const QVariant &ownerKey)
{
    // Covers every table insert writes, so the owner check and all the inserts after it run under
    // the same locks.
    tx.lockAll({"proprietario", "endereco", "animal", "endereco_animal", "grupo_animal_animal",
                "histo_muda_proprietario"});
    Statement owner(tx.connection(), "SELECT Id_Proprietario FROM proprietario WHERE Id_Proprietario = :owner");
    if (owner.bind(":owner", ownerKey).scalar().isNull())
        throw ConcurrentChangeError(QStringLiteral("O proprietário foi excluído em outra estação de trabalho.\r"
                                                   "O animal não foi gravado."));
}

} // namespace

// A blank code returns empty without a query; otherwise it reads through module.padrao(), not the
// transaction's connection.
QString AnimalWriter::neighbourhoodName(TdtmPrincipal &module, const QVariant &neighbourhood)
{
    if (blank(neighbourhood))
        return {};
    Statement name(module.padrao(), "SELECT nom_bair FROM bairro WHERE num_bair = :code");
    return name.bind(":code", neighbourhood).scalar().toString().trimmed();
}

// Order matters: the address key and animal key come from their own inserts and feed the link,
// group and history rows. The owner key is set on the animal before posting, so the animal and its
// first history row name the same owner. All rows share one server time, read once.
QVariant AnimalWriter::insert(Transaction &tx, RecordSet &animal, RecordSet &address, const QVariant &ownerKey)
{
    holdOwner(tx, ownerKey);
    TdtmPrincipal &module = tx.module();
    const QDateTime now = ServerClock::now(tx.connection());
    nameNeighbourhood(module, address);
    RowValues place;
    // Only columns with text are inserted, and only those in the list, so nothing else from the
    // owner's address is copied.
    for (const QString &column : addressColumns) {
        if (!blank(address.value(column)))
            place.set(column, address.value(column));
    }
    const QVariant addressKey = RowWriter::insert(tx, tableDefinition("endereco"), place);

    animal.setValue("Id_Proprietario", ownerKey);
    const QVariant animalKey = animal.post(tx);
    RowWriter::insert(tx, tableDefinition("endereco_animal"), {{"Id_Animal", animalKey}, {"Id_Endereco", addressKey}});
    RowWriter::insert(tx, tableDefinition("grupo_animal_animal"),
                      {{"Id_Grupo_Animal", animal.value("Id_Grupo_Animal")},
                       {"Id_Animal", animalKey},
                       {"Dt_Entrada_Grupo", now}});
    RowWriter::insert(tx, tableDefinition("histo_muda_proprietario"),
                      {{"Id_Animal", animalKey},
                       {"Id_Proprietario", ownerKey},
                       {"Inserido_Por", module.currentUser().userId},
                       {"Inserido_Em", now}});
    return animalKey;
}

// When the address is not being edited, only the animal is posted.
void AnimalWriter::change(Transaction &tx, RecordSet &animal, RecordSet &address)
{
    tx.lockAll({"endereco", "animal"});
    if (address.isEditing()) {
        // The state is read before post, because the key post returns is only linked to the animal
        // when the address was a new row.
        const bool newAddress = address.state() == RecordSet::State::Inserting;
        nameNeighbourhood(tx.module(), address);
        const QVariant addressKey = address.post(tx);
        if (newAddress)  // the animal had lost its address row
            RowWriter::insert(tx, tableDefinition("endereco_animal"),
                              {{"Id_Animal", animal.key()}, {"Id_Endereco", addressKey}});
    }
    animal.post(tx);
}

// Returns the first message whose query yields a value, trying them in list order; an empty string
// allows deletion.
QString AnimalWriter::refusal(const Connection &connection, const QVariant &animalKey)
{
    for (const Refusal &r : refusals()) {
        Statement found(connection, r.sql);
        if (!found.bind(":animal", animalKey).scalar().isNull())
            return r.message;
    }
    return {};
}

void AnimalWriter::remove(Transaction &tx, const QVariant &animalKey)
{
    tx.lockAll({"animal", "histo_muda_proprietario", "atendimento_particular", "atendimento", "endereco_animal",
                "endereco", "grupo_animal_animal", "vacina", "ocorrencia"});
    const QString refused = refusal(tx.connection(), animalKey);
    if (!refused.isEmpty())
        throw RefusedError(refused);

    // The address keys are read and the cursor finished before the link rows go, since those links
    // are the only way here to find the addresses. Links are deleted before the addresses they
    // point to, and the animal goes last, after every row that names it.
    QVariantList addresses;
    Statement linked(tx.connection(), "SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :animal");
    linked.bind(":animal", animalKey).exec();
    while (linked.next())
        addresses << linked.value(0);
    linked.finish();
    run(tx, "DELETE FROM endereco_animal WHERE Id_Animal = :animal", animalKey);
    for (const QVariant &address : addresses)
        RowWriter::deleteByKey(tx, tableDefinition("endereco"), address);
    for (const char *table : {"grupo_animal_animal", "histo_muda_proprietario", "vacina", "ocorrencia"})
        run(tx, QString("DELETE FROM %1 WHERE Id_Animal = :animal").arg(table), animalKey);
    // False means no animal row was deleted, for instance when another workstation removed it
    // first.
    if (!RowWriter::deleteByKey(tx, tableDefinition("animal"), animalKey))
        throw ConcurrentChangeError();
}
