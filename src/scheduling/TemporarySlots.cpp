/*
 * Manages the temporary availability map, whose rows wait as ATIVO drafts until they are
 * published. check() validates a form entry and may adjust it, fromEntry() turns the entry into a
 * Slot, and insert(), change() and remove() write drafts, with removal only marking a row INATIVO.
 * transfer() copies every ATIVO draft into the published map and marks the draft INATIVO with its
 * new map key. Each write runs in its own transaction that locks the published map and then the
 * draft table, and it refuses a slot that duplicates a published row or another live draft.
 */
#include "scheduling/TemporarySlots.h"

#include "data/AuditStamps.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QRegularExpression>

QString TemporarySlots::publishedDuplicateMessage()
{
    return QStringLiteral(
        "Já existe um registro com a mesma data, hora, unidade, procedimento e especie cadastrado EM PRODUÇÃO\r"
        "Se for preciso um replanejamento, altere a quantidade de vagas do registro já existente.");
}

QString TemporarySlots::pendingDuplicateMessage()
{
    return AvailabilitySlots::duplicateMessage;
}

namespace {

using TemporarySlots::Slot;
using TemporarySlots::Verdict;
using Field = Verdict::Field;

const QString mapTable = QStringLiteral("Mapa_disponibilidade_agenda");
const QString draftTable = QStringLiteral("Mapa_rascunho");
const QString pendingRows = QStringLiteral("Status_Registro <> 'INATIVO'");
const QString pending = QStringLiteral("ATIVO");
const QString inactive = QStringLiteral("INATIVO");
const QString dogSpecies = QStringLiteral("CANINA");
constexpr int felineSpecies = 2;

// warn and inform differ only in the flag they store in the Verdict; inform's field defaults to
// None, so no field is marked.
Verdict warn(const QString &message, Field field)
{
    return {message, true, field};
}

Verdict inform(const QString &message, Field field = Field::None)
{
    return {message, false, field};
}

bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// "24:00" is taken as midnight of the same date, so 05/03/2026 at 24:00 gives 5 March 00:00. Any
// other text must match HH:mm, or the time comes out invalid.
QTime hourOf(const QString &hour)
{
    const QString text = hour.trimmed();
    if (text == QLatin1String("24:00"))
        return QTime(0, 0);
    return QTime::fromString(text, QStringLiteral("HH:mm"));
}

QDate dateOf(const QString &date)
{
    return QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The checks of "Gravar" that read the quantities as numbers.
Verdict quantityCheck(const TemporarySlots::Entry &entry)
{
    // The sign tests come before the date and hour tests, so "-1" is reported even when the date
    // is also wrong; the first failing test wins.
    if (entry.general.startsWith('-'))
        return inform(QStringLiteral("Não pode haver valor negativo no campo \"Qt. vagas geral\"."), Field::General);
    if (entry.largeFemale.startsWith('-'))
        return inform(QStringLiteral("Não pode haver valor negativo no campo \"Qt.vaga fêmea grande\"."),
                      Field::LargeFemale);
    if (!dateOf(entry.date).isValid())
        return warn(QStringLiteral("Data invalida ou vazia"), Field::Date);
    if (!hourOf(entry.hour).isValid())
        return warn(QStringLiteral("Hora invalida ou vazia."), Field::Hour);
    if (entry.general.trimmed().isEmpty())
        return warn(QStringLiteral("A quantidade de vaga geral não pode ficar vazio."), Field::General);
    if (entry.largeFemale.trimmed().isEmpty())
        return warn(QStringLiteral("A quantidade de vaga para fêmea grande deve ser informada."), Field::LargeFemale);
    return {};
}

Verdict valueCheck(TemporarySlots::Entry &entry)
{
    const bool feline = entry.species.toInt() == felineSpecies;
    // A dog entry with both counts above zero is split. The large female count on the entry is
    // reset to "0" and the field is locked, and the planner is told to record those vacancies
    // separately. The counts are read with toInt here, so text that is not a number counts as 0.
    if (entry.general.toInt() != 0 && entry.largeFemale.toInt() != 0 && entry.speciesName == dogSpecies) {
        entry.largeFemale = QStringLiteral("0");
        Verdict v = inform(
            QStringLiteral("Para vaga de cães fêmeas de porte grande, o registro deve ser criado separadamente."));
        v.largeFemaleLocked = true;
        return v;
    }
    if (feline && entry.largeFemale.toInt() > 0)
        return inform(QStringLiteral("No caso de FELINA não pode haver fêmea grande."));
    // Too many vacancies are told without marking the field.
    if (entry.general.size() >= 3 || !isWholeNumber(entry.general))
        return inform(QStringLiteral("Valor inválido no campo \"Qt. vagas geral\".\rNão deve ultrapassar 99 vagas."));
    if (entry.largeFemale.size() >= 3 || !isWholeNumber(entry.largeFemale))
        return inform(
            QStringLiteral("Valor inválido no campo \"Qt.vaga fêmea grande\".\rNão deve ultrapassar 99 vagas."));
    // Both counts being 0 after the checks above means there is nothing to offer.
    if (entry.general.toInt() == 0 && entry.largeFemale.toInt() == 0)
        return inform(QStringLiteral("Pelo menos uma vaga deve ser disponibilizada para gravar o registro."));
    return {};
}

// Published slots are checked first: their refusal says "EM PRODUÇÃO".
void refuseDuplicates(const Connection &connection, const Slot &slot)
{
    // The first test runs against the published map. The second runs against drafts, given the
    // slot's own key and only rows that are not INATIVO.
    if (AvailabilitySlots::hasDuplicate(connection, slot))
        throw RefusedError(TemporarySlots::publishedDuplicateMessage());
    if (AvailabilitySlots::hasDuplicate(connection, slot, slot.key, draftTable, pendingRows))
        throw RefusedError(TemporarySlots::pendingDuplicateMessage());
}

// A slot published or deleted since it was loaded is no longer the planner's
// to change, whatever its new values would meet.
void refuseUnlessPending(const Connection &connection, qint64 key)
{
    Statement q(connection, "SELECT count(*) FROM Mapa_rascunho WHERE Id_Mapa_rascunho = :key "
                            "AND Status_Registro = 'ATIVO'");
    // This runs under both locks, so the row cannot leave ATIVO between this test and the write
    // that follows it.
    if (q.bind(":key", key).scalar().toInt() == 0)
        throw ConcurrentChangeError();
}

RowValues plannerColumns(const Slot &slot)
{
    // These are the six columns a planner edits; change() writes only these plus the audit stamps.
    return {{"Id_unidade_trabalho", slot.unit},        {"Id_tipo_procedimento", slot.procedure},
            {"Data_hora_disponibilidade", slot.at},    {"Qt_vaga_disponivel_geral", slot.general},
            {"Qt_vaga_disp_f_grande_porte", slot.largeFemale}, {"Id_Especie", slot.species}};
}

RowValues asPending(const Slot &slot)
{
    // The loaded values plus the key and ATIVO status, which change() passes as the row's expected
    // current values.
    RowValues row = plannerColumns(slot);
    row.set("Id_Mapa_rascunho", slot.key);
    row.set("Status_Registro", pending);
    return row;
}

// Every write of the temporary map takes the map's lock first, as the
// transfer does, so that checks and writes of both tables see one order.
void lockBothMaps(Transaction &tx)
{
    tx.lock(mapTable);
    tx.lock(draftTable);
}

struct PendingSlot {
    Slot slot;
    QVariant creator;
};

// Returns only ATIVO drafts, lowest key first, each with its creator so that the published row can
// carry it.
QList<PendingSlot> pendingSlots(const Connection &connection)
{
    Statement q(connection, "SELECT Id_Mapa_rascunho, Id_unidade_trabalho, Id_tipo_procedimento, "
                            "Data_hora_disponibilidade, Qt_vaga_disponivel_geral, Qt_vaga_disp_f_grande_porte, "
                            "Id_Especie, Inserido_por FROM Mapa_rascunho WHERE Status_Registro = 'ATIVO' "
                            "ORDER BY Id_Mapa_rascunho");
    q.exec();
    QList<PendingSlot> list;
    while (q.next()) {
        Slot s;
        s.key = q.value(0).toLongLong();
        s.unit = q.value(1).toLongLong();
        s.procedure = q.value(2).toLongLong();
        s.at = connection.dialect().readDateTime(q.value(3));
        s.general = q.value(4).toInt();
        s.largeFemale = q.value(5).toInt();
        s.species = q.value(6).toLongLong();
        list.append({s, q.value(7)});
    }
    // The result is finished before the caller writes on the same connection.
    q.finish();
    return list;
}

} // namespace

// Carries the key of the draft that blocked the transfer, together with the published-duplicate
// message.
TemporarySlots::TransferRefusedError::TransferRefusedError(qint64 pendingKey)
    : RefusedError(publishedDuplicateMessage()), m_pendingKey(pendingKey)
{
}

bool TemporarySlots::isBlank(const QString &maskedText)
{
    // A masked field with no digit counts as empty, so an untouched mask such as "__/__/____" is
    // blank.
    return !maskedText.contains(QRegularExpression(QStringLiteral("\\d")));
}

TemporarySlots::Verdict TemporarySlots::check(Entry &entry)
{
    const bool feline = entry.species.toInt() == felineSpecies;
    if (entry.unit.isNull())
        return warn(QStringLiteral("Falta informar a unidade para onde as vagas são destinadas."), Field::Unit);
    if (entry.procedure.isNull())
        return warn(QStringLiteral("Falta informar o procedimento a ser realizado."), Field::Procedure);
    if (entry.species.isNull())
        return warn(QStringLiteral("Falta informar a especie."), Field::Species);
    // Missing fields are reported in form order, unit first, and only the first missing one is
    // reported.
    if (isBlank(entry.date))
        return warn(QStringLiteral("Falta informar a data."), Field::Date);
    if (isBlank(entry.hour))
        return warn(QStringLiteral("Falta informar o horario."), Field::Hour);
    if (entry.general.trimmed().isEmpty())
        return warn(QStringLiteral("Falta informar a quantidade de vaga geral."), Field::General);
    // For FELINA an empty large female count is allowed and filled with "0" below. The entry is
    // changed in place, so the caller sees the filled value.
    if (entry.largeFemale.trimmed().isEmpty() && !feline)
        return warn(QStringLiteral("Informe a quantidade de vaga para fêmea grande.\rCaso deseje inserir vagas do "
                                   "tipo geral, mantenha o campo de fêmea grande com o valor zero(0)."),
                    Field::LargeFemale);
    if (entry.largeFemale.trimmed().isEmpty())
        entry.largeFemale = QStringLiteral("0");
    // The adjusted entry then goes through the numeric checks and the species rules, and the first
    // Verdict that does not pass is returned.
    if (Verdict v = quantityCheck(entry); !v.passed())
        return v;
    return valueCheck(entry);
}

QDateTime TemporarySlots::slotTime(const QString &date, const QString &hour)
{
    const QDate day = dateOf(date);
    const QTime time = hourOf(hour);
    // Returns a null QDateTime when either part fails to parse; fromEntry() passes it on
    // unchanged.
    return day.isValid() && time.isValid() ? Dialect::wallClock(day, time) : QDateTime();
}

TemporarySlots::Slot TemporarySlots::fromEntry(const Entry &entry)
{
    Slot s;
    // Nothing is validated here: a null unit or procedure becomes 0, and the key keeps its
    // default.
    s.unit = entry.unit.toLongLong();
    s.procedure = entry.procedure.toLongLong();
    s.species = entry.species.toLongLong();
    s.at = slotTime(entry.date, entry.hour);
    s.general = entry.general.toInt();
    s.largeFemale = entry.largeFemale.toInt();
    return s;
}

qint64 TemporarySlots::insert(TdtmPrincipal &module, const Slot &slot)
{
    const TableDef &table = tableDefinition(draftTable);
    Transaction tx(module);
    lockBothMaps(tx);
    Slot fresh = slot;
    // The copy's key is set to 0 for the draft duplicate test.
    fresh.key = 0;
    refuseDuplicates(tx.connection(), fresh);
    RowValues row = AuditStamps::insertion(table, module.currentUser(), ServerClock::now(tx.connection()));
    row.merge(plannerColumns(fresh));
    row.set("Status_Registro", pending);
    // A new draft starts with status ATIVO and with no vacancy used.
    row.set("Qt_vaga_usada_geral", 0);
    row.set("Qt_vaga_usada_f_grande_porte", 0);
    const qint64 key = RowWriter::insert(tx, table, row).toLongLong();
    tx.commit();
    return key;
}

void TemporarySlots::change(TdtmPrincipal &module, const Slot &loaded, const Slot &changed)
{
    const TableDef &table = tableDefinition(draftTable);
    Transaction tx(module);
    lockBothMaps(tx);
    // This is checked before the duplicate test, so a draft that was published or removed
    // meanwhile fails with ConcurrentChangeError whatever its new values are.
    refuseUnlessPending(tx.connection(), loaded.key);
    Slot candidate = changed;
    candidate.key = loaded.key;
    refuseDuplicates(tx.connection(), candidate);
    RowValues changes = plannerColumns(candidate);
    changes.merge(AuditStamps::modification(table, module.currentUser(), ServerClock::now(tx.connection())));
    // The update matches the row on its loaded values, key and ATIVO status, and writes the
    // changed columns together with the modification stamps.
    RowWriter::updateUnchanged(tx, table, changes, asPending(loaded));
    tx.commit();
}

void TemporarySlots::remove(TdtmPrincipal &module, qint64 key)
{
    const TableDef &table = tableDefinition(draftTable);
    Transaction tx(module);
    lockBothMaps(tx);
    // Only a row that is still ATIVO is marked INATIVO; the row itself stays in the table.
    RowWriter::updateUnchanged(tx, table, {{"Status_Registro", inactive}},
                               {{"Id_Mapa_rascunho", key}, {"Status_Registro", pending}});
    tx.commit();
}

QList<TemporarySlots::Published> TemporarySlots::transfer(TdtmPrincipal &module)
{
    const TableDef &table = tableDefinition(draftTable);
    Transaction tx(module);
    lockBothMaps(tx);
    // One server time is used for every row published in this run.
    const QDateTime now = ServerClock::now(tx.connection());
    QList<Published> published;
    for (const PendingSlot &p : pendingSlots(tx.connection())) {
        // The first draft that matches a published slot stops the whole run with its key, and
        // commit is never reached.
        if (AvailabilitySlots::hasDuplicate(tx.connection(), p.slot))
            throw TransferRefusedError(p.slot.key);
        const qint64 mapKey = AvailabilitySlots::insert(tx, p.slot, now, p.creator);
        // The draft is marked INATIVO and linked to its published key, matching only while it is
        // still ATIVO.
        RowWriter::updateUnchanged(tx, table, {{"Status_Registro", inactive}, {"Id_mapa_disponibilidade_agenda", mapKey}},
                                   {{"Id_Mapa_rascunho", p.slot.key}, {"Status_Registro", pending}});
        // Pairs of draft key and map key, in draft key order, returned only after the commit.
        published.append({p.slot.key, mapKey});
    }
    tx.commit();
    return published;
}
