#include "scheduling/AppointmentNotification.h"

#include "app/SiteSettings.h"
#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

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

const QString guidanceSql = QStringLiteral(
    "select Texto_padrao_orientacao from Orientacao_Padrao_Atend order by Id_Orientacao_Padrao_Atend limit 1");

MailRelay relayOf(const SiteSettings &site)
{
    MailRelay relay;
    relay.host = site.mailRelay;
    relay.port = site.mailPort;
    relay.identity = site.mailIdentity;
    relay.password = site.mailPassword;
    return relay;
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
    details.hasProcedure = !q.value(4).isNull();
    details.procedureName = q.value(3).toString();
    details.speciesName = q.value(5).toString();
    details.placeDescription = q.value(6).toString();
    details.appointmentAt = q.dateTime(7);
    q.finish();

    details.guidance = Statement(module.orva(), guidanceSql).scalar().toString().left(guidanceLength);
    return details;
}

NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey)
{
    return send(module, appointmentKey, SiteSettings::current());
}

NoticeResult send(TdtmPrincipal &module, const QVariant &appointmentKey, const SiteSettings &site)
{
    if (site.mailRelay.isEmpty())
        return {};
    std::optional<AppointmentNoticeDetails> details;
    try {
        details = readDetails(module, appointmentKey);
    } catch (const DbError &e) {
        return {NoticeResult::Outcome::Failed, e.message()};
    }
    if (!details)
        return {};
    const MailMessage message =
        AppointmentNotice::compose(*details, site.notificationMailbox, site.notificationPicture);
    const MailResult result = SmtpMail::send(relayOf(site), message);
    if (result.sent())
        return {NoticeResult::Outcome::Sent, {}};
    return {NoticeResult::Outcome::Failed, result.failureText()};
}

}
