/*
 * Validates the owner tab before saving. typed tests the typed values alone, registry tests
 * uniqueness inside the saving transaction, and ownerWithTaxNumber searches for a similar taxpayer
 * number. Each check is a lambda paired with its failure; firstOf runs them in list order and
 * stops at the first that fails, so later ones never run and the order decides which message the
 * user sees.
 */
#include "registry/OwnerChecks.h"

#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/EmailAddress.h"
#include "registry/TaxNumber.h"
#include "shell/PasswordEntry.h"

namespace {

// A null value converts to an empty string, so it counts as blank too.
bool blank(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

// Any digit is enough: "(11)" passes and "( ) -" fails.
bool hasDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

struct Check {
    std::function<bool()> fails;
    OwnerCheckFailure failure;
};

// nullopt means every check passed.
std::optional<OwnerCheckFailure> firstOf(const QList<Check> &checks)
{
    for (const Check &check : checks) {
        if (check.fails())
            return check.failure;
    }
    return std::nullopt;
}

// An e-mail is taken when an active owner or an active user already has it,
// whatever its capitals; while changing, the owner itself and its own account
// do not count.
bool emailTaken(Transaction &tx, const QString &email, const QVariant &ownerKey)
{
    // While inserting, ownerKey is null and nothing is excluded. While changing, the owner's own
    // row is excluded, and so are accounts linked to it; accounts linked to no owner still count.
    const QString exceptOwner = ownerKey.isNull() ? QString() : QStringLiteral(" AND Id_Proprietario <> :owner");
    const QString exceptAccount =
        ownerKey.isNull() ? QString() : QStringLiteral(" AND (Id_proprietario IS NULL OR Id_proprietario <> :owner)");
    for (const QString &sql :
         {"SELECT count(*) FROM proprietario WHERE lower(trim(Email_Proprietario)) = :email AND Status_Registro = 'ATIVO'"
              + exceptOwner,
          "SELECT count(*) FROM usuario WHERE lower(trim(Email_usu)) = :email AND Status_Registro = 'ATIVO'" + exceptAccount}) {
        Statement count(tx.connection(), sql);
        count.bind(":email", email.trimmed().toLower());
        if (!ownerKey.isNull())
            count.bind(":owner", ownerKey);
        if (count.scalar().toInt() > 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<OwnerCheckFailure> OwnerChecks::typed(const RecordSet &owner, const RecordSet &address,
                                                    const OwnerEntry &entry)
{
    const QString name = owner.value("Nome").toString().trimmed();
    const QString email = owner.value("Email_Proprietario").toString();
    const QString number = owner.value("Num_CPF_CNPJ").toString();
    const QString password = entry.password.trimmed();
    // Builds one deferred check per address column, so address fields are only read when the
    // earlier checks pass.
    const auto addressBlank = [&address](const char *column) { return [&address, column] { return blank(address.value(column)); }; };
    // Password checks apply only when passwordAsked, and the password must be exactly 10
    // characters once trimmed. The CPF or CNPJ check is chosen by personType. The message for
    // PasswordEntry's refusal is computed when the list is built, not when it fails. The CNPJ
    // failure sets marks false, so its control only gets the focus.
    return firstOf({
        {[&] { return blank(owner.value("Id_Unidade_Trabalho")); }, {"Falta preencher campo unidade.", "Id_Unidade_Trabalho"}},
        {[&] { return name.isEmpty(); }, {"Falta preencher campo nome do proprietário.", "Nome"}},
        {[&] { return !name.contains(' '); }, {"Falta informar o sobre nome do proprietário.", "Nome"}},
        {[&] { return !hasDigit(owner.value("Telefone_Residencial").toString()); },
         {"Falta informar o número o telefone.", "Telefone_Residencial"}},
        {[&] { return entry.personType.isEmpty(); }, {"Falta selecionar o campo CPF/CNPJ.", "Tipo_Pessoa"}},
        {[&] { return email.trimmed().isEmpty(); }, {"Falta informar o e-mail. ", "Email_Proprietario"}},
        {[&] { return !EmailAddress::isValid(email); }, {"E-mail invalido.", "Email_Proprietario"}},
        {[&] { return entry.passwordAsked && password.isEmpty(); }, {"Falta informa a senha.", "Senha"}},
        {[&] { return entry.passwordAsked && password.size() != 10; }, {"A senha deve ter 10 caracteres.", "Senha"}},
        {[&] { return entry.passwordAsked && !PasswordEntry::refusal(password).isEmpty(); },
         {PasswordEntry::refusal(password), "Senha"}},
        {addressBlank("Id_Distrito"), {"Falta preencher campo distrito.", "Id_Distrito"}},
        {addressBlank("TIP_LOGR"), {"Falta preencher o tipo de logradouro.", "TIP_LOGR"}},
        {addressBlank("NUM_LOGR"), {"Falta preencher o código do logradouro.", "NUM_LOGR"}},
        {addressBlank("NUM_SEQU_LOGR"), {"Falta preencher o campo Seq. Reveja o endereço do proprietário.", "NUM_SEQU_LOGR"}},
        {addressBlank("NOM_LOGR"), {"Falta preencher o campo logradouro.", "NOM_LOGR"}},
        {addressBlank("NUM_IMOV_LOGR"), {"Falta preencher o número do imóvel.", "NUM_IMOV_LOGR"}},
        {addressBlank("NUM_BAIR"), {"Falta preencher o bairro do proprietário.", "NUM_BAIR"}},
        {[&] { return entry.personType == QStringLiteral("FÍSICA") && !TaxNumber::isValidCpf(number); },
         {"CPF Inválido.", "Num_CPF_CNPJ"}},
        {[&] { return entry.personType == QStringLiteral("JURÍDICA") && !TaxNumber::isValidCnpj(number); },
         {"CNPJ invalido!", "Num_CPF_CNPJ", false}},
    });
}

std::optional<OwnerCheckFailure> OwnerChecks::registry(Transaction &tx, const RecordSet &owner, const QVariant &ownerKey)
{
    // Both tables are locked before any count is read, so no other transaction can add a matching
    // number or e-mail between this check and the save.
    tx.lock("proprietario");
    tx.lock("usuario");
    const QString number = TaxNumber::storedForm(owner.value("Num_CPF_CNPJ").toString());
    const QString email = owner.value("Email_Proprietario").toString();
    return firstOf({
        {[&] {
             // The duplicate taxpayer number test runs only while inserting; a changed owner's
             // number is not checked here.
             if (!ownerKey.isNull())
                 return false;
             Statement same(tx.connection(), "SELECT Id_Proprietario FROM proprietario WHERE Num_CPF_CNPJ = :number");
             return !same.bind(":number", number).scalar().isNull();
         },
         {"CPF/CNPJ já cadastrado.", "Num_CPF_CNPJ", false}},
        {[&] { return emailTaken(tx, email, ownerKey); },
         {"E-mail já cadastrado na base de dados.", "Email_Proprietario"}},
    });
}

qint64 OwnerChecks::ownerWithTaxNumber(const Connection &connection, const QString &storedNumber,
                                       const QVariant &exceptOwner)
{
    // The length picks the prefix: 11 characters compares the first 9, 14 compares the first 12,
    // and any other length returns 0 without a query. For "12345678901" it finds numbers of length
    // 11 starting "123456789", so two numbers differing only in their last two digits match.
    const int prefix = storedNumber.size() == 11 ? 9 : storedNumber.size() == 14 ? 12 : 0;
    if (prefix == 0)
        return 0;
    QString sql = "SELECT Id_Proprietario FROM proprietario WHERE " + connection.dialect().prefixMatch("Num_CPF_CNPJ", ":prefix")
                  + " AND length(Num_CPF_CNPJ) = :size AND Status_Registro = 'ATIVO'";
    if (!exceptOwner.isNull())
        sql += " AND Id_Proprietario <> :owner";
    // When several owners match, the lowest key is returned.
    sql += " ORDER BY Id_Proprietario LIMIT 1";
    Statement q(connection, sql);
    q.bind(":prefix", Dialect::prefixPattern(storedNumber.left(prefix)));
    q.bind(":size", int(storedNumber.size()));
    if (!exceptOwner.isNull())
        q.bind(":owner", exceptOwner);
    return q.scalar().toLongLong();
}
