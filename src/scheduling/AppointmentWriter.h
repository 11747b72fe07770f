#pragma once

#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

class RecordSet;
class TdtmPrincipal;

// What "Gravar" has in hand for an appointment, as the window shows it.
struct AppointmentEntry {
    QString hour;               // "hh:mm" as typed
    QString surgeryAuthorised;  // "SIM", "NAO" or empty
    QVariant status;
    QVariant owner;
    QVariant animal;
    QVariant unit;              // where the care takes place
};

// The rules by which appointments and what was done in them are written:
// the checks before a save, the save with the animal's sterilised flag, the
// deletion with everything recorded for the appointment, and its
// professionals, procedures and medicines, each added under the lock that
// its repetition check depends on.
namespace AppointmentWriter {

enum class Field { Hour, SurgeryAuthorisation, Status, Owner, Animal, Unit };

struct Refusal {
    Field field;
    QString message;
};

// The hour typed as two-digit hours below 24 and two-digit minutes below 60.
std::optional<QTime> readHour(const QString &typed);
// The first check the entry fails, in the order the user is told; none when
// it may be saved.
std::optional<Refusal> check(const AppointmentEntry &entry);

// A new appointment's refusal for an owner who is no longer active.
extern const QString inactiveOwnerMessage;

// Writes the appointment that `appointments` is inserting or editing and,
// unless `sterilised` is empty, the animal's sterilised flag, in one
// transaction. A change is written only over the row as it was loaded; a new
// appointment only for an active owner (RefusedError).
// Returns the appointment's key. Throws DbError; nothing is then written.
QVariant save(TdtmPrincipal &module, RecordSet &appointments, const QString &sterilised);

// Deletes the appointment with its professionals, procedures, medicines and
// prescriptions, in one transaction. Throws DbError.
void remove(TdtmPrincipal &module, const QVariant &appointment);

// "&Incluir" of the professionals, procedures and medicines: refused with the
// system's text (RefusedError) when the appointment already has it, and as a
// concurrent change when the appointment is gone. Throw DbError.
void addProfessional(TdtmPrincipal &module, const QVariant &appointment, const QVariant &professional);
void addProcedure(TdtmPrincipal &module, const QVariant &appointment, const QVariant &procedureType);
void addMedicine(TdtmPrincipal &module, const QVariant &appointment, const QVariant &medicine, double quantity);

// Why a medicine cannot be added as chosen and typed; empty when it can.
QString medicineRefusal(const QVariant &medicine, const QString &typedQuantity);
// The typed quantity, when it is a number the column keeps.
std::optional<double> readQuantity(const QString &typed);

// Writes the prescription that `prescriptions` is inserting or editing while
// its appointment is held: a concurrent change when the appointment is gone.
// Returns the prescription's key. Throws DbError.
QVariant savePrescription(TdtmPrincipal &module, RecordSet &prescriptions);

void removeProfessional(TdtmPrincipal &module, const QVariant &appointment, const QVariant &professional);
void removeProcedure(TdtmPrincipal &module, const QVariant &appointment, const QVariant &procedureType);
void removeMedicine(TdtmPrincipal &module, const QVariant &medicineSpent);

}
