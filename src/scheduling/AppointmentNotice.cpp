/*
 * Builds the mail text of an appointment notice from details already read. The sender name depends
 * on the status, and the body is a fixed run of labelled lines. compose puts them together, with
 * the given mailbox as both sender and recipient and the picture as attachment. Nothing here reads
 * the database or sends mail.
 */
#include "scheduling/AppointmentNotice.h"

#include "widgets/RecordSetModel.h"

#include <QRegularExpression>

namespace AppointmentNotice {

QString senderName(const QString &statusName)
{
    // Only a status that is exactly AGENDADO after trimming gets the first wording; any other
    // status, an empty one included, gets the wording of a change.
    return statusName.trimmed() == QLatin1String("AGENDADO")
               ? QStringLiteral("Procedimento cirurgico agendado para seu animal.")
               : QStringLiteral("Alteração no procedimento cirurgico agendado para seu animal.");
}

QString joinGuidanceLines(const QString &guidance)
{
    // The optional line break after each marker is consumed with it, so "a<br>\r\nb" becomes "a -
    // b".
    static const QRegularExpression marker(QStringLiteral("<br>(\\r\\n|\\r|\\n)?"));
    return QString(guidance).replace(marker, QStringLiteral(" - "));
}

QString dateTimeText(const QDateTime &at)
{
    return RecordSetModel::display(at);
}

QStringList bodyLines(const AppointmentNoticeDetails &details)
{
    const QString procedure = details.hasProcedure ? details.procedureName : QStringLiteral("A definir.");
    return {
        QStringLiteral("==> Óla ") + details.ownerName,
        QStringLiteral("Um procedimento foi agendado para seu animal, veja os dados abaixo e a instrução que deve "
                       "ser seguida."),
        QStringLiteral("Nome do animal: ") + details.animalName,
        QStringLiteral("Status do atendimento: ") + details.statusName,
        QStringLiteral("Procedimento: ") + procedure,
        QStringLiteral("Espécie do animal: ") + details.speciesName,
        QStringLiteral("Data/hora : ") + dateTimeText(details.appointmentAt),
        QStringLiteral("Local: ") + details.placeDescription,
        QString(),
        joinGuidanceLines(details.guidance),
    };
}

MailMessage compose(const AppointmentNoticeDetails &details, const QString &mailbox, const QString &picture)
{
    MailMessage message;
    message.senderName = senderName(details.statusName);
    message.senderAddress = mailbox;
    message.recipient = mailbox;
    message.subject = subject;
    // The lines are joined with a bare newline, and the empty line puts a blank line before the
    // guidance.
    message.body = bodyLines(details).join('\n');
    message.attachment = picture;
    return message;
}

}
