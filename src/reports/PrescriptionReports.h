#pragma once

#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"

#include <QDateTime>
#include <QVariant>

class TdtmPrincipal;

// What a prescription prints, as the appointment window shows it at the
// moment of printing.
struct PrescriptionPrint {
    QVariant appointment;
    QDateTime appointmentAt;
    QVariant scheduledUnit;
    QVariant owner;
    QString ownerName;
    QVariant animal;
    QString animalName;
    QString text;
};

// The printouts of the prescriptions: the prescription itself and the
// standard text.
namespace PrescriptionReports {

// The prescription's text runs on over as many pages as it needs. Reads the
// server time and the scheduled unit's name; throws DbError.
PageModel prescription(TdtmPrincipal &module, const PrescriptionPrint &values);
ReportDefinition standardText();

}
