/*
 * Builds the monthly vacancy report. statement() and bounds() form one query that sums each unit's
 * vacancies per time and coverage area over a calendar month. rows() runs that query and maps its
 * columns into Row values. text() turns rows already in the query's order into report lines.
 * text() depends on that order, because it starts a unit block or a day heading only where the
 * unit or the date differs from the row before.
 */
#include "scheduling/MonthlySummary.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

#include <QStringList>

namespace {

// Running sums for one unit's block; text() resets them at each new unit.
struct Totals {
    qint64 general = 0;
    qint64 largeFemale = 0;
    qint64 usedGeneral = 0;
    qint64 usedLargeFemale = 0;

    void add(const MonthlySummary::Row &row)
    {
        general += row.general;
        largeFemale += row.largeFemale;
        usedGeneral += row.usedGeneral;
        usedLargeFemale += row.usedLargeFemale;
    }
};

void closeUnit(QStringList &lines, const Totals &totals)
{
    // Each unit block ends with a rule of 95 dashes, then its totals, then a line of two spaces
    // that separates it from the next unit.
    lines << QString(95, QLatin1Char('-'));
    lines << "Total de vagas geral:" + QString::number(totals.general) + " total de vagas Fêmea:"
                 + QString::number(totals.largeFemale) + "  qt usada geral: " + QString::number(totals.usedGeneral)
                 + " qt usada fêmea:" + QString::number(totals.usedLargeFemale);
    lines << QStringLiteral("  ");
}

QString rowLine(const MonthlySummary::Row &row)
{
    // A null area code stands for a slot that covers the whole region, so no area code or name is
    // printed for it.
    const QString area = row.areaCode.isNull() ? QStringLiteral(" Vaga para toda regional")
                                               : " " + row.areaCode.toString() + " - " + row.areaName;
    return "   * " + QStringLiteral(" ") + row.at.time().toString(QStringLiteral("HH:mm")) + "Hs " + area
           + ", vagas geral:" + QString::number(row.general) + ", vagas para fêmea:"
           + QString::number(row.largeFemale) + ", qt usada geral:" + QString::number(row.usedGeneral)
           + ", qt usada fêmea:" + QString::number(row.usedLargeFemale);
}

} // namespace

QString MonthlySummary::statement()
{
    // Rows that share unit, time and area are summed into one. The ORDER BY coalesces nulls so
    // that unmatched units and region-wide slots still get a fixed place, and its leading order by
    // unit is what text() relies on.
    return "SELECT u.Nome, m.Id_unidade_trabalho, m.Data_hora_disponibilidade, m.COD_AREA_ABRN, "
           "a.des_area_abrn, sum(m.Qt_vaga_disponivel_geral), sum(m.Qt_vaga_disp_f_grande_porte), "
           "sum(m.Qt_vaga_usada_geral), sum(m.Qt_vaga_usada_f_grande_porte) "
           "FROM Mapa_disponibilidade_agenda m "
           "LEFT JOIN unidade_trabalho u ON u.Id_Unidade_Trabalho = m.Id_unidade_trabalho "
           "LEFT JOIN padrao.areaAbrang a ON a.cod_area_abrn = m.COD_AREA_ABRN "
           "WHERE m.Data_hora_disponibilidade >= :first AND m.Data_hora_disponibilidade < :next "
           "GROUP BY u.Nome, m.Id_unidade_trabalho, m.Data_hora_disponibilidade, m.COD_AREA_ABRN, "
           "a.des_area_abrn "
           "ORDER BY coalesce(u.Nome, ''), m.Id_unidade_trabalho, m.Data_hora_disponibilidade, "
           "coalesce(m.COD_AREA_ABRN, -1), coalesce(a.des_area_abrn, '')";
}

QList<std::pair<QString, QVariant>> MonthlySummary::bounds(const QDate &day)
{
    // The month is the half-open range from its first midnight to the next month's first midnight.
    // For 17 March 2026 that is 1 March 00:00 inclusive to 1 April 00:00 exclusive, so a slot at
    // 31 March 23:30 is counted and one at 1 April 00:00 is not.
    const QDate first(day.year(), day.month(), 1);
    return {{":first", Dialect::wallClock(first, QTime(0, 0))},
            {":next", Dialect::wallClock(first.addMonths(1), QTime(0, 0))}};
}

QList<MonthlySummary::Row> MonthlySummary::rows(TdtmPrincipal &module, const QDate &day)
{
    Statement q(module.orva(), statement());
    for (const auto &[placeholder, value] : bounds(day))
        q.bind(placeholder, value);
    q.exec();
    QList<Row> list;
    while (q.next()) {
        Row r;
        // Column indices follow the order of the SELECT list; a unit that the LEFT JOIN did not
        // find gives an empty name.
        r.unitName = q.value(0).toString();
        r.unit = q.value(1).toLongLong();
        r.at = module.dialect().readDateTime(q.value(2));
        // The code stays a null QVariant when the column is null, and rowLine() reads that as
        // region-wide.
        r.areaCode = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toLongLong());
        r.areaName = q.value(4).toString();
        r.general = q.value(5).toLongLong();
        r.largeFemale = q.value(6).toLongLong();
        r.usedGeneral = q.value(7).toLongLong();
        r.usedLargeFemale = q.value(8).toLongLong();
        list << r;
    }
    return list;
}

QString MonthlySummary::monthAndYear(const QDate &day)
{
    static const char *const months[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                         "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Indexed by month minus one, so March (3) picks the third name.
    return QString::fromUtf8(months[day.month() - 1]) + " de " + QString::number(day.year());
}

QString MonthlySummary::text(const QList<Row> &rows)
{
    QStringList lines;
    Totals totals;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        // For i == 0 the || short-circuits, so rows.at(i - 1) is never read before the first row;
        // the date test below relies on the same short-circuit.
        const bool newUnit = i == 0 || rows.at(i - 1).unit != row.unit;
        if (newUnit) {
            if (i > 0)
                closeUnit(lines, totals);
            lines << "==============" + row.unitName + "=============";
            totals = Totals();
        }
        // Example: unit 7 at 08:00 and 10:00 on the 3rd, then unit 9 on the 3rd, gives the unit 7
        // heading, one "Dia 03" line, two slot lines and unit 7's totals. Unit 9 then gets its own
        // heading, its own "Dia 03" line, its slot line and its totals.
        if (newUnit || rows.at(i - 1).at.date() != row.at.date())
            lines << "Dia " + row.at.toString(QStringLiteral("dd")) + " de " + monthAndYear(row.at.date());
        lines << rowLine(row);
        totals.add(row);
    }
    // An empty list gives an empty string with no totals block.
    if (!rows.isEmpty())
        closeUnit(lines, totals);
    return lines.join(QLatin1Char('\n'));
}
