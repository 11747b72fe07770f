#pragma once

#include "scheduling/SmtpMail.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the notice of a new appointment tells: the appointment as saved, with
// the names it points to, and the service's standard guidance. A name that
// cannot be found is empty.
struct AppointmentNoticeDetails {
    QString ownerName;
    QString animalName;
    QString statusName;
    bool hasProcedure = false;
    QString procedureName;  // of the first procedure recorded
    QString speciesName;
    QString placeDescription;
    QDateTime appointmentAt;
    QString guidance;
};

// The notice's wording: sender name, subject and body lines. It goes from the
// notification mailbox to that same mailbox, with the site's picture.
namespace AppointmentNotice {

inline const QString subject =
    QStringLiteral("Rovozo di Vuruzaro vo Zizozuze - VIZ / Prefeitura Municipal de Marandiba");

QString senderName(const QString &statusName);
// "<br>" marks a line break in the guidance: each becomes " - ", and the line
// break that follows it, if any, goes with it.
QString joinGuidanceLines(const QString &guidance);
// Day, month, year and time to the second; the date alone at midnight.
QString dateTimeText(const QDateTime &at);
QStringList bodyLines(const AppointmentNoticeDetails &details);

MailMessage compose(const AppointmentNoticeDetails &details, const QString &mailbox, const QString &picture);

}
