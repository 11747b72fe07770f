/*
 * Plans and writes the demo appointment book. planAgenda builds map slots for the 31 days around
 * today, books sterilisations into those slots and then a few afternoon consultations, and drives
 * every random choice with one dice seeded with 777. It then sorts the appointments by time and
 * numbers them. It also marks an animal as sterilised in the caller's registry when its booking
 * comes out done. writeAgenda must come after planAgenda, because it writes the slots, the drafts,
 * the appointments with their professionals, procedures, medicines and prescriptions, and the
 * allowances, all using the ids that planAgenda assigned.
 */
#include "schema/DemoModel.h"

#include "data/BulkInsert.h"
#include "schema/DemoDice.h"
#include "schema/DemoTown.h"

#include <algorithm>

namespace {

using namespace Demo;

// These species ids match the breed catalogue: 1 is dogs and 2 is cats.
constexpr int dog = 1;
constexpr int cat = 2;
constexpr int largeSize = 3;
constexpr int sterilisation = 12;   // tipo_Procedimento
// These are procedure types too, stored next to sterilisation in an appointment's procedures.
constexpr int consultation = 1;
constexpr int vaccination = 2;
// Atendimento_status
constexpr int booked = 1, confirmed = 2, done = 3, missed = 4, unfit = 6, cancelled = 7;

// Usage counters keep their defaults, and the id is set later by slotsAround. An area of 0 means
// the slot serves any area.
Slot slot(int unit, int species, const QDateTime &at, int general, int largeFemale, int area = 0)
{
    Slot s;
    s.unit = unit;
    s.species = species;
    s.at = at;
    s.general = general;
    s.largeFemale = largeFemale;
    s.area = area;
    return s;
}

// Clinics 1 to 3 offer dogs in the morning (general and large females on
// separate slots) and cats in the afternoon on weekdays; the mobile unit 4
// goes to two coverage areas of one sanitary district each Saturday.
QList<Slot> slotsAround(const QDate &today)
{
    // The range is inclusive at both ends, giving 31 days from 15 days back to 15 days ahead.
    QList<Slot> mapSlots;
    for (QDate day = today.addDays(-15); day <= today.addDays(15); day = day.addDays(1)) {
        // Qt numbers Monday as 1, so days 1 to 5 are weekdays. Each clinic gets 4 general dog
        // places and 2 large-female dog places at 08:00, and 6 cat places at 13:00. Sundays get no
        // slots.
        if (day.dayOfWeek() <= 5) {
            for (int unit = 1; unit <= 3; ++unit) {
                mapSlots << slot(unit, dog, QDateTime(day, QTime(8, 0)), 4, 0)
                      << slot(unit, dog, QDateTime(day, QTime(8, 0)), 0, 2)
                      << slot(unit, cat, QDateTime(day, QTime(13, 0)), 6, 0);
            }
        } else if (day.dayOfWeek() == 6) {
            // The district cycles from 1 to 5 with the week number. Week 12, for example, gives 12
            // % 5 + 1 = 3, so the Saturday serves areas 31 and 32 with 8 places each.
            const int district = day.weekNumber() % 5 + 1;
            for (int area = district * 10 + 1; area <= district * 10 + 2; ++area)
                mapSlots << slot(4, dog, QDateTime(day, QTime(8, 0)), 8, 0, area);
        }
    }
    // Ids are given only after every slot is built, so they run 1, 2, 3 in list order.
    for (int i = 0; i < mapSlots.size(); ++i)
        mapSlots[i].id = i + 1;
    return mapSlots;
}

int currentArea(const Animal &a)
{
    // Uses the animal's latest address and the area of that street's first neighbourhood. The
    // animal must have at least one address.
    const DemoTown::Street &s = a.addresses.last().streetRow();
    return DemoTown::town().neighbourhood(s.neighbourhoods.first()).area;
}

// The slot kinds an animal may take: large females have their own vacancies,
// and the mobile unit serves only the residents of its areas.
bool fits(const Slot &s, const Animal &a)
{
    // A slot with area 0 passes the area test for any animal.
    if (s.species != a.species || (s.area && s.area != currentArea(a)))
        return false;
    const bool largeFemale = a.species == dog && a.sex == "F" && a.size == largeSize;
    // A large female dog fits a slot with largeFemale 2 and usedLargeFemale 1, but never a general
    // dog slot, where 0 > 0 fails. Any other dog fails on the large-female slot for the same
    // reason.
    return largeFemale ? s.largeFemale > s.usedLargeFemale : s.general > s.usedGeneral;
}

int statusOn(DemoDice &dice, const QDate &day, const QDate &today)
{
    // From today on a day is only booked or confirmed. Past days are done for rolls under 70,
    // missed from 70 to 84, cancelled from 85 to 94, and unfit from 95.
    const int roll = dice.below(100);
    if (day >= today)
        return roll < 60 ? booked : confirmed;
    return roll < 70 ? done : roll < 85 ? missed : roll < 95 ? cancelled : unfit;
}

Appointment appointmentFor(DemoDice &dice, const Animal &a, const Registry &r, int unit, const QDateTime &at,
                           const QDate &today)
{
    Appointment ap;
    ap.animal = a.id;
    ap.owner = a.owner;
    ap.bookingUnit = r.owner(a.owner).unit;
    ap.unit = unit;
    ap.at = at;
    ap.status = statusOn(dice, at.date(), today);
    ap.insertedBy = dice.chance(70) ? 2 : 1;
    const int daysBefore = dice.between(3, 20);
    // The booking is entered 3 to 20 days before the appointment. If that date is today or later
    // it is moved to yesterday at 16:00. For example, an appointment at today + 10 with 5 days
    // before would land on today + 5, so it is clamped.
    ap.inserted = QDateTime(at.date().addDays(-daysBefore), QTime(9, dice.below(60)));
    if (ap.inserted.date() >= today)
        ap.inserted = QDateTime(today.addDays(-1), QTime(16, 0));
    ap.professional = dice.pick(professionalsOf(unit));
    return ap;
}

// Three in four animals not yet sterilised are booked on a slot they fit.
void bookSterilisations(DemoDice &dice, Registry &r, QList<Slot> &mapSlots, QList<Appointment> &appointments,
                        const QDate &today)
{
    for (Animal &a : r.animals) {
        // Skips animals that are already sterilised, deceased or younger than 150 days, and a
        // further share when chance(75) fails.
        if (a.sterilised || a.deceased || a.birth.daysTo(today) < 150 || !dice.chance(75))
            continue;
        QList<int> open;
        for (int i = 0; i < mapSlots.size(); ++i) {
            if (fits(mapSlots[i], a))
                open << i;
        }
        if (open.isEmpty())
            continue;
        // The slot is taken by reference, so the counter raised below changes the slot stored in
        // mapSlots.
        Slot &s = mapSlots[dice.pick(open)];
        // The counter follows the kind of slot: a slot with large-female places counts in
        // usedLargeFemale.
        int &used = s.largeFemale ? s.usedLargeFemale : s.usedGeneral;
        // Each place already used pushes the time by 20 minutes, so on an 08:00 slot with 2 places
        // used the next booking is at 08:40.
        Appointment ap = appointmentFor(dice, a, r, s.unit, s.at.addSecs(20 * 60 * used), today);
        ap.procedures = {sterilisation};
        if (dice.chance(30))
            ap.procedures << consultation;
        // A cancelled booking takes no place, so the next one on that slot gets the same time.
        if (ap.status != cancelled)
            ++used;
        if (ap.status == done)
            a.sterilised = true;
        appointments << ap;
    }
}

// Consultations and vaccinations at the zoonosis centre in the afternoons.
void bookConsultations(DemoDice &dice, const Registry &r, QList<Appointment> &appointments, const QDate &today)
{
    // There are twelve draws. Deceased animals are skipped, so fewer than twelve consultations can
    // result.
    for (int i = 0; i < 12; ++i) {
        const Animal &a = dice.pick(r.animals);
        if (a.deceased)
            continue;
        QDate day = today.addDays(dice.between(-15, 15));
        // A weekend day is pushed forward to the next Monday.
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        // The appointment is at 14:00 plus below(6) half hours, which gives times from 14:00 to
        // 16:30.
        Appointment ap = appointmentFor(dice, a, r, 1, QDateTime(day, QTime(14, 0).addSecs(1800 * dice.below(6))),
                                        today);
        ap.procedures = {dice.chance(50) ? consultation : vaccination};
        appointments << ap;
    }
}

void writeSlots(Transaction &tx, const Agenda &agenda, const QDateTime &now)
{
    const QStringList columns = {"Id_unidade_trabalho", "Id_tipo_procedimento", "Data_hora_disponibilidade",
                                 "Qt_vaga_disponivel_geral", "Qt_vaga_disp_f_grande_porte", "Qt_vaga_usada_geral",
                                 "Qt_vaga_usada_f_grande_porte", "Inserido_por", "Inserido_em", "Id_Especie",
                                 "COD_AREA_ABRN"};
    BulkInsert map(tx, "Mapa_disponibilidade_agenda", QStringList{"Id_Mapa_disponibilidade_agenda"} + columns);
    for (const Slot &s : agenda.mapSlots) {
        // The insertion time is 20 days before the slot but never later than now. Area 0 is stored
        // as null.
        map.add({s.id, s.unit, sterilisation, s.at, s.general, s.largeFemale, s.usedGeneral, s.usedLargeFemale, 1,
                 qMin(s.at.addDays(-20), now), s.species, s.area ? QVariant(s.area) : QVariant()});
    }

    // Drafts of the week after the published month; the last one was already published.
    BulkInsert drafts(tx, "Mapa_rascunho", QStringList{"Id_Mapa_rascunho"} + columns
                                               + QStringList{"Status_Registro", "Id_mapa_disponibilidade_agenda"});
    // Drafts start 16 days ahead, one day past the last map slot, and skip weekends. All four are
    // at unit 2, with dogs on odd ids and cats on even ids.
    QDate day = now.date().addDays(16);
    for (int id = 1; id <= 4; ++id, day = day.addDays(1)) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        drafts.add({id, 2, sterilisation, QDateTime(day, QTime(8, 0)), 5, 0, 0, 0, 1, now, id % 2 ? dog : cat,
                    QVariant(), "ATIVO", QVariant()});
    }
    // The fifth draft copies the last map slot, is marked INATIVO and points at that slot's id.
    // This needs at least one map slot.
    const Slot &published = agenda.mapSlots.last();
    drafts.add({5, published.unit, sterilisation, published.at, published.general, published.largeFemale, 0, 0, 1,
                qMin(published.at.addDays(-21), now), published.species, QVariant(), "INATIVO", published.id});
}

void writeAppointments(Transaction &tx, const Agenda &agenda)
{
    BulkInsert rows(tx, "atendimento", {"Id_Atendimento", "Id_Proprietario", "Id_Animal", "Id_Unidade_Trabalho",
                                        "Id_Unidade_Agendada", "Data_Hora_Atendimento", "Id_Atendimento_Status",
                                        "Inserido_Por", "Inserido_Em", "Ind_Autoriza_Cirurgia"});
    BulkInsert professionals(tx, "atendimento_profissional", {"Id_Atendimento", "Id_Profissional", "Inserido_Por",
                                                              "Inserido_Em"});
    BulkInsert procedures(tx, "procedimento", {"Id_Procedimento", "Id_Tipo_Procedimento", "Id_Atendimento",
                                               "Inserido_Por", "Inserido_Em"});
    BulkInsert medicines(tx, "medicamento_Gasto", {"Id_Medicamento_Gasto", "Id_Medicamento", "Id_Atendimento",
                                                   "Quantidade", "Inserido_Por", "Inserido_Em"});
    BulkInsert prescriptions(tx, "receituario", {"Id_Receituario", "Id_Atendimento", "Descricao", "Inserido_Por",
                                                 "Inserido_Em"});
    // Anaesthesia of every sterilisation: acepromazine, ketamine, meloxicam (ml).
    const std::pair<int, double> anaesthesia[] = {{1, 0.3}, {2, 1.5}, {5, 0.5}};
    const QString prescription = QString::fromUtf8(
        "USO ORAL\n\nMELOXICAM 0,2%: 1 ML UMA VEZ AO DIA POR 3 DIAS.\n"
        "LIMPAR A FERIDA COM SORO FISIOLÓGICO DUAS VEZES AO DIA.\nRETORNO EM 10 DIAS PARA RETIRADA DOS PONTOS.");
    // Each appointment gets one row, one professional link and one procedure row per type.
    // Procedure ids come from the running count, so they are numbered across all appointments.
    for (const Appointment &ap : agenda.appointments) {
        rows.add({ap.id, ap.owner, ap.animal, ap.bookingUnit, ap.unit, ap.at, ap.status, ap.insertedBy, ap.inserted,
                  "SIM"});
        professionals.add({ap.id, ap.professional, ap.insertedBy, ap.inserted});
        for (int type : ap.procedures)
            procedures.add({procedures.count() + 1, type, ap.id, ap.insertedBy, ap.inserted});
        // Only sterilisations that were done get anaesthesia medicines and a prescription.
        if (ap.status != done || !ap.procedures.contains(sterilisation))
            continue;
        for (const auto &[medicine, quantity] : anaesthesia)
            medicines.add({medicines.count() + 1, medicine, ap.id, quantity, 1, ap.at});
        // The prescription is dated one hour after the appointment.
        prescriptions.add({prescriptions.count() + 1, ap.id, prescription, 1, ap.at.addSecs(3600)});
    }
    rows.finish();
    procedures.finish();
}

// Extra bookings granted to the two societies; one grant withdrawn.
void writeAllowancesAndPrivateCare(Transaction &tx, const Agenda &agenda, const QDateTime &now)
{
    BulkInsert allowances(tx, "Agendamento_especial", {"Id_Agendamento_Especial", "Id_Proprietario",
                                                       "Qt_Agendamento_Reservado", "Ind_Registro_Excluido",
                                                       "Inserido_Por", "Inserido_Em", "Excluido_Por", "Excluido_Em"});
    allowances.add({1, protectionSociety, 5, "FALSE", 1, now.addDays(-60), QVariant(), QVariant()});
    allowances.add({2, protectionSociety, 2, "TRUE", 1, now.addDays(-45), 1, now.addDays(-40)});
    allowances.add({3, shelter, 3, "FALSE", 1, now.addDays(-10), QVariant(), QVariant()});

    BulkInsert privateCare(tx, "atendimento_particular", {"Id_Atendimento_Particular", "Id_Animal",
                                                          "Id_Tipo_Procedimento", "dt_Atendimento", "Inserido_Por",
                                                          "Inserido_Em"});
    for (int i = 0; i < 3; ++i) {
        // Reads appointments 0, 7 and 14, so the agenda needs at least 15. The private visits fall
        // 30, 41 and 52 days back, and the middle one is a consultation.
        const Appointment &ap = agenda.appointments.at(i * 7);
        const QDate day = now.date().addDays(-30 - 11 * i);
        privateCare.add({i + 1, ap.animal, i == 1 ? consultation : vaccination, day, 2, QDateTime(day, QTime(17, 0))});
    }
}

} // namespace

Agenda Demo::planAgenda(Registry &registry, const QDate &today)
{
    // One seed feeds every draw below. Sterilisations take their draws before consultations, so
    // changing either one shifts the values the other receives.
    DemoDice dice(777);
    Agenda agenda;
    agenda.mapSlots = slotsAround(today);
    bookSterilisations(dice, registry, agenda.mapSlots, agenda.appointments, today);
    bookConsultations(dice, registry, agenda.appointments, today);
    // A stable sort keeps the booking order for equal times. Ids then follow time order, so id 1
    // is the earliest appointment.
    std::stable_sort(agenda.appointments.begin(), agenda.appointments.end(),
                     [](const Appointment &a, const Appointment &b) { return a.at < b.at; });
    for (int i = 0; i < agenda.appointments.size(); ++i)
        agenda.appointments[i].id = i + 1;
    return agenda;
}

void Demo::writeAgenda(Transaction &tx, const Agenda &agenda, const QDateTime &now)
{
    writeSlots(tx, agenda, now);
    writeAppointments(tx, agenda);
    writeAllowancesAndPrivateCare(tx, agenda, now);
}
