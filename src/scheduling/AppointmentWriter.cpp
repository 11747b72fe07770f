/*
 * Writes appointments and what hangs on them, each operation in its own Transaction that is
 * committed only after its checks pass. save locks the owner, animal and appointment tables,
 * checks the owner (new appointments only) and the animal, may set the animal's sterilised flag,
 * and posts the row. remove deletes the child rows, then the appointment. Professionals,
 * procedures and medicines go through addItem, which holds the appointment, locks the item table
 * and refuses a repeated item; their removals are plain keyed deletes. readHour, check,
 * readQuantity and medicineRefusal judge typed input without a transaction.
 */
#include "scheduling/AppointmentWriter.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "widgets/DecimalText.h"

#include <QRegularExpression>

// Thrown inside a RefusedError by requireActiveOwner.
const QString AppointmentWriter::inactiveOwnerMessage =
    QStringLiteral("Proprietário inativo, o atendimento não pode ser gravado.");

namespace {

const QString appointments = QStringLiteral("atendimento");
const QString alreadyDone = QStringLiteral("Este procedimento já foi incluído neste atendimento.");

// Whether the statement, run with its values, finds a row.
bool finds(Transaction &tx, const QString &sql, const RowValues &values)
{
    // Each named value is bound to its placeholder, and only whether a first row exists is
    // returned.
    Statement q(tx.connection(), sql);
    for (const auto &[placeholder, value] : values.items())
        q.bind(placeholder, value);
    q.exec();
    return q.next();
}

void run(Transaction &tx, const QString &sql, const RowValues &values)
{
    Statement q(tx.connection(), sql);
    for (const auto &[placeholder, value] : values.items())
        q.bind(placeholder, value);
    q.exec();
}

// Holds the appointment for the rest of the transaction, so that it cannot be
// deleted while something is added to it; a concurrent change when it is gone.
void holdAppointment(Transaction &tx, const QVariant &appointment)
{
    tx.lock(appointments);
    if (!finds(tx, "SELECT Id_Atendimento FROM atendimento WHERE Id_Atendimento = :key", {{":key", appointment}}))
        throw ConcurrentChangeError();
}

// Under the animal's lock, taken by the save: a deletion at another
// workstation waits for the save or is seen by it.
void holdAnimal(Transaction &tx, const QVariant &animal)
{
    if (!finds(tx, "SELECT Id_Animal FROM animal WHERE Id_Animal = :animal", {{":animal", animal}}))
        throw ConcurrentChangeError(
            QStringLiteral("O animal foi excluído em outra estação de trabalho.\rO atendimento não foi gravado."));
}

// A new appointment is booked only for an owner still active: the agenda and
// its search list no other. Checked under the owner's lock, which the save
// takes first.
void requireActiveOwner(Transaction &tx, const QVariant &owner)
{
    // Status_Registro must be exactly ATIVO; an owner row that is missing fails the same check and
    // gets the same refusal.
    if (!finds(tx, "SELECT Id_Proprietario FROM proprietario WHERE Id_Proprietario = :owner AND Status_Registro = :active",
               {{":owner", owner}, {":active", QStringLiteral("ATIVO")}}))
        throw RefusedError(AppointmentWriter::inactiveOwnerMessage);
}

// What an appointment is given: a row of `table` naming `item` in `column`,
// refused with `refusal` when the appointment has one already. The check runs
// under the table's lock in the inserting transaction.
struct Item {
    QString table;
    QString column;
    QString keyColumn;
    QString refusal;
};

void addItem(TdtmPrincipal &module, const Item &kind, const QVariant &appointment, const QVariant &item,
             const RowValues &more = {})
{
    Transaction tx(module);
    holdAppointment(tx, appointment);
    tx.lock(kind.table);
    // For a procedure this reads SELECT Id_Procedimento FROM procedimento WHERE
    // Id_Tipo_Procedimento = :item AND Id_Atendimento = :appointment.
    const QString repeated = QString("SELECT %1 FROM %2 WHERE %3 = :item AND Id_Atendimento = :appointment")
                                 .arg(kind.keyColumn, kind.table, kind.column);
    if (finds(tx, repeated, {{":item", item}, {":appointment", appointment}}))
        throw RefusedError(kind.refusal);
    const TableDef &def = tableDefinition(kind.table);
    // For a medicine, more holds Quantidade, and the row then gets Id_Medicamento, Id_Atendimento
    // and the audit stamps.
    RowValues row = more;
    row.set(kind.column, item);
    row.set("Id_Atendimento", appointment);
    // Audit stamps use the server's clock, read through this transaction's connection.
    row.merge(AuditStamps::insertion(def, module.currentUser(), ServerClock::now(tx.connection())));
    RowWriter::insert(tx, def, row);
    tx.commit();
}

void removeWhere(TdtmPrincipal &module, const QString &sql, const RowValues &values)
{
    Transaction tx(module);
    run(tx, sql, values);
    tx.commit();
}

} // namespace

std::optional<QTime> AppointmentWriter::readHour(const QString &typed)
{
    // Exactly two digits on each side of the colon, after trimming: " 09:30 " passes, while "9:30"
    // and "09:30:00" fail.
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch parts = form.match(typed.trimmed());
    if (!parts.hasMatch())
        return std::nullopt;
    const int hours = parts.captured(1).toInt();
    const int minutes = parts.captured(2).toInt();
    // The pattern admits "24:00" or "12:75", so ranges are checked here, and both of those are
    // refused.
    if (hours >= 24 || minutes >= 60)
        return std::nullopt;
    return QTime(hours, minutes);
}

std::optional<AppointmentWriter::Refusal> AppointmentWriter::check(const AppointmentEntry &entry)
{
    // Fields are checked in this order, and only the first missing one is reported, with its
    // Field.
    if (!readHour(entry.hour))
        return Refusal{Field::Hour, QStringLiteral("Falta preencher a hora do atendimento ou hora invalida!")};
    if (entry.surgeryAuthorised.isEmpty())
        return Refusal{Field::SurgeryAuthorisation, QStringLiteral("Falta marcar a autorização para cirurgia!")};
    if (entry.status.isNull())
        return Refusal{Field::Status, QStringLiteral("Falta selecionar o status.")};
    if (entry.owner.isNull())
        return Refusal{Field::Owner, QStringLiteral("Falta selecionar o proprietário!")};
    if (entry.animal.isNull())
        return Refusal{Field::Animal, QStringLiteral("Falta selecionar o animal!")};
    if (entry.unit.isNull())
        return Refusal{Field::Unit, QStringLiteral("Falta selecionar a unidade!")};
    return std::nullopt;
}

QVariant AppointmentWriter::save(TdtmPrincipal &module, RecordSet &appointmentRows, const QString &sterilised)
{
    Transaction tx(module);
    // The owner, animal and appointment tables are locked before any check, so the checks and the
    // post see the same rows.
    tx.lockAll({QStringLiteral("proprietario"), QStringLiteral("animal"), appointments});
    // Only a new appointment needs an active owner; editing an existing one skips that check.
    if (appointmentRows.state() == RecordSet::State::Inserting)
        requireActiveOwner(tx, appointmentRows.value("Id_Proprietario"));
    holdAnimal(tx, appointmentRows.value("Id_Animal"));
    // An empty flag leaves the animal's Esterilizado as it is.
    if (!sterilised.isEmpty())
        run(tx, "UPDATE animal SET Esterilizado = :flag WHERE Id_Animal = :animal",
            {{":flag", sterilised}, {":animal", appointmentRows.value("Id_Animal")}});
    // The posted row's key is returned after the commit; if any step throws, the commit is not
    // reached.
    const QVariant key = appointmentRows.post(tx);
    tx.commit();
    return key;
}

void AppointmentWriter::remove(TdtmPrincipal &module, const QVariant &appointment)
{
    Transaction tx(module);
    holdAppointment(tx, appointment);
    // The child rows of all four tables go before the appointment row itself, so none is left
    // pointing at a deleted appointment.
    for (const QString &table : {QStringLiteral("atendimento_profissional"), QStringLiteral("procedimento"),
                                 QStringLiteral("medicamento_Gasto"), QStringLiteral("receituario")})
        run(tx, "DELETE FROM " + table + " WHERE Id_Atendimento = :key", {{":key", appointment}});
    RowWriter::deleteByKey(tx, tableDefinition(appointments), appointment);
    tx.commit();
}

void AppointmentWriter::addProfessional(TdtmPrincipal &module, const QVariant &appointment,
                                        const QVariant &professional)
{
    addItem(module, {"atendimento_profissional", "Id_Profissional", "Id_Profissional",
                     QStringLiteral("Este profissional já foi incluído.")},
            appointment, professional);
}

void AppointmentWriter::addProcedure(TdtmPrincipal &module, const QVariant &appointment,
                                     const QVariant &procedureType)
{
    addItem(module, {"procedimento", "Id_Tipo_Procedimento", "Id_Procedimento", alreadyDone}, appointment,
            procedureType);
}

void AppointmentWriter::addMedicine(TdtmPrincipal &module, const QVariant &appointment, const QVariant &medicine,
                                    double quantity)
{
    // Quantidade travels as an extra column, so a repeated medicine is refused whatever its
    // quantity.
    addItem(module, {"medicamento_Gasto", "Id_Medicamento", "Id_Medicamento_Gasto", alreadyDone}, appointment,
            medicine, {{"Quantidade", quantity}});
}

std::optional<double> AppointmentWriter::readQuantity(const QString &typed)
{
    // Width and scale come from the schema's Quantidade column, so what is accepted follows that
    // column's definition.
    const ColumnDef *quantity = tableDefinition("medicamento_Gasto").column("Quantidade");
    return DecimalText::read(typed, quantity->width, quantity->scale);
}

QString AppointmentWriter::medicineRefusal(const QVariant &medicine, const QString &typedQuantity)
{
    if (medicine.isNull())
        return QStringLiteral("Falta selecionar o medicamento.");
    if (typedQuantity.trimmed().isEmpty())
        return QStringLiteral("Informe a quantidade do medicamento a ser usado!");
    if (!readQuantity(typedQuantity))
        return QStringLiteral("Quantidade invalida!");
    // An empty string means the medicine and quantity are acceptable; the checks run in order and
    // the first failing one is returned.
    return {};
}

QVariant AppointmentWriter::savePrescription(TdtmPrincipal &module, RecordSet &prescriptions)
{
    Transaction tx(module);
    // The prescription's own Id_Atendimento is held, so it cannot be posted to an appointment
    // deleted meanwhile.
    holdAppointment(tx, prescriptions.value("Id_Atendimento"));
    const QVariant key = prescriptions.post(tx);
    tx.commit();
    return key;
}

void AppointmentWriter::removeProfessional(TdtmPrincipal &module, const QVariant &appointment,
                                           const QVariant &professional)
{
    // Deletes every row of this professional on this appointment; run does not check how many rows
    // went, so none matching raises nothing here.
    removeWhere(module, "DELETE FROM atendimento_profissional WHERE Id_Profissional = :professional "
                        "AND Id_Atendimento = :appointment",
                {{":professional", professional}, {":appointment", appointment}});
}

void AppointmentWriter::removeProcedure(TdtmPrincipal &module, const QVariant &appointment,
                                        const QVariant &procedureType)
{
    removeWhere(module, "DELETE FROM procedimento WHERE Id_Atendimento = :appointment "
                        "AND Id_Tipo_Procedimento = :type",
                {{":appointment", appointment}, {":type", procedureType}});
}

void AppointmentWriter::removeMedicine(TdtmPrincipal &module, const QVariant &medicineSpent)
{
    // Medicine rows are removed by the spent row's own key, not by appointment and medicine.
    removeWhere(module, "DELETE FROM medicamento_Gasto WHERE Id_Medicamento_Gasto = :key", {{":key", medicineSpent}});
}
