/*
 * Sends the notice of a saved appointment. prepare settles the outcome at once when no relay host
 * is set, the read fails or the appointment is missing; otherwise it yields a relay and a composed
 * message. send speaks to the relay on the calling thread. sendInBackground reads on the calling
 * thread and leaves only the relay conversation to a pool thread, reporting through a
 * continuation. The relay time limits live in two atomics that setRelayLimits changes and relayOf
 * copies into each relay.
 */
#include "scheduling/AppointmentNotification.h"

#include "app/SiteSettings.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// The guidance is read as at most this many characters.
constexpr qsizetype guidanceLength = 4000;

// Each name the appointment points to may be missing; of its procedures, the
// first recorded is named.
const QString detailsSql = QStringLiteral(
    "select prop.Nome, ani.Nome, st.Nome, tp.Nome, pr.Id_Procedimento, esp.Nome, unid.Descricao, "
    "aten.Data_Hora_Atendimento "
    "from atendimento aten "
    "left join animal ani on ani.Id_Animal = aten.Id_Animal "
    "left join especie esp on esp.Id_Especie = ani.Id_Especie "
    "left join proprietario prop on prop.Id_Proprietario = aten.Id_Proprietario "
    "left join unidade_trabalho unid on unid.Id_Unidade_Trabalho = aten.Id_Unidade_Agendada "
    "left join Atendimento_status st on st.Id_Atendimento_Status = aten.Id_Atendimento_Status "
    "left join procedimento pr on pr.Id_Atendimento = aten.Id_Atendimento "
    "left join tipo_Procedimento tp on tp.Id_Tipo_Procedimento = pr.Id_Tipo_Procedimento "
    "where aten.Id_Atendimento = :key "
    "order by pr.Id_Procedimento "
    "limit 1");

// Only the first standard guidance row by key is used.
const QString guidanceSql = QStringLiteral(
    "select Texto_padrao_orientacao from Orientacao_Padrao_Atend order by Id_Orientacao_Padrao_Atend limit 1");

// Atomic, so the limits may be set and read from different threads without a data race.
std::atomic<int> connectLimitMs = MailRelay::connectLimitMs;
std::atomic<int> exchangeLimitMs = MailRelay::exchangeLimitMs;

MailRelay relayOf(const SiteSettings &site)
{
    MailRelay relay;
    relay.host = site.mailRelay;
    relay.port = site.mailPort;
    relay.identity = site.mailIdentity;
    relay.password = site.mailPassword;
    relay.connectTimeoutMs = connectLimitMs;
    relay.exchangeTimeoutMs = exchangeLimitMs;
    return relay;
}

// The notice ready for the relay, or what became of it when there is nothing
// to send.
struct PreparedNotice {
    std::optional<NoticeResult> settled;
    MailRelay relay;
    MailMessage message;
};

PreparedNotice prepare(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site)
{
    // An empty relay host means notices are not configured, so the result is NotSent without
    // touching the database.
    if (site.mailRelay.isEmpty())
        return {NoticeResult{}, {}, {}};
    std::optional<AppointmentNoticeDetails> details;
    try {
        details = AppointmentNotification::readDetails(module, appointmentKey);
    } catch (const DbError &e) {
        // A database failure becomes a Failed result carrying its message, so a DbError from the
        // read does not reach the callers of send.
        return {NoticeResult{NoticeResult::Outcome::Failed, e.message()}, {}, {}};
    }
    // No appointment has the key, so there is nothing to send and the result is NotSent.
    if (!details)
        return {NoticeResult{}, {}, {}};
    return {std::nullopt, relayOf(site),
            AppointmentNotice::compose(*details, site.notificationMailbox, site.notificationPicture)};
}

NoticeResult resultOf(const MailResult &mail)
{
    if (mail.sent())
        return {NoticeResult::Outcome::Sent, {}};
    return {NoticeResult::Outcome::Failed, mail.failureText()};
}

} // namespace

namespace AppointmentNotification {

std::optional<AppointmentNoticeDetails> readDetails(TdtmPrincipal &module, const QVariant &appointmentKey)
{
    Statement q(module.orva(), detailsSql);
    q.bind(":key", appointmentKey).exec();
    if (!q.next())
        return std::nullopt;
    AppointmentNoticeDetails details;
    details.ownerName = q.value(0).toString();
    details.animalName = q.value(1).toString();
    details.statusName = q.value(2).toString();
    // Presence is judged by the procedure's key in column 4, not its name. Through the left joins,
    // a procedure whose type is missing still counts and then has an empty name.
    details.hasProcedure = !q.value(4).isNull();
    details.procedureName = q.value(3).toString();
    details.speciesName = q.value(5).toString();
    details.placeDescription = q.value(6).toString();
    details.appointmentAt = q.dateTime(7);
    // The first query is finished before the guidance is read on the same connection.
    q.finish();

    // Longer guidance is cut: 4500 characters keep the first 4000.
    details.guidance = Statement(module.orva(), guidanceSql).scalar().toString().left(guidanceLength);
    return details;
}

NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey)
{
    return send(module, appointmentKey, SiteSettings::current());
}

NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site)
{
    const PreparedNotice notice = prepare(module, appointmentKey, site);
    if (notice.settled)
        return *notice.settled;
    return resultOf(SmtpMail::send(notice.relay, notice.message));
}

void sendInBackground(TdtmPrincipal &module, const QVariant &appointmentKey, NoticeDone done)
{
    sendInBackground(module, appointmentKey, SiteSettings::current(), std::move(done));
}

void sendInBackground(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site,
                      NoticeDone done)
{
    PreparedNotice notice = prepare(module, appointmentKey, site);
    if (notice.settled) {
        done(*notice.settled);
        return;
    }
    // The promise is shared, so the pool task and the continuation both keep it alive after this
    // function returns.
    auto promise = std::make_shared<QPromise<MailResult>>();
    promise->start();
    // With the application object as context, the continuation runs on the application's thread,
    // not on the pool thread that fills the promise.
    promise->future().then(QCoreApplication::instance(),
                           [done = std::move(done)](const MailResult &mail) { done(resultOf(mail)); });
    // The relay and message are captured by copy because notice is local to this function.
    QThreadPool::globalInstance()->start([promise, relay = notice.relay, message = notice.message] {
        promise->addResult(SmtpMail::send(relay, message));
        promise->finish();
    });
}

void setRelayLimits(int connectMs, int exchangeMs)
{
    connectLimitMs = connectMs;
    exchangeLimitMs = exchangeMs;
}

}
