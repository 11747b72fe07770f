/*
 * Reads, checks and rewrites the three period lists of one professional: working hours,
 * impediments and extra hours. load runs one query per table through periodSql and loadPeriods,
 * each bound to the professional's id. conflicts and meets test a new period against the rows held
 * in memory, and weekdayName labels the working-hour rows. replace and removeAll work inside the
 * caller's Transaction: they lock the tables in the order of tables(), delete every stored row and
 * insert the lists again.
 */
#include "reference/ProfessionalPeriods.h"

#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace {

// The three table names are also the locking order returned by tables(), so any table added here
// must be added there too.
const QString workingHoursTable = QStringLiteral("jornada_trabalho");
const QString impedimentsTable = QStringLiteral("impedimento");
const QString extraHoursTable = QStringLiteral("jornada_trabalho_execao");

template <typename T>
bool rangesMeet(const T &from, const T &to, const T &listedFrom, const T &listedTo)
{
    // The ranges meet when their ends touch. For example, from 10 to 12 against a listed 12 to 15
    // gives to >= listedFrom (12 >= 12) and from <= listedTo, so it meets. A reversed range on
    // either side, such as 12 to 08, meets anything because the first two tests hold.
    return from > to || listedFrom > listedTo || (to >= listedFrom && from <= listedTo);
}

// Columns 0 to 3 must be the unit id, the unit name, the start and the end date-time. The start
// and end are each split into a date part and a daily time part.
QList<Period> loadPeriods(const Connection &connection, const QString &sql, const QVariant &professional)
{
    Statement q(connection, sql);
    q.bind(":id", professional);
    q.exec();
    QList<Period> periods;
    while (q.next()) {
        const QDateTime first = q.dateTime(2), last = q.dateTime(3);
        Period p;
        p.unitId = q.value(0);
        // The unit comes from a LEFT JOIN, so a missing unit gives a null name, which becomes an
        // empty string here.
        p.unitName = q.value(1).toString().toUpper();
        p.firstDate = first.date();
        p.lastDate = last.date();
        p.startTime = first.time();
        p.endTime = last.time();
        // Only the working-hours query selects columns 4 and 5, the weekday id and its name, so
        // other lists keep weekday 0.
        if (q.record().count() > 4) {
            p.weekday = q.value(4).toInt();
            p.weekdayName = q.value(5).toString();
        }
        periods << p;
    }
    return periods;
}

// The three arguments fill %1, %2 and %3 in order. extra must begin with a comma. join must end
// with a space because WHERE follows it directly. Callers append " AND ..." or " ORDER BY ...".
QString periodSql(const QString &table, const QString &extra = {}, const QString &join = {})
{
    return QString("SELECT a.Id_Unidade_Trabalho, b.Nome, a.Data_Hora_Inicial, a.Data_Hora_Final%1 FROM %2 a "
                   "LEFT JOIN unidade_trabalho b ON b.Id_Unidade_Trabalho = a.Id_Unidade_Trabalho %3"
                   "WHERE a.Id_Profissional = :id")
        .arg(extra, table, join);
}

RowValues periodRow(const QVariant &professional, const Period &p)
{
    // The period's date and time are recombined into the two date-time columns that loadPeriods
    // splits.
    return {{"Id_Profissional", professional},
            {"Id_Unidade_Trabalho", p.unitId},
            {"Data_Hora_Inicial", Dialect::wallClock(p.firstDate, p.startTime)},
            {"Data_Hora_Final", Dialect::wallClock(p.lastDate, p.endTime)}};
}

void deleteOf(Transaction &tx, const QString &table, const QVariant &professional)
{
    // The table name is formatted into the SQL, so callers pass only names from tables().
    Statement q(tx.connection(), QString("DELETE FROM %1 WHERE Id_Profissional = :id").arg(table));
    q.bind(":id", professional).exec();
}

} // namespace

bool ProfessionalPeriods::meets(const Period &listed, const Period &candidate)
{
    // A period is a daily time window over a range of dates, so both ranges must meet. For
    // example, 01/03–10/03 at 08:00–12:00 against 05/03–20/03 at 13:00–17:00: the dates meet, but
    // 13:00 <= 12:00 fails, so there is no conflict.
    return rangesMeet(candidate.firstDate, candidate.lastDate, listed.firstDate, listed.lastDate)
           && rangesMeet(candidate.startTime, candidate.endTime, listed.startTime, listed.endTime);
}

bool ProfessionalPeriods::conflicts(const QList<Period> &list, const Period &candidate)
{
    // An empty list never conflicts.
    return std::any_of(list.begin(), list.end(), [&](const Period &listed) { return meets(listed, candidate); });
}

QString ProfessionalPeriods::weekdayName(int weekday)
{
    static const QStringList names = {"Domingo", "Segunda", QString::fromUtf8("Terça"), "Quarta", "Quinta", "Sexta",
                                      "Sebado"};
    // Weekday 1 maps to index 0. Any value outside 1 to 7, including 0 for "no weekday", gives an
    // empty name.
    return weekday >= 1 && weekday <= 7 ? names.at(weekday - 1) : QString();
}

QStringList ProfessionalPeriods::tables()
{
    return {workingHoursTable, impedimentsTable, extraHoursTable};
}

PeriodLists ProfessionalPeriods::load(const Connection &connection, const QVariant &professional)
{
    PeriodLists lists;
    // With no professional (for example, no current row) no query runs and all three lists come
    // back empty.
    if (professional.isNull())
        return lists;
    // Only working hours join the weekday table and filter on Status_Registro. Each list is
    // ordered by its own id column.
    lists.workingHours = loadPeriods(
        connection,
        periodSql(workingHoursTable, ", a.Id_Dia_Semana, c.Nome",
                  "LEFT JOIN dia_semana c ON c.Id_Dia_Semana = a.Id_Dia_Semana ")
            + " AND a.Status_Registro = 'ATIVO' ORDER BY a.Id_Jornada_Trabalho",
        professional);
    lists.impediments = loadPeriods(connection, periodSql(impedimentsTable) + " ORDER BY a.Id_Impedimento",
                                    professional);
    lists.extraHours = loadPeriods(connection,
                                   periodSql(extraHoursTable) + " ORDER BY a.Id_Jornada_Trabalho_Execao",
                                   professional);
    return lists;
}

void ProfessionalPeriods::removeAll(Transaction &tx, const QVariant &professional)
{
    for (const QString &table : tables())
        deleteOf(tx, table, professional);
}

void ProfessionalPeriods::replace(Transaction &tx, const QVariant &professional, const PeriodLists &lists)
{
    // Every table is locked in the order of tables() before anything is read.
    for (const QString &table : tables())
        tx.lock(table);
    Statement highest(tx.connection(), "SELECT max(Controle) FROM jornada_trabalho WHERE Id_Profissional = :id");
    highest.bind(":id", professional);
    // The new generation is read before removeAll, because the delete removes the rows whose
    // maximum it needs. With no rows, max gives null, toInt gives 0, and the first generation is
    // 1.
    const int generation = highest.scalar().toInt() + 1;
    removeAll(tx, professional);

    const TableDef &hours = tableDefinition(workingHoursTable);
    for (const Period &p : lists.workingHours) {
        RowValues row = periodRow(professional, p);
        // Weekday 0 is stored as null. Every working-hour row of this save shares one Controle
        // value and status "ATIVO".
        row.set("Id_Dia_Semana", p.weekday > 0 ? QVariant(p.weekday) : QVariant());
        row.set("Controle", generation);
        row.set("Status_Registro", "ATIVO");
        RowWriter::insert(tx, hours, row);
    }
    const TableDef &impediments = tableDefinition(impedimentsTable);
    // Impediments and extra hours store only the professional, the unit and the two date-times.
    for (const Period &p : lists.impediments)
        RowWriter::insert(tx, impediments, periodRow(professional, p));
    const TableDef &extras = tableDefinition(extraHoursTable);
    for (const Period &p : lists.extraHours)
        RowWriter::insert(tx, extras, periodRow(professional, p));
}
