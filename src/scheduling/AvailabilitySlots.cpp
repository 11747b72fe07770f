/*
 * Keeps the slots of the availability map: it checks what a planner types for a slot, turns it
 * into a Slot, and inserts, changes or deletes slot rows under rules that protect bookings.
 * check(), hourLeft() and quantityLeft() work only on typed text, while fromEntry() and slotTime()
 * build the Slot that create() and change() write. create() and change() take the map's table lock
 * and test hasDuplicate() on the transaction's connection. change() and remove() write only under
 * conditions on the stored row, so a write that no longer fits changes no row. explainUnwritten()
 * then rereads the slot to pick the refusal or a concurrent-change error, and each throw leaves
 * the transaction uncommitted.
 */
#include "scheduling/AvailabilitySlots.h"

#include "data/AuditStamps.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <functional>

// Refusal texts thrown inside RefusedError by the writers and by explainUnwritten().
const QString AvailabilitySlots::duplicateMessage = QStringLiteral(
    "Já existe um registro com a mesma data, hora, unidade, procedimento e especie cadastrado.\r"
    "Se for preciso um replanejamento, altere a quantidade de vagas do registro já existente.");
const QString AvailabilitySlots::generalBelowUseMessage = QStringLiteral(
    "A quantidade de vagas de uso geral replanejada é inferior a que já foi utilizada.\r"
    "A operação não poderá ser concluída. ");
const QString AvailabilitySlots::largeFemaleBelowUseMessage = QStringLiteral(
    "A quantidade de vagas para fêmeas grandes que está sendo replanejada é inferior a que já foi utilizada.\r"
    "A operação não poderá ser concluída. ");
const QString AvailabilitySlots::usedDeletionMessage =
    QStringLiteral("O registro não pode ser excluído por ter sido usado em um agendamento.");

namespace {

using AvailabilitySlots::Slot;
using Field = AvailabilitySlots::Verdict::Field;

const QString mapTable = QStringLiteral("Mapa_disponibilidade_agenda");
const QString dogSpecies = QStringLiteral("CANINA");
// Compared with the chosen species key in check(); dogSpecies is compared with species names
// instead.
constexpr int felineSpecies = 2;

const QString generalCaption = QStringLiteral("\"Qt. vagas geral\"");
const QString largeFemaleCaption = QStringLiteral("\"Qt.vaga fêmea grande\"");

// True for anything but an integer zero: "0" and "00" give false, while "5" and "abc" give true.
// So the dog rule in check() also fires on text that is not a number.
bool differsFromZero(const QString &quantity)
{
    bool ok = false;
    const int value = quantity.toInt(&ok);
    return !ok || value != 0;
}

// Only whether the text parses as an int; check() calls it after empty quantities have become "0".
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// One check of "Gravar" for both quantities: the general one first.
AvailabilitySlots::Verdict quantityCheck(const AvailabilitySlots::Entry &entry,
                                         const std::function<bool(const QString &)> &fails,
                                         const QString &before, const QString &after = {}, bool focus = false)
{
    // Both quantities go through the same predicate, and only the general one is reported when
    // both fail. The focus field is set only when the caller passes `focus`.
    if (fails(entry.general))
        return {before + generalCaption + after, focus ? Field::General : Field::None};
    if (fails(entry.largeFemale))
        return {before + largeFemaleCaption + after, focus ? Field::LargeFemale : Field::None};
    return {};
}

// Reads "24:00" as midnight of the same day. Otherwise "H:mm" takes one- or two-digit hours, so
// "7:30" and "07:30" both give 07:30, while "25:00" or "12:7" give an invalid time.
QTime hourOf(const QString &hour)
{
    const QString text = hour.trimmed();
    if (text == QLatin1String("24:00"))
        return QTime(0, 0);
    return QTime::fromString(text, QStringLiteral("H:mm"));
}

// Reads the current row of a query that selects the map's columns by name. A null area stays null,
// and any other area becomes an int, so it compares with areas built from ints in create().
Slot slotOf(Statement &q, const Dialect &dialect)
{
    Slot s;
    s.key = q.value("Id_Mapa_disponibilidade_agenda").toLongLong();
    s.unit = q.value("Id_unidade_trabalho").toLongLong();
    s.procedure = q.value("Id_tipo_procedimento").toLongLong();
    s.species = q.value("Id_Especie").toLongLong();
    s.at = dialect.readDateTime(q.value("Data_hora_disponibilidade"));
    s.general = q.value("Qt_vaga_disponivel_geral").toInt();
    s.largeFemale = q.value("Qt_vaga_disp_f_grande_porte").toInt();
    s.usedGeneral = q.value("Qt_vaga_usada_geral").toInt();
    s.usedLargeFemale = q.value("Qt_vaga_usada_f_grande_porte").toInt();
    const QVariant area = q.value("COD_AREA_ABRN");
    s.area = area.isNull() ? QVariant() : QVariant(area.toInt());
    return s;
}

// Returns empty when no row has the key; finish() releases the query before the copy is returned.
std::optional<Slot> readOn(const Connection &connection, qint64 key)
{
    Statement q(connection, "SELECT Id_Mapa_disponibilidade_agenda, Id_unidade_trabalho, Id_tipo_procedimento, "
                            "Id_Especie, Data_hora_disponibilidade, Qt_vaga_disponivel_geral, "
                            "Qt_vaga_disp_f_grande_porte, Qt_vaga_usada_geral, Qt_vaga_usada_f_grande_porte, "
                            "COD_AREA_ABRN FROM Mapa_disponibilidade_agenda "
                            "WHERE Id_Mapa_disponibilidade_agenda = :key");
    q.bind(":key", key).exec();
    if (!q.next())
        return std::nullopt;
    const Slot s = slotOf(q, connection.dialect());
    q.finish();
    return s;
}

// Dogs are offered general vacancies and large-female vacancies on separate
// slots, so a slot of one kind is no duplicate of the other.
bool keepsKindsApart(const Connection &connection, qint64 species)
{
    Statement q(connection, "SELECT Nome FROM especie WHERE Id_Especie = :species");
    // Compares the uppercased name, so the dog name in any letter case counts; any other name
    // gives false.
    return q.bind(":species", species).scalar().toString().toUpper() == dogSpecies;
}

} // namespace

// Counts matching rows other than `exceptKey`; the key column is taken as "Id_" plus the table
// name, so `table` must follow that pattern. nullSafeEquals lets a null area match only a null
// area. For dogs, a slot with large-female vacancies clashes only with slots that also have them,
// and a general-only slot only with general-only slots.
bool AvailabilitySlots::hasDuplicate(const Connection &connection, const Slot &slot, qint64 exceptKey,
                                     const QString &table, const QString &countedRows)
{
    const Dialect &dialect = connection.dialect();
    QString sql = "SELECT count(*) FROM " + table
                  + " WHERE Id_unidade_trabalho = :unit AND Id_Especie = :species "
                    "AND Data_hora_disponibilidade = :at AND Id_tipo_procedimento = :procedure AND "
                  + dialect.nullSafeEquals("COD_AREA_ABRN", ":area") + " AND Id_" + table + " <> :except";
    // `countedRows` is appended as SQL text, not bound.
    if (!countedRows.isEmpty())
        sql += " AND " + countedRows;
    if (keepsKindsApart(connection, slot.species))
        sql += slot.largeFemale > 0 ? " AND Qt_vaga_disp_f_grande_porte > 0" : " AND Qt_vaga_disp_f_grande_porte = 0";
    Statement q(connection, sql);
    q.bind(":unit", slot.unit).bind(":species", slot.species).bind(":at", slot.at);
    q.bind(":procedure", slot.procedure).bind(":area", slot.area).bind(":except", exceptKey);
    return q.scalar().toLongLong() > 0;
}

namespace {

// The refusal a stored slot gives to the new quantities, if any.
void refuseBelowUse(const Slot &stored, const Slot &changed)
{
    // General is tested first: with 4 general vacancies used and a changed general quantity of 3,
    // the general refusal is thrown even if the large-female quantity also falls short.
    if (changed.general < stored.usedGeneral)
        throw RefusedError(AvailabilitySlots::generalBelowUseMessage);
    if (changed.largeFemale < stored.usedLargeFemale)
        throw RefusedError(AvailabilitySlots::largeFemaleBelowUseMessage);
}

// Why a conditional write changed no row: the slot is gone, books more than
// the new quantities, or was changed or booked meanwhile.
[[noreturn]] void explainUnwritten(const Connection &connection, qint64 key, const Slot *changed)
{
    // For a change, quantities below use give their refusal. Quantities that fit mean another
    // column differed from `loaded`, or the time moved while booked, so the call ends as a
    // concurrent change. For a deletion (null `changed`), a slot that still exists was kept by its
    // bookings. A missing slot is always a concurrent change.
    const std::optional<Slot> stored = readOn(connection, key);
    if (stored && changed)
        refuseBelowUse(*stored, *changed);
    if (stored && !changed)
        throw RefusedError(AvailabilitySlots::usedDeletionMessage);
    throw ConcurrentChangeError();
}

} // namespace

// Empty quantities become "0" before any test, and each return is the first failing test in the
// order the window reports them.
AvailabilitySlots::Verdict AvailabilitySlots::check(Entry &entry)
{
    if (entry.general.isEmpty())
        entry.general = QStringLiteral("0");
    if (entry.largeFemale.isEmpty())
        entry.largeFemale = QStringLiteral("0");
    // The dog rule compares the species name exactly as given. For example, general "5" with
    // large-female "2" for the dog species zeroes the large-female field and sets
    // largeFemaleLocked.
    if (differsFromZero(entry.general) && differsFromZero(entry.largeFemale) && entry.speciesName == dogSpecies) {
        entry.largeFemale = QStringLiteral("0");
        Verdict v{QStringLiteral("Para vaga de cães fêmeas de porte grande, o registro deve ser criado separadamente.")};
        v.largeFemaleLocked = true;
        return v;
    }
    // A null species reads as key 0, so the feline rule passes and the missing species is reported
    // further down.
    if (entry.species.toInt() == felineSpecies && entry.largeFemale.toInt() > 0)
        return {QStringLiteral("No caso de FELINO não pode haver fêmea grande.")};
    if (entry.unit.isNull())
        return {QStringLiteral("O preenchimento do campo \"Unidade\" é obrigatório.")};
    if (entry.procedure.isNull())
        return {QStringLiteral("O preenchimento do campo \"Procedimento\" é obrigatório.")};
    if (isBlankHour(entry.hour))
        return {QStringLiteral("O preenchimento do campo \"Hora\" é obrigatório.")};
    // Each list builds all its verdicts up front, but the loop returns the first one that fails.
    // So emptiness comes before negativity, and within each test the general quantity comes before
    // the large-female one.
    const QList<Verdict> quantityChecks = {
        quantityCheck(entry, [](const QString &q) { return q.isEmpty(); },
                      QStringLiteral("O preenchimento do campo "), QStringLiteral(" é obrigatório.")),
        quantityCheck(entry, [](const QString &q) { return q.startsWith('-'); },
                      QStringLiteral("Não pode haver valor negativo no campo "), QStringLiteral(".")),
    };
    for (const Verdict &v : quantityChecks) {
        if (!v.passed())
            return v;
    }
    if (entry.species.isNull())
        return {QStringLiteral("Falta elecione a espécie.")};
    // Only the whole-number test moves the focus. The size test counts characters, so "1000" and
    // "0012" are refused as above 999, while "999" passes.
    const QList<Verdict> valueChecks = {
        quantityCheck(entry, [](const QString &q) { return !isWholeNumber(q); },
                      QStringLiteral("Valor inválido no campo "), QStringLiteral("."), true),
        quantityCheck(entry, [](const QString &q) { return q.size() > 3; }, QStringLiteral("Valor inválido no campo "),
                      QStringLiteral(".\rNão deve ultrapassar 999 vagas.")),
    };
    for (const Verdict &v : valueChecks) {
        if (!v.passed())
            return v;
    }
    // Refused last when both quantities are zero, for example two empty fields read as "0".
    if (entry.general.toInt() == 0 && entry.largeFemale.toInt() == 0)
        return {QStringLiteral("Pelo menos uma vaga deve ser disponibilizada para gravar o registro.")};
    return {};
}

// Blank means no digit at all, so an untouched mask such as "  :  " counts as not typed.
bool AvailabilitySlots::isBlankHour(const QString &text)
{
    return !text.contains(QRegularExpression(QStringLiteral("\\d")));
}

// A blank hour passes here and is left to check(). "24:00" is accepted through hourOf(), while
// "25:00" gets the format message.
QString AvailabilitySlots::hourLeft(const QString &text)
{
    if (isBlankHour(text) || hourOf(text).isValid())
        return {};
    return "A data " + text + " não está em um formato válido.";
}

// Empty text passes, and so does an int from 0 to 999 in at most three characters. `clear` is set
// for negatives and for four or more characters, such as "-5" or "1000". Other text that is not a
// number, such as "ab", is refused without clearing.
QString AvailabilitySlots::quantityLeft(const QString &text, bool *clear)
{
    *clear = false;
    if (text.isEmpty())
        return {};
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0 && text.size() < 4)
        return {};
    *clear = (ok && value < 0) || text.size() >= 4;
    return QStringLiteral("Valor inválido.\rEste campo permite valores entre 1 a 999.");
}

// Returns a null QDateTime when the hour is not a time, so callers can test isValid().
QDateTime AvailabilitySlots::slotTime(const QDate &day, const QString &hour)
{
    const QTime time = hourOf(hour);
    return time.isValid() ? Dialect::wallClock(day, time) : QDateTime();
}

// The key, used counts and area keep their defaults. Text that is not a number turns into 0, so
// the entry should have passed check() first.
AvailabilitySlots::Slot AvailabilitySlots::fromEntry(const Entry &entry, const QDateTime &at)
{
    Slot s;
    s.unit = entry.unit.toLongLong();
    s.procedure = entry.procedure.toLongLong();
    s.species = entry.species.toLongLong();
    s.at = at;
    s.general = entry.general.toInt();
    s.largeFemale = entry.largeFemale.toInt();
    return s;
}

// Reads on the module's connection, outside any transaction or lock.
std::optional<Slot> AvailabilitySlots::read(TdtmPrincipal &module, qint64 key)
{
    return readOn(module.orva(), key);
}

// Both used counts start at 0. The call runs inside the caller's transaction, which should already
// hold the map's lock. The stamps come from the current user and `now`, and `insertedBy` overrides
// the author when it is not null.
qint64 AvailabilitySlots::insert(Transaction &tx, const Slot &slot, const QDateTime &now, const QVariant &insertedBy)
{
    const TableDef &table = tableDefinition(mapTable);
    RowValues row = AuditStamps::insertion(table, tx.module().currentUser(), now);
    if (!insertedBy.isNull())
        row.set(AuditColumns::insertedBy, insertedBy);
    row.set("Id_unidade_trabalho", slot.unit);
    row.set("Id_tipo_procedimento", slot.procedure);
    row.set("Data_hora_disponibilidade", slot.at);
    row.set("Qt_vaga_disponivel_geral", slot.general);
    row.set("Qt_vaga_disp_f_grande_porte", slot.largeFemale);
    row.set("Qt_vaga_usada_geral", 0);
    row.set("Qt_vaga_usada_f_grande_porte", 0);
    row.set("Id_Especie", slot.species);
    row.set("COD_AREA_ABRN", slot.area);
    return RowWriter::insert(tx, table, row).toLongLong();
}

QList<qint64> AvailabilitySlots::create(TdtmPrincipal &module, const Slot &slot, const QList<int> &areas)
{
    // The server clock is read once, so every row written by one call carries the same insertion
    // time.
    Transaction tx(module);
    tx.lock(mapTable);
    const QDateTime now = ServerClock::now(tx.connection());
    // When no areas are given, a single slot with a null area is written.
    const QList<QVariant> eachArea = areas.isEmpty() ? QList<QVariant>{QVariant()}
                                                     : QList<QVariant>(areas.cbegin(), areas.cend());
    QList<qint64> keys;
    for (const QVariant &area : eachArea) {
        Slot s = slot;
        s.area = area;
        // The test runs on the transaction's connection, which sees rows inserted earlier in this
        // loop. So areas [3, 3] are refused on the second one, and nothing is committed.
        if (hasDuplicate(tx.connection(), s))
            throw RefusedError(duplicateMessage);
        keys << insert(tx, s, now);
    }
    tx.commit();
    return keys;
}

// A preview without lock or transaction. The area comes from `loaded` because change() never
// writes it, and the usage test uses the stored used counts, which may differ from `loaded`.
void AvailabilitySlots::checkChange(TdtmPrincipal &module, const Slot &loaded, const Slot &changed)
{
    Slot candidate = changed;
    candidate.area = loaded.area;
    if (hasDuplicate(module.orva(), candidate, loaded.key))
        throw RefusedError(duplicateMessage);
    const std::optional<Slot> stored = read(module, loaded.key);
    if (!stored)
        throw ConcurrentChangeError();
    refuseBelowUse(*stored, changed);
}

void AvailabilitySlots::change(TdtmPrincipal &module, const Slot &loaded, const Slot &changed)
{
    const TableDef &table = tableDefinition(mapTable);
    Transaction tx(module);
    // The lock is taken before the duplicate test, so no insert under the same lock can come
    // between the test and the update.
    tx.lock(table.name);
    Slot candidate = changed;
    candidate.area = loaded.area;
    if (hasDuplicate(tx.connection(), candidate, loaded.key))
        throw RefusedError(duplicateMessage);

    // The WHERE repeats every planner column of `loaded` and requires current bookings not above
    // the new quantities. For example, with general 10 loaded, 6 now booked and general 5 typed,
    // the test 6 <= 5 fails and explainUnwritten() reports general below use. The area is matched
    // but never set.
    const bool moves = changed.at != loaded.at;
    QString sql = "UPDATE Mapa_disponibilidade_agenda SET Id_unidade_trabalho = :unit, "
                  "Id_tipo_procedimento = :procedure, Data_hora_disponibilidade = :at, "
                  "Qt_vaga_disponivel_geral = :general, Qt_vaga_disp_f_grande_porte = :largeFemale, "
                  "Modificado_por = :by, Modificado_em = :now, Id_Especie = :species "
                  "WHERE Id_Mapa_disponibilidade_agenda = :key AND Id_unidade_trabalho = :wasUnit "
                  "AND Id_tipo_procedimento = :wasProcedure AND Data_hora_disponibilidade = :wasAt "
                  "AND Qt_vaga_disponivel_geral = :wasGeneral AND Qt_vaga_disp_f_grande_porte = :wasLargeFemale "
                  "AND Id_Especie = :wasSpecies AND "
                  + tx.connection().dialect().nullSafeEquals("COD_AREA_ABRN", ":wasArea")
                  + " AND Qt_vaga_usada_geral <= :generalFloor AND Qt_vaga_usada_f_grande_porte <= :largeFemaleFloor";
    // Moving the time is allowed only while nothing is booked; a booked slot that moves ends as a
    // concurrent change.
    if (moves)
        sql += " AND Qt_vaga_usada_geral = 0 AND Qt_vaga_usada_f_grande_porte = 0";
    const RowValues stamps = AuditStamps::modification(table, tx.module().currentUser(),
                                                       ServerClock::now(tx.connection()));
    Statement q(tx.connection(), sql);
    q.bind(":unit", changed.unit).bind(":procedure", changed.procedure).bind(":at", changed.at);
    q.bind(":general", changed.general).bind(":largeFemale", changed.largeFemale).bind(":species", changed.species);
    q.bind(":generalFloor", changed.general).bind(":largeFemaleFloor", changed.largeFemale);
    q.bind(":by", stamps.value(AuditColumns::modifiedBy)).bind(":now", stamps.value(AuditColumns::modifiedAt));
    q.bind(":key", loaded.key).bind(":wasUnit", loaded.unit).bind(":wasProcedure", loaded.procedure);
    q.bind(":wasAt", loaded.at).bind(":wasGeneral", loaded.general).bind(":wasLargeFemale", loaded.largeFemale);
    q.bind(":wasSpecies", loaded.species).bind(":wasArea", loaded.area);
    q.exec();
    // Exactly one row means the slot as loaded was written; any other count throws before commit.
    if (q.rowsAffected() != 1)
        explainUnwritten(tx.connection(), loaded.key, &changed);
    tx.commit();
}

// No table lock is taken: the DELETE's own zero-bookings condition decides. A miss is refused when
// the slot still exists, and is a concurrent change when it is gone.
void AvailabilitySlots::remove(TdtmPrincipal &module, qint64 key)
{
    Transaction tx(module);
    Statement q(tx.connection(), "DELETE FROM Mapa_disponibilidade_agenda WHERE Id_Mapa_disponibilidade_agenda = :key "
                                 "AND Qt_vaga_usada_geral = 0 AND Qt_vaga_usada_f_grande_porte = 0");
    q.bind(":key", key).exec();
    if (q.rowsAffected() != 1)
        explainUnwritten(tx.connection(), key, nullptr);
    tx.commit();
}
