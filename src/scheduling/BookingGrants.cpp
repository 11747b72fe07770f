/*
 * Keeps per-owner grants of extra bookings as rows of Agendamento_especial, weighed against the
 * owner's appointments that are not cancelled. standing() and withdrawalRefusal() give the window
 * the totals and the refusal before a withdrawal. grant() and withdraw() write under the table's
 * lock, and withdraw() sets the row's deleted flag only while the same test holds inside its
 * UPDATE. summary() looks an owner up by code, by name or both, and builds display lines of
 * identity, counts per status and appointment history.
 */
#include "scheduling/BookingGrants.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

// Thrown inside RefusedError by grant() and withdraw().
const QString BookingGrants::notFoundMessage =
    QStringLiteral("Código do proprietário não encontrado na base de dados.");
const QString BookingGrants::usedBeyondMessage = QStringLiteral(
    "Não é possivel excluir, a quantidade de agendamento já utilizada é maior que a quantidade que esta tentando "
    "exclúir.");

namespace {

const QString allowanceTable = QStringLiteral("Agendamento_especial");
// This status key is left out of the used count and of the per-status lines.
constexpr int cancelledStatus = 7;

// The granted total and the used bookings of an owner, as SQL of :owner.
const QString grantedOf = QStringLiteral(
    "(SELECT coalesce(sum(Qt_Agendamento_Reservado), 0) FROM Agendamento_especial "
    "WHERE Ind_Registro_Excluido = 'FALSE' AND Id_Proprietario = :grantOwner)");
// Each subquery has its own owner placeholder, so both can sit in one statement and be bound
// apart. coalesce makes an owner with no live grants count 0 granted.
const QString usedOf = QStringLiteral(
    "(SELECT count(*) FROM atendimento WHERE Id_Atendimento_Status <> :cancelled AND Id_Proprietario = :usedOwner)");

// Labels the tax number by person kind; any other kind gets the combined label.
QString taxNumberLine(const QString &kind, const QString &number)
{
    if (kind == QStringLiteral("FÍSICA"))
        return "CPF:" + number;
    if (kind == QStringLiteral("JURÍDICA"))
        return "CNPJ:" + number;
    return "CNPJ/CPF:" + number;
}

// The always-true "1 = 1" lets each filter that is present be appended with AND. LIMIT 2 is enough
// to tell one match from several: with two rows, *found is reset and no lines are returned.
QStringList identity(TdtmPrincipal &module, const QString &code, const QString &name,
                     BookingGrants::Owner *found)
{
    QString sql = "SELECT Id_Proprietario, Nome, Tipo_Pessoa, Num_CPF_CNPJ, Email_Proprietario, Inserido_Em "
                  "FROM proprietario WHERE 1 = 1";
    if (!code.isEmpty())
        sql += " AND Id_Proprietario = :code";
    if (!name.isEmpty())
        sql += " AND " + module.dialect().prefixMatch("Nome", ":name");
    Statement q(module.orva(), sql + " ORDER BY Id_Proprietario LIMIT 2");
    if (!code.isEmpty())
        q.bind(":code", code.toLongLong());
    // The bound pattern is the name's prefix pattern behind a leading "%".
    if (!name.isEmpty())
        q.bind(":name", "%" + Dialect::prefixPattern(name));
    q.exec();
    QList<QStringList> owners;
    while (q.next()) {
        // *found holds the last row read, and is kept only when exactly one row came back.
        const QString email = q.value(4).toString().trimmed();
        *found = {q.value(0).toLongLong(), q.value(1).toString(), q.value(3).toString()};
        owners << QStringList{
            "Proprietário:" + q.value(1).toString(), taxNumberLine(q.value(2).toString(), q.value(3).toString()),
            email.isEmpty() ? QStringLiteral("E-Mail: Não informado no cadastro de proprietário. ") : "E-Mail:" + email,
            "Registro inserido na data "
                + module.dialect().readDateTime(q.value(5)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    }
    if (owners.size() != 1) {
        *found = {};
        return {};
    }
    return owners.first();
}

// Two blocks of lines: a count per status name without cancelled appointments, then every
// appointment, cancelled ones included, ordered by date and then key.
QStringList appointments(TdtmPrincipal &module, qint64 owner)
{
    QStringList lines;
    Statement byStatus(module.orva(),
                       "SELECT s.Nome, count(*) FROM atendimento a "
                       "LEFT JOIN Atendimento_Status s ON s.Id_Atendimento_Status = a.Id_Atendimento_Status "
                       "WHERE s.Id_Atendimento_Status <> :cancelled AND a.Id_Proprietario = :owner "
                       "GROUP BY s.Nome ORDER BY s.Nome");
    byStatus.bind(":cancelled", cancelledStatus).bind(":owner", owner).exec();
    while (byStatus.next())
        lines << byStatus.value(0).toString() + " = " + byStatus.value(1).toString();

    Statement history(module.orva(),
                      "SELECT n.Nome, s.Nome, a.Data_Hora_Atendimento, u.Nome FROM atendimento a "
                      "LEFT JOIN Atendimento_Status s ON s.Id_Atendimento_Status = a.Id_Atendimento_Status "
                      "LEFT JOIN animal n ON n.Id_Animal = a.Id_Animal "
                      "LEFT JOIN unidade_trabalho u ON u.Id_Unidade_Trabalho = a.Id_Unidade_Agendada "
                      "WHERE a.Id_Proprietario = :owner ORDER BY a.Data_Hora_Atendimento, a.Id_Atendimento");
    history.bind(":owner", owner).exec();
    bool first = true;
    while (history.next()) {
        // The column header is added before the first row only when that row has an animal name.
        if (first && !history.value(0).toString().isEmpty())
            lines << QStringLiteral("Animal | Status do atendimento | Data do atendimento | Unidade de atendimento");
        first = false;
        lines << history.value(0).toString() + " | " + history.value(1).toString() + " | "
                     + module.dialect().readDateTime(history.value(2)).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                     + " | " + history.value(3).toString();
    }
    return lines;
}

} // namespace

BookingGrants::Standing BookingGrants::standing(TdtmPrincipal &module, qint64 owner)
{
    // One SELECT with no table reads both totals; for example, grants of 3 and 2 with 7 live
    // appointments give granted 5 and used 7.
    Statement q(module.orva(), "SELECT " + grantedOf + ", " + usedOf);
    q.bind(":grantOwner", owner).bind(":cancelled", cancelledStatus).bind(":usedOwner", owner).exec();
    q.next();
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

QString BookingGrants::withdrawalRefusal(qint64 quantity, const Standing &standing)
{
    // Refused when the quantity is below used minus granted. With granted 5 and used 8, a quantity
    // of 2 is refused (2 < 3) and 3 is accepted. When used is at or below granted, any quantity of
    // zero or more passes.
    return quantity < standing.used - standing.granted ? usedBeyondMessage : QString();
}

namespace {

bool ownerIn(const Connection &connection, qint64 owner)
{
    Statement exists(connection, "SELECT count(*) FROM proprietario WHERE Id_Proprietario = :owner");
    return exists.bind(":owner", owner).scalar().toLongLong() > 0;
}

} // namespace

bool BookingGrants::ownerExists(TdtmPrincipal &module, qint64 owner)
{
    return ownerIn(module.orva(), owner);
}

qint64 BookingGrants::grant(TdtmPrincipal &module, qint64 owner, qint64 quantity)
{
    const TableDef &table = tableDefinition(allowanceTable);
    Transaction tx(module);
    tx.lock(table.name);
    // The owner is checked on the transaction's connection under the lock, and the new row starts
    // as not deleted.
    if (!ownerIn(tx.connection(), owner))
        throw RefusedError(notFoundMessage);
    RowValues row = AuditStamps::insertion(table, tx.module().currentUser(), ServerClock::now(tx.connection()));
    row.set("Id_Proprietario", owner);
    row.set("Qt_Agendamento_Reservado", quantity);
    row.set(AuditColumns::deletedFlag, QStringLiteral("FALSE"));
    const qint64 key = RowWriter::insert(tx, table, row).toLongLong();
    tx.commit();
    return key;
}

void BookingGrants::withdraw(TdtmPrincipal &module, qint64 grantKey)
{
    const TableDef &table = tableDefinition(allowanceTable);
    Transaction tx(module);
    tx.lock(table.name);
    Statement grantRow(tx.connection(), "SELECT Id_Proprietario, Qt_Agendamento_Reservado FROM Agendamento_especial "
                                        "WHERE Id_Agendamento_Especial = :key AND Ind_Registro_Excluido = 'FALSE'");
    grantRow.bind(":key", grantKey).exec();
    // A grant that is gone or already withdrawn makes the withdrawal a concurrent change.
    if (!grantRow.next())
        throw ConcurrentChangeError();
    const qint64 owner = grantRow.value(0).toLongLong();
    grantRow.finish();

    const RowValues stamps = AuditStamps::deletion(table, tx.module().currentUser(), ServerClock::now(tx.connection()));
    // The condition is withdrawalRefusal()'s test, applied to the row's own quantity against the
    // totals at write time. The grant itself still counts as granted while the condition is
    // evaluated. No row changed means the bookings now exceed what the withdrawal allows.
    Statement q(tx.connection(),
                "UPDATE Agendamento_especial SET Ind_Registro_Excluido = 'TRUE', Excluido_Em = :at, Excluido_Por = :by "
                "WHERE Id_Agendamento_Especial = :key AND Ind_Registro_Excluido = 'FALSE' "
                "AND Qt_Agendamento_Reservado >= " + usedOf + " - " + grantedOf);
    q.bind(":at", stamps.value(AuditColumns::deletedAt)).bind(":by", stamps.value(AuditColumns::deletedBy));
    q.bind(":key", grantKey).bind(":cancelled", cancelledStatus).bind(":usedOwner", owner).bind(":grantOwner", owner);
    q.exec();
    if (q.rowsAffected() != 1)
        throw RefusedError(usedBeyondMessage);
    tx.commit();
}

QStringList BookingGrants::summary(TdtmPrincipal &module, const QString &code, const QString &name, Owner *found)
{
    *found = {};
    // With both filters empty, no lines are returned and *found stays zeroed. Appointment lines
    // follow only when identity() left exactly one owner in *found.
    if (code.isEmpty() && name.isEmpty())
        return {};
    QStringList lines = identity(module, code, name, found);
    if (found->id)
        lines << appointments(module, found->id);
    return lines;
}
