// Times the appointment window on a generated city with its appointments:
// "Atualizar" on a day of the agenda, the owner look-up's search by the start
// of a name, and one unit's "Resumo atend."; each against the engine running
// the same statements by itself, printing the ratios.
//
//   bench_appointments [OWNERS] [--postgres HOST PORT USER DATABASE]
//
// A city without appointments (generated before they were) gets them first.
#include "BenchCity.h"

#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "scheduling/AppointmentDaySummary.h"
#include "scheduling/AppointmentItemsTab.h"
#include "scheduling/AppointmentPrescriptionsTab.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "widgets/Messages.h"
#include "widgets/OwnerLookup.h"
#include "widgets/PagedListModel.h"

#include <QApplication>

namespace {

using BenchCity::medianMs;
using Bound = QList<std::pair<QString, QVariant>>;

// One day's range: midnight of the day up to, but not including, the next midnight.
Bound dayBound(const QDate &day)
{
    return {{":from", Dialect::wallClock(day, QTime(0, 0))}, {":to", Dialect::wallClock(day.addDays(1), QTime(0, 0))}};
}

void benchRefresh(TdtmPrincipal &module, const QDate &day)
{
    TfrmAgendaNovoAtendimento window(module);
    window.show();
    window.showAppointments(day, {});
    // Default five runs of the window's refresh.
    const double program = medianMs([&] { window.refresh(); });

    // What the refresh reads: the choices, the day's list, and the first
    // appointment's owner, animals, flag and items.
    RecordSet &listed = window.appointments();
    // The owner look-up's paged list, whose opening statements and bound values are part of what
    // the refresh reads.
    const PagedListModel &owners = window.ownerList()->owners();
    QStringList statements = {
        "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho "
        "WHERE upper(coalesce(Ind_Status, '')) <> 'INATIVO' ORDER BY Nome",
        "SELECT Id_Atendimento_Status, Nome FROM Atendimento_Status ORDER BY Nome",
        "SELECT Id_Tipo_Procedimento, Nome FROM tipo_procedimento ORDER BY Nome",
        "SELECT Id_Tipo_Procedimento, Nome FROM tipo_procedimento",
        "SELECT a.Id_Medicamento, a.Nome, b.Nome FROM medicamento a "
        "LEFT JOIN Unidade_Medida b ON a.Id_Unidade_Medida = b.Id_Unidade_Medida ORDER BY a.Nome",
        listed.sql()};
    statements += owners.openingStatements();
    statements += {"SELECT Id_Animal, Nome FROM animal WHERE Id_Proprietario = :owner ORDER BY Nome",
                   "SELECT Esterilizado FROM animal WHERE Id_Animal = :animal",
                   window.professionals().rows().sql(), window.procedures().rows().sql(),
                   window.medicines().rows().sql(), window.prescriptions().rows().sql()};
    // The day range, plus the owner list's bound values, plus the animal and appointment ids read
    // from the current row of the listed appointments.
    Bound bound = dayBound(day) + owners.query().bound;
    bound += {{":animal", listed.value("Id_Animal")}, {":appointment", listed.value("Id_Atendimento")}};
    const double engine = medianMs([&] { BenchCity::readAlone(module.orva(), statements, bound); });
    BenchCity::printRatio(QStringLiteral("\"Atualizar\" de um dia (%1 atendimentos)").arg(listed.rowCount()), program,
                          engine);
}

// An empty text lists the whole registry, as the look-up first opens.
void benchOwnerSearch(TdtmPrincipal &module, const QString &typed)
{
    // The look-up works on the connection alone, without a window.
    OwnerLookup lookup(module.orva());
    const double program = medianMs([&] { lookup.findByPrefix(typed); });
    const PagedListModel &owners = lookup.owners();
    const double engine = medianMs(
        [&] { BenchCity::readAlone(module.orva(), owners.openingStatements(), owners.query().bound); });
    // The label tells an empty text apart from a typed prefix.
    const QString what = typed.isEmpty() ? QStringLiteral("proprietários sem filtro") : "proprietário por início \"" + typed + '"';
    BenchCity::printRatio(QStringLiteral("%1 (%2)").arg(what).arg(owners.totalCount()), program, engine);
}

void benchDaySummary(TdtmPrincipal &module, const QDate &day, int unit)
{
    // The summary asks this function for its unit and day. The function captures both by
    // reference, so it is valid only while benchDaySummary runs.
    AppointmentDaySummary summary(module, [&] { return std::pair(QVariant(unit), day); });
    summary.show();
    const double program = medianMs([&] { summary.refresh(); });
    // The engine side reads the unit's procedures on that day and the summary's own statement.
    const QStringList statements = {
        "SELECT p.Id_Atendimento, t.Nome FROM procedimento p "
        "JOIN atendimento a ON a.Id_Atendimento = p.Id_Atendimento "
        "LEFT JOIN tipo_procedimento t ON t.Id_Tipo_Procedimento = p.Id_Tipo_Procedimento "
        "WHERE a.Id_Unidade_Agendada = :unit AND a.Data_Hora_Atendimento >= :from "
        "AND a.Data_Hora_Atendimento < :to ORDER BY p.Id_Procedimento",
        summary.rows().sql()};
    // The day range plus the unit.
    const Bound bound = dayBound(day) + Bound{{":unit", unit}};
    const double engine = medianMs([&] { BenchCity::readAlone(module.orva(), statements, bound); });
    BenchCity::printRatio(QStringLiteral("\"Resumo atend.\" da unidade %1 (%2)").arg(unit).arg(summary.rows().rowCount()),
                          program, engine);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchCity::City city = BenchCity::fromArguments(app.arguments(), 1000000);
    if (!city.module)
        return 1;
    const qint64 owners = city.owners;
    const ConnectionSettings &settings = city.settings;
    TdtmPrincipal &module = *city.module;
    // Three appointments per owner, added only when the table holds fewer.
    BenchCity::ensureAppointments(module, owners * 3);
    Messages::Recorder quiet;

    const qint64 appointments = Statement(module.orva(), "SELECT count(*) FROM atendimento").scalar().toLongLong();
    std::printf("Cidade de %lld proprietários e %lld atendimentos (%s)\n", static_cast<long long>(owners),
                static_cast<long long>(appointments), qPrintable(ConnectionSettings::engineName(settings.engine)));
    // The same kind of day as the agenda benchmark: a weekday about a month back.
    const QDate day = BenchCity::busyWeekday(module);
    benchRefresh(module, day);
    benchOwnerSearch(module, QString());
    benchOwnerSearch(module, "MARIA S");
    benchOwnerSearch(module, "JOSÉ");
    // The name of the first owner at or past owners / 2, cut to 16 characters and trimmed. The
    // prefix is therefore the start of a real name.
    Statement middle(module.orva(), "SELECT Nome FROM proprietario WHERE Id_Proprietario >= :half ORDER BY "
                                    "Id_Proprietario LIMIT 1");
    benchOwnerSearch(module, middle.bind(":half", owners / 2).scalar().toString().left(16).trimmed());
    // Unit 2, as in the agenda benchmark's single-unit runs.
    benchDaySummary(module, day, 2);
    return 0;
}
