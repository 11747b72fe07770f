#pragma once

#include "data/RowValues.h"
#include "reports/PageModel.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;
class ReportPreview;
class TdtmPrincipal;

// The registration and castration consent form of one saved appointment
// ("Rel:0053"): the owner, the animal, the health questions, the procedures
// to be done, the consent and the owner's signature.
namespace SurgeryAuthorisationForm {

// A procedure of the appointment as the declaration names it.
struct Procedure {
    QString name;
    QString description;
};

// One line of the owner and animal block: a caption, or none, and its text.
struct DataLine {
    QString caption;
    QString text;

    bool operator==(const DataLine &) const = default;
};

// The appointment with its owner, the owner's address and its animal, as
// read for the form: dates already read through the dialect; every column
// missing or null where the appointment lacks that record. An empty row when
// the appointment is not found (or its owner is no longer active). Throws DbError.
RowValues appointment(TdtmPrincipal &module, const QVariant &appointmentKey);
// The appointment's procedures, in the order they were added. Throws DbError.
QList<Procedure> procedures(TdtmPrincipal &module, const QVariant &appointmentKey);

// The lines of the owner and animal block, in print order.
QList<DataLine> dataLines(const RowValues &appointment);
// The owner's telephones longer than 10 characters: "Tel.:" and the list.
QString telephoneLine(const QString &home, const QString &mobile, const QString &message);
// Species, sex, size, coat and marks, each "(Não especificado)" when missing.
QString descriptionLine(const RowValues &appointment);
// What the owner authorises to be done.
QString declaration(const QVariant &appointmentKey, const QList<Procedure> &procedures);

// The form laid out, printed at the server's time; an empty model (no
// pages) when the appointment is not found. Throws DbError.
PageModel form(TdtmPrincipal &module, const QVariant &appointmentKey);
// Shows the form in a preview of its own and returns it; nullptr after
// telling the user why when there is nothing to print.
ReportPreview *preview(TdtmPrincipal &module, const QVariant &appointmentKey, QWidget *parent = nullptr);

}
