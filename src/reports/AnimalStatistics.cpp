/*
 * Builds the three animal-statistics reports 037, 038 and 039 as ReportDefinition values for the
 * report engine. The complete list (037) groups one statement's rows by species and animal group,
 * and counts chipped and sterilised animals through named totals that are read back at each group
 * level. The consolidated page (038) loads five count queries into one record and draws each as a
 * chart. The microchipped list (039) filters by a period and an optional unit, and breaks pages by
 * the owner's work unit. Both period reports bind the same half-open day range, built from the
 * parameters.
 */
#include "reports/AnimalStatistics.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ChartPicture.h"
#include "reports/ReportLayouts.h"

using ReportLayouts::captioned;
using ReportLayouts::columnText;

namespace {

// A period runs from its first day at 00:00 to the start of the day after its last.
RowValues periodBounds(const ReportParameters &p, const QString &from, const QString &to)
{
    // Example: a one-day period, with from equal to to, binds that day's midnight and the next
    // day's midnight. Rows stamped late on the last day therefore still fall inside the "<" bound.
    return {{from, Dialect::wallClock(p.from, QTime(0, 0))}, {to, Dialect::wallClock(p.to.addDays(1), QTime(0, 0))}};
}

// This is the common start of all three reports: code, title, orientation and the serverTime flag.
ReportDefinition printedAtServerTime(const QString &code, const QString &title, QPageLayout::Orientation orientation)
{
    ReportDefinition r;
    r.code = code;
    r.title = title;
    r.orientation = orientation;
    r.serverTime = true;
    return r;
}

// ---- 037 ----

const QString chipped = QStringLiteral("chipados");
// These names tie each ReportTotal::countWhen in complete() to the countAndShare captions that
// read it back, so the two places must use the same text.
const QString sterilised = QStringLiteral("esterilizados");
constexpr int speciesLevel = 1;
// The levels follow the order of r.groups in complete(): species is the first group and the animal
// group the second. The report summary passes 0 instead.
constexpr int groupLevel = 2;

// "<caption><count> - <percentage>%" of a total at a level.
ReportText countAndShare(const QString &caption, const QString &total, int level)
{
    // The lambda holds copies of its arguments because the band is evaluated long after this call.
    // Worked example: a group of 3 animals with 2 chipped prints "Chipados : 2 -
    // 66,6666666666667%". The count is cut to a whole number through qint64.
    return [caption, total, level](const ReportContext &c) {
        const double n = c.total(total, level);
        return caption + QString::number(qint64(n)) + " - " + AnimalStatistics::percentage(n, c.count(level)) + "%";
    };
}

ReportBand countsBand(const QString &chippedCaption, const QString &sterilisedCaption, int level, bool bold)
{
    // Both shares go on one 7-high row: chipped on the left, sterilised on the right. The species
    // footer and the summary pass bold.
    ReportBand band;
    band.height = 7;
    band.items = {
        ReportItem::field(QRectF(1, 1, 95, 5), countAndShare(chippedCaption, chipped, level), 8, bold),
        ReportItem::field(QRectF(98, 1, 97, 5), countAndShare(sterilisedCaption, sterilised, level), 8, bold),
    };
    return band;
}

ReportBand animalBlock()
{
    ReportBand band;
    band.height = 26;
    band.items = {
        ReportItem::rule(0, 195),
        captioned(1, 1, 100, "Nome do Animal :", columnText("nome_animal"), true),
        captioned(102, 1, 35, "Sexo : ", columnText("sexo")),
        captioned(140, 1, 55, "Data Nasc. : ", ReportLayouts::dateText("data_nascimento")),
        captioned(1, 5.5, 100, "Proprietario :", columnText("nome_proprietario")),
        captioned(102, 5.5, 93, "Raça :", columnText("nome_raca")),
        captioned(1, 10, 100, "Cor : ", columnText("cor")),
        captioned(102, 10, 93, "Pedigree :", columnText("num_pedigree")),
        captioned(1, 14.5, 100, "Esterilizado :", columnText("esterilizado")),
        captioned(102, 14.5, 93, "Microchip :", columnText("num_microchip")),
        captioned(1, 19, 194, "Obs:", columnText("obs")),
    };
    // Only the last item, the observations, stretches, so a long note grows the block downward.
    // The other rows stay at fixed steps of 4.5 below the rule.
    band.items.last().stretches = true;
    return band;
}

// ---- 038 ----

struct ChartQuery {
    QString title;
    ChartPicture::Kind kind;
    QString sql;  // the value, then the label
};

QString countBy(const QString &counted, const QString &label, const QString &table, const QString &joined,
                const QString &period)
{
    // The left join keeps counted rows whose id has no match in the joined table; those rows group
    // under a null name. Only rows whose period column lies inside the half-open bound are
    // counted. The count comes first and the label second, which is the order readSlices reads
    // them in.
    return QString("Select count(a.%1) as total, b.nome as %2 from %3 a left join %4 b on (a.%1=b.%1) "
                   "where a.%5 >= :pDataInicial and a.%5 < :pDataFinal group by b.nome order by b.nome")
        .arg(counted, label, table, joined, period);
}

const QList<ChartQuery> &chartQueries()
{
    using Kind = ChartPicture::Kind;
    // Position matters. chart(index) and chartColumn(index) address these entries by index, and
    // consolidated() places index 1, the bars by breed, in the wide lower slot.
    static const QList<ChartQuery> queries = {
        {"Quant. Animais Cadastrados por Espécie", Kind::Pie,
         countBy("Id_Especie", "nome_especie", "animal", "especie", "Inserido_Em")},
        {"Quantitativo de Animais Cadastrados por Raça", Kind::Bars,
         countBy("Id_Raca", "nome_raca", "animal", "raca", "Inserido_Em")},
        {"Quantitativo de Animais Cadastrados por Grupo", Kind::Pie,
         countBy("Id_Grupo_Animal", "nome_grupo", "animal", "Grupo_Animal", "Inserido_Em")},
        {"Quantitativo de Ocorrências Por Tipo", Kind::Pie,
         countBy("Id_Tipo_Ocorrencia", "nome_ocorrencia", "ocorrencia", "Tipo_Ocorrencia", "Dt_Ocorrencia")},
        {"Quantitativo de Procedimentos Por Tipo", Kind::Pie,
         countBy("Id_Tipo_Procedimento", "nome_procedimento", "procedimento", "Tipo_Procedimento", "Inserido_Em")},
    };
    return queries;
}

} // namespace

QStringList AnimalStatistics::chartStatements()
{
    // The statements come out in chart order, with their placeholders still unbound.
    QStringList statements;
    for (const ChartQuery &query : chartQueries())
        statements << query.sql;
    return statements;
}

namespace {

QString chartColumn(int index)
{
    // This is the column under which readCharts stores a chart's slices and chart() reads them
    // back; for example, index 2 gives "grafico2".
    return "grafico" + QString::number(index);
}

// The slices of a query, in its order; a name that counts nothing has nothing to draw.
QList<ChartSlice> readSlices(TdtmPrincipal &module, const QString &sql, const RowValues &period)
{
    Statement q(module.orva(), sql);
    // Each period pair is bound by its placeholder name, so every chart statement must use exactly
    // those two names.
    for (const auto &[placeholder, value] : period.items())
        q.bind(placeholder, value);
    q.exec();
    QList<ChartSlice> slices;
    while (q.next()) {
        // Rows with a zero or negative count are dropped; a count that does not convert reads as 0
        // and is dropped too. The label is the second column, trimmed, so a null name gives an
        // empty label.
        if (const double value = q.value(0).toDouble(); value > 0)
            slices.append({q.value(1).toString().trimmed(), value});
    }
    return slices;
}

// One record holding each chart's slices. Throws DbError when any chart
// cannot be read: a page with a chart missing would pass for complete.
QList<RowValues> readCharts(TdtmPrincipal &module, const RowValues &period)
{
    RowValues charts;
    for (int i = 0; i < chartQueries().size(); ++i)
        charts.set(chartColumn(i), QVariant::fromValue(readSlices(module, chartQueries()[i].sql, period)));
    // There is a single record, so the detail band holding the five charts prints once.
    return {charts};
}

ReportItem chart(int index, const QRectF &rect)
{
    return ReportItem::drawn(rect, [index](const ReportContext &c, const QSizeF &size) -> std::optional<ReportDrawing> {
        const QVariant slices = c.value(chartColumn(index));
        // The value is invalid when the record lacks this chart's column; the rectangle is then
        // left empty.
        if (!slices.isValid())
            return std::nullopt;
        const ChartQuery &query = chartQueries()[index];
        return ChartPicture::draw(query.kind, query.title, slices.value<QList<ChartSlice>>(), size);
    });
}

// ---- 039 ----

struct Column {
    QString caption;
    // The same width sizes the page-header caption and the detail field, so the two stay aligned.
    double width;
    ReportText text;
};

QList<Column> microchippedColumns()
{
    const auto idAndName = [](const QString &id, const QString &name) -> ReportText {
        // The result is the id, a dash and the trimmed name, for example "12 - " followed by the
        // name.
        return [id, name](const ReportContext &c) { return c.text(id) + " - " + c.text(name).trimmed(); };
    };
    // The widths add up to 277. The loop in microchipped() places them from the left edge without
    // scaling them to the usable width.
    return {
        {"Animal:", 48, idAndName("id_animal", "nome_animal")},
        {"Raça:", 40, columnText("nome_raca")},
        {"Especie:", 22, columnText("nome_especie")},
        {"Grupo:", 30, columnText("nome_grupo")},
        {"Sexo:", 10, columnText("sexo")},
        {"Esterilizado:", 19, columnText("esterilizado")},
        {"Microchip:", 30, columnText("num_microchip")},
        {"Proprietário:", 78, idAndName("id_proprietario", "nome_proprietario")},
    };
}

QString microchippedSql(int unit)
{
    // Null and empty microchip texts are excluded here. The unit comes through the owner's row, so
    // an animal whose owner has no unit gets a null unit.
    QString sql = "select d.id_unidade_trabalho, e.nome as nome_Unidade_Trabalho, a.Id_Animal, a.Nome as nome_animal, "
                  "a.Id_Proprietario,d.nome as nome_Proprietario, a.Id_Especie, b.nome as nome_Especie, a.Id_Raca, "
                  "c.nome as nome_Raca, a.Id_Grupo_Animal, f.nome as nome_grupo, a.Sexo, a.Esterilizado, "
                  "a.Num_Microchip "
                  " from animal a "
                  " left join especie b on (a.id_especie = b.id_especie) "
                  " left join raca c on (a.id_raca = c.id_raca) "
                  " left join proprietario d on (a.id_proprietario = d.id_proprietario) "
                  " left join unidade_trabalho e on (d.id_unidade_trabalho = e.id_unidade_trabalho) "
                  " left join grupo_animal f on (a.id_grupo_animal = f.id_grupo_animal) "
                  " where (a.num_Microchip is not null) and (a.num_Microchip <> '') "
                  " and (a.inserido_em >= :dataInicia and a.inserido_em < :dataFim) ";
    // A unit of 0 or less lists every unit. microchipped() binds :unidade under the same test, so
    // the two checks must change together.
    if (unit > 0)
        sql += " and d.id_unidade_trabalho = :unidade ";
    // Ordering by unit first keeps each unit's rows together, which the unit group's page break
    // relies on.
    return sql + " order by d.id_unidade_trabalho, a.id_grupo_animal, a.id_animal ";
}

} // namespace

bool AnimalStatistics::isMicrochipped(const QString &microchip)
{
    // The comparison is case-sensitive, by UTF-16 unit. "" and "0" give false; "00", "1" and "A1"
    // give true. A text starting below '0', such as "-5", gives false.
    return QString::compare(microchip, QStringLiteral("0"), Qt::CaseSensitive) > 0;
}

QString AnimalStatistics::percentage(double part, double whole)
{
    // A whole of zero or less prints "0", and 1 of 4 prints "25". The 'g' format drops trailing
    // zeros.
    return QString::number(whole > 0 ? part * 100 / whole : 0, 'g', 15).replace('.', ',');
}

ReportDefinition AnimalStatistics::complete()
{
    ReportDefinition r = printedAtServerTime("REL037", "Animais Cadastrados Completo", QPageLayout::Portrait);
    // Unlike 038 and 039, this report takes no parameters: every animal is listed, whatever its
    // date or unit.
    r.paper = QPageSize::Letter;
    r.blankWhenEmpty = true;
    // Ordering by species, then group, then animal matches the two group keys below. Rows out of
    // that order would split a group into several headers and footers.
    r.sql = "Select a.Id_Proprietario, a.Id_Especie, a.Id_Raca, a.Id_Grupo_Animal, a.Nome as nome_animal, a.Id_Pelo, "
            "a.Sexo, a.Data_Nascimento, a.Esterilizado, a.Id_Porte, a.Num_Microchip, a.Cor, a.Sinais, a.Num_Pedigree, "
            "a.obs, b.nome as nome_especie, c.nome as nome_grupo, d.nome as nome_raca, e.nome as nome_proprietario "
            "from animal a left join especie b on (a.id_especie=b.id_especie) "
            "left join grupo_animal c  on (a.id_grupo_animal=c.id_grupo_animal) "
            "left join raca d  on (a.id_raca=d.id_raca) "
            "left join proprietario e  on (a.id_proprietario=e.id_proprietario) "
            "order by a.id_especie, a.id_grupo_animal, a.id_animal";
    // Each total counts the rows where its predicate holds. The sterilised flag must be exactly
    // "SIM", with the same case and no spaces.
    r.totals = {
        ReportTotal::countWhen(chipped, [](const ReportContext &c) { return isMicrochipped(c.text("num_microchip")); }),
        ReportTotal::countWhen(sterilised, [](const ReportContext &c) { return c.text("esterilizado") == "SIM"; }),
    };
    r.titleBand = ReportLayouts::centredHeading(r);

    ReportGroup species;
    species.key = [](const ReportContext &c) { return c.value("id_especie"); };
    species.header.height = 8;
    species.header.items = {ReportItem::column(QRectF(0, 1.5, 195, 6), "nome_especie", 11, true)};
    species.footer = countsBand("Total de Chipados da Espécie : ", "Total de Esterilizados da Espécie : ",
                                speciesLevel, true);

    ReportGroup group;
    group.key = [](const ReportContext &c) { return c.value("id_grupo_animal"); };
    group.header.height = 7;
    group.header.items = {
        ReportItem::field(QRectF(1, 0.5, 194, 5), [](const ReportContext &c) {
            return c.text("id_grupo_animal") + " - " + c.text("nome_grupo").trimmed();
        }, 9, true),
        ReportItem::rule(6, 195),
    };
    group.footer = countsBand("Chipados : ", "Esterilizados : ", groupLevel, false);
    // The order of this list sets the levels: species is level 1 and group is level 2, matching
    // speciesLevel and groupLevel.
    r.groups = {species, group};

    r.detail = animalBlock();
    r.summary = countsBand("Total de Chipados : ", "Total de Esterilizados da Espécie : ", 0, true);
    // The rule is prepended so that it is drawn above the totals.
    r.summary.items.prepend(ReportItem::rule(0.5, 195));
    return r;
}

ReportDefinition AnimalStatistics::consolidated(const ReportParameters &parameters)
{
    ReportDefinition r = printedAtServerTime("REL038", "Animais Cadastrados Consolidado", QPageLayout::Landscape);
    r.failureMessage = "Erro ao tentar abrir o relatório.";
    r.titleBand = ReportLayouts::centredHeading(r);
    // Only the dates are read from the parameters.
    const RowValues period = periodBounds(parameters, ":pDataInicial", ":pDataFinal");
    // Instead of a statement, load runs the five chart queries. The lambda keeps its own copy of
    // the period.
    r.load = [period](TdtmPrincipal &module) { return readCharts(module, period); };

    // Three charts above, the bars (the widest) and the last one below.
    const double w = r.usableWidth();
    const double gap = 2;
    // Example: with a usable width of 256, third is 84. The top row puts charts 0, 2 and 3 at x 0,
    // 86 and 172. Below, the bars span 0 to 170 and chart 4 sits at 172 again, so the columns line
    // up.
    const double third = (w - 2 * gap) / 3;
    const double height = 82;
    const double below = height + gap;
    // The detail holds two rows of 82 plus the gap between them, which makes 166.
    r.detail.height = 2 * height + gap;
    r.detail.items = {
        chart(0, QRectF(0, 0, third, height)),
        chart(1, QRectF(0, below, 2 * third + gap, height)),
        chart(2, QRectF(third + gap, 0, third, height)),
        chart(3, QRectF(2 * (third + gap), 0, third, height)),
        chart(4, QRectF(2 * (third + gap), below, third, height)),
    };
    return r;
}

ReportDefinition AnimalStatistics::microchipped(const ReportParameters &parameters)
{
    ReportDefinition r = printedAtServerTime("REL039", "Animais Microchipado", QPageLayout::Landscape);
    r.exportsText = false;
    r.failureMessage = "Erro ao gerar o relatório.";
    r.failureIsInformation = true;
    // The statement and its bindings apply the same unit test, so :unidade is bound only when the
    // SQL names it.
    r.sql = microchippedSql(parameters.unit);
    r.parameters = periodBounds(parameters, ":dataInicia", ":dataFim");
    if (parameters.unit > 0)
        r.parameters.set(":unidade", parameters.unit);

    const double w = r.usableWidth();
    const QList<Column> columns = microchippedColumns();
    r.pageHeader = ReportLayouts::centredHeading(r);
    const QString period = "Período de " + parameters.from.toString("dd/MM/yyyy") + " a "
                           + parameters.to.toString("dd/MM/yyyy");
    r.pageHeader.items += {
        ReportItem::label(QRectF(0, 21, w / 2, 5), period, 8),
        ReportItem::column(QRectF(0, 26, w, 5), "nome_unidade_trabalho", 9, true),
        ReportItem::rule(37, w),
    };
    r.detail.height = 5;
    double left = 0;
    for (const Column &column : columns) {
        r.pageHeader.items.append(ReportItem::label(QRectF(left, 31.5, column.width, 5), column.caption, 8, true));
        // Each detail field is 1 narrower than its header column, which leaves a gap between
        // neighbouring cells.
        r.detail.items.append(ReportItem::field(QRectF(left, 0.5, column.width - 1, 4.5), column.text, 7.5));
        left += column.width;
    }
    r.pageHeader.height = 38;

    ReportGroup unit;
    unit.key = [](const ReportContext &c) { return c.value("id_unidade_trabalho"); };
    // Each unit starts a new page, so the unit name in the page header belongs to every row on
    // that page.
    unit.startsNewPage = true;
    unit.footer = ReportLayouts::labelled("Todos da regional:",
                                          [](const ReportContext &c) { return QString::number(c.count(1)); });
    r.groups = {unit};
    r.summary = ReportLayouts::labelled("Total geral: ", [](const ReportContext &c) { return QString::number(c.count()); });
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}
