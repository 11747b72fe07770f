/*
 * Saves and deletes owners with their address and their web login account, in the caller's
 * transaction. save posts the address first, so a new address's key can be put on the owner. It
 * then posts the owner and either updates the owner's account or creates one and links it back
 * through id_usu_web. Creating and updating share how account values are built. They differ in
 * which telephones are tried and in the audit and default columns each adds.
 */
#include "registry/OwnerWriter.h"

#include "data/DbError.h"
#include "data/PasswordDigest.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AnimalWriter.h"

namespace {

// The words written to Bloqueado for blocked and free accounts.
const QString blockedWord = QStringLiteral("SIM");
const QString freeWord = QString::fromUtf8("NÃO");

// Area code and number of the account, from the first of the telephones that
// is typed: "(11)98765-4321" gives "11" and "98765-4321".
std::pair<QString, QString> accountPhone(const RecordSet &owner, const QStringList &columns)
{
    for (const QString &column : columns) {
        const QString phone = owner.value(column).toString().trimmed();
        bool digits = false;
        for (const QChar c : phone)
            digits = digits || c.isDigit();
        if (digits)
            return {phone.mid(1, 2), phone.mid(4)};
    }
    return {};
}

QVariant accountOf(Transaction &tx, const QVariant &ownerKey)
{
    // The lowest Id_Usuario linked to the owner; save treats a null result as no account yet.
    Statement q(tx.connection(), "SELECT Id_Usuario FROM usuario WHERE Id_proprietario = :owner ORDER BY Id_Usuario");
    return q.bind(":owner", ownerKey).scalar();
}

// A new account takes the mobile, home or message telephone, the first typed;
// a change takes the home telephone.
RowValues accountValues(const RecordSet &owner, const WebAccount &account, const QStringList &phones)
{
    const auto [areaCode, number] = accountPhone(owner, phones);
    RowValues values{{"Id_Unidade_Trabalho", owner.value("Id_Unidade_Trabalho")},
                     {"Nome", owner.value("Nome")},
                     {"Login", account.login.trimmed()},
                     {"Num_CPF_CNPJ", owner.value("Num_CPF_CNPJ")},
                     {"Email_usu", owner.value("Email_Proprietario")}};
    // The optional columns are set only when they have text, and the password is stored as the
    // digest of its trimmed text. With keepWebBlock set, Bloqueado is left out entirely.
    if (!areaCode.trimmed().isEmpty())
        values.set("DDD_TEL_USU", areaCode);
    if (!number.trimmed().isEmpty())
        values.set("Telefone_usu", number);
    if (!account.password.trimmed().isEmpty())
        values.set("senha_crip", PasswordDigest::of(account.password.trimmed()));
    if (!account.keepWebBlock)
        values.set("Bloqueado", account.blocked ? blockedWord : freeWord);
    return values;
}

void createAccount(Transaction &tx, const RecordSet &owner, const QVariant &ownerKey, const WebAccount &account)
{
    const CurrentUser &user = tx.module().currentUser();
    RowValues values = accountValues(owner, account, {"Telefone_Celular", "Telefone_Residencial", "Telefone_Recado"});
    values.merge(RowValues{{"Id_Unidade_Trabalho", user.workUnitId},
                           {"Id_Perfil", user.profileId},
                           {"Inativo", "NAO"},
                           {"Id_proprietario", ownerKey},
                           {"Ind_solicitacao_nova_senha", "N"},
                           {"Inserido_Por", user.userId},
                           {"Inserido_Em", ServerClock::now(tx.connection())}});
    // Even when keepWebBlock left Bloqueado out, a new account starts free.
    if (!values.contains("Bloqueado"))
        values.set("Bloqueado", freeWord);
    const QVariant accountKey = RowWriter::insert(tx, tableDefinition("usuario"), values);
    // The account can only be created after the owner has its key, so the owner's link to it is
    // written afterwards by a separate update.
    Statement link(tx.connection(), "UPDATE proprietario SET id_usu_web = :account WHERE Id_Proprietario = :owner");
    link.bind(":account", accountKey).bind(":owner", ownerKey).exec();
}

void updateAccount(Transaction &tx, const QVariant &accountKey, const RecordSet &owner, const WebAccount &account)
{
    const CurrentUser &user = tx.module().currentUser();
    RowValues values = accountValues(owner, account, {"Telefone_Residencial"});
    values.merge(RowValues{{"Modificado_Por", user.userId}, {"Modificado_Em", ServerClock::now(tx.connection())}});
    RowWriter::updateUnchanged(tx, tableDefinition("usuario"), values, RowValues{{"Id_Usuario", accountKey}});
}

} // namespace

QVariant OwnerWriter::save(Transaction &tx, RecordSet &owner, RecordSet &address, const WebAccount &account)
{
    // Locks every table save writes before anything is looked up or posted.
    tx.lockAll({"proprietario", "usuario", "endereco"});
    // The name follows the code; a code the street database does not know keeps the stored name.
    const QString neighbourhood = AnimalWriter::neighbourhoodName(tx.module(), address.value("NUM_BAIR"));
    if (!neighbourhood.isEmpty())
        address.setValue("NOM_BAIR", neighbourhood);
    // Read before posting, so that only a newly inserted address puts its key on the owner.
    const bool newAddress = address.state() == RecordSet::State::Inserting;
    const QVariant addressKey = address.post(tx);
    if (newAddress)
        owner.setValue("Id_Endereco", addressKey);
    const QVariant ownerKey = owner.post(tx);
    // Looked up only after the owner is posted, so a new owner, whose key exists only now, gets an
    // account created.
    const QVariant accountKey = accountOf(tx, ownerKey);
    if (accountKey.isNull())
        createAccount(tx, owner, ownerKey, account);
    else
        updateAccount(tx, accountKey, owner, account);
    return ownerKey;
}

QString OwnerWriter::accountBlock(TdtmPrincipal &module, const QVariant &ownerKey)
{
    // Reads through module.orva(), outside any transaction, and returns the trimmed Bloqueado of
    // the owner's lowest-keyed account.
    Statement q(module.orva(), "SELECT Bloqueado FROM usuario WHERE Id_proprietario = :owner ORDER BY Id_Usuario");
    return q.bind(":owner", ownerKey).scalar().toString().trimmed();
}

QList<ReferenceCheck> OwnerWriter::deletionChecks()
{
    const QString refusal =
        QStringLiteral("Consta registro de animal(s) para este proprietário!\rO registro não pode ser excluído.");
    // An owner named in any owner-history row or by any animal is refused, with one message for
    // both.
    return {{"histo_muda_proprietario", "Id_Proprietario", refusal}, {"animal", "Id_Proprietario", refusal}};
}

void OwnerWriter::remove(Transaction &tx, const QVariant &ownerKey, const QVariant &addressKey)
{
    // The address is deleted only after the owner that refers to it through Id_Endereco; a null
    // key skips the address.
    Deletion::deleteChecked(tx, tableDefinition("proprietario"), ownerKey, deletionChecks());
    if (!addressKey.isNull())
        RowWriter::deleteByKey(tx, tableDefinition("endereco"), addressKey);
}
