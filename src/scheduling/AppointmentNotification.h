#pragma once

#include "scheduling/AppointmentNotice.h"

#include <QVariant>
#include <optional>

class TdtmPrincipal;
struct SiteSettings;

// What became of a new appointment's notice. The appointment window shows
// its own success message first, then `error`, when there is one, with the
// error icon; the appointment stays saved either way.
struct NoticeResult {
    enum class Outcome {
        NotSent,  // no relay configured, or the appointment is gone
        Sent,
        Failed,
    };

    Outcome outcome = Outcome::NotSent;
    QString error;
};

// The notice of a new appointment, sent after its transaction is committed:
// the appointment's details, read by its key, through the site's relay to its
// notification mailbox, with the site's picture.
namespace AppointmentNotification {

NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey);
NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site);

// The appointment as saved and the standard guidance; none when no
// appointment has the key. Throws DbError.
std::optional<AppointmentNoticeDetails> readDetails(TdtmPrincipal &module, const QVariant &appointmentKey);

}
