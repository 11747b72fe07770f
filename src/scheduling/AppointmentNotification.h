#pragma once

#include "scheduling/AppointmentNotice.h"

#include <QVariant>
#include <functional>
#include <optional>

class TdtmPrincipal;
struct SiteSettings;

// What became of a new appointment's notice. The appointment window shows
// its success message when the notice went or none was due, else `error`
// with the error icon; the appointment stays saved either way.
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

// The same without waiting for the relay: the appointment is read here, the
// relay is spoken to on a thread of its own, and `done` runs on the
// application's thread when the outcome is known (at once when nothing is
// sent), whether or not the window that asked is still open.
using NoticeDone = std::function<void(const NoticeResult &)>;
void sendInBackground(TdtmPrincipal &module, const QVariant &appointmentKey, NoticeDone done);
void sendInBackground(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site,
                      NoticeDone done);

// How long a notice waits for the relay: to connect, and for the whole
// conversation. The program keeps MailRelay's limits; tests shorten them.
void setRelayLimits(int connectMs, int exchangeMs);

// The appointment as saved and the standard guidance; none when no
// appointment has the key. Throws DbError.
std::optional<AppointmentNoticeDetails> readDetails(TdtmPrincipal &module, const QVariant &appointmentKey);

}
