/*
 * Defines the pending quota schedule report: one detail line per active draft-map row, ordered by
 * availability time, with the sums of the two vacancy counts in the summary. Captions, values and
 * total positions all come from the one list in columns(). A change to a column's left or width
 * therefore moves its caption, its value and its total together. The two totals are declared on
 * the definition as geral and femea, and the summary reads them back by those names.
 */
#include "reports/QuotaScheduleReport.h"

#include "reports/ReportLayouts.h"

namespace {

// One column's caption, horizontal place and width in millimetres, value and alignment.
struct Column {
    const char *caption;
    double left;
    double width;
    ReportText text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

constexpr auto right = Qt::AlignRight | Qt::AlignVCenter;

// Built anew on each call. The last column ends at 166 + 24 = 190 mm, the usable width of A4
// portrait with 10 mm margins.
QList<Column> columns()
{
    // The counts are printed with the same text helper as the other columns, under another name.
    const auto number = ReportLayouts::columnText;
    return {
        {"Unidade trabalho", 0, 67, ReportLayouts::columnText("unidade_trabalho")},
        {"Procedimento", 68, 30, ReportLayouts::columnText("tipo_procedimento")},
        {"Especie", 99, 19, ReportLayouts::columnText("especie")},
        {"Data/Hora", 119, 31,
         [](const ReportContext &c) { return ReportLayouts::dateTime(c, "data_hora_disponibilidade"); }},
        {"Qt. Geral", 150, 15, number("qt_vaga_disponivel_geral"), right},
        {"Qt. Fêmea grande", 166, 24, number("qt_vaga_disp_f_grande_porte"), right},
    };
}

// The title and code go on the first line, and the fixed name and print time on the second. Code
// and time are right-aligned in the last 40 and 50 mm.
ReportBand titleBand(const ReportDefinition &report)
{
    const double w = report.usableWidth();
    ReportBand band;
    band.height = 20;
    band.items = {
        ReportItem::label(QRectF(0, 0, w - 40, 6), report.title, 10, true),
        ReportItem::label(QRectF(w - 40, 0, 40, 5), report.code, 7, false, right),
        ReportItem::label(QRectF(0, 7, w - 50, 7), "Orvalume - ORVA", 14, true),
        ReportItem::field(QRectF(w - 50, 8, 50, 5),
                          [](const ReportContext &c) { return c.printedAt.toString("dd/MM/yyyy HH:mm:ss"); }, 8,
                          false, right),
    };
    return band;
}

// Used as the page header, so the captions and the rule under them at 6 mm repeat on every page.
ReportBand columnTitles(double width)
{
    ReportBand band;
    band.height = 7;
    for (const Column &c : columns())
        band.items << ReportItem::label(QRectF(c.left, 0.5, c.width, 5), QString::fromUtf8(c.caption), 8, true,
                                        c.alignment);
    band.items << ReportItem::rule(6, width);
    return band;
}

// Places the caption under the Data/Hora column and each sum under its count column by index into
// columns(), so reordering that list moves them.
ReportBand totals(double width)
{
    const QList<Column> all = columns();
    const auto sumOf = [](const QString &total) {
        // Reads the whole-report level and rounds to the nearest integer: a sum of 12.0 prints 12.
        return [total](const ReportContext &c) { return QString::number(qRound64(c.total(total))); };
    };
    ReportBand band;
    band.height = 8;
    band.items = {
        ReportItem::rule(0.5, width),
        ReportItem::label(QRectF(all[3].left, 1.5, all[3].width, 5), "Totais:", 8, true),
        ReportItem::field(QRectF(all[4].left, 1.5, all[4].width, 5), sumOf("geral"), 8, true, right),
        ReportItem::field(QRectF(all[5].left, 1.5, all[5].width, 5), sumOf("femea"), 8, true, right),
    };
    return band;
}

} // namespace

ReportDefinition QuotaScheduleReport::pending()
{
    ReportDefinition r;
    r.code = QStringLiteral("REL51");
    r.title = QStringLiteral("Programação de cotas ");
    r.serverTime = true;
    r.sql = QStringLiteral(
        " select mr.Id_unidade_trabalho,ut.Nome as unidade_trabalho,  mr.Id_tipo_procedimento, "
        "tp.Nome as tipo_procedimento, Data_hora_disponibilidade, Qt_vaga_disponivel_geral,"
        "Qt_vaga_disp_f_grande_porte,  mr.Id_Especie, ep.Nome as especie "
        " from   Mapa_rascunho mr "
        " left join Unidade_Trabalho ut on (mr.id_unidade_trabalho = ut.Id_Unidade_Trabalho) "
        " left join Tipo_Procedimento tp on (mr.id_tipo_procedimento = tp.Id_Tipo_Procedimento) "
        " left join Especie ep on (mr.id_especie = ep.Id_Especie) "
        " where Status_Registro = 'ATIVO' order by Data_hora_disponibilidade, mr.Id_Mapa_rascunho");
    // Each printed record adds its two vacancy columns to these totals.
    r.totals = {ReportTotal::sum("geral", "qt_vaga_disponivel_geral"),
                ReportTotal::sum("femea", "qt_vaga_disp_f_grande_porte")};

    const double width = r.usableWidth();
    r.titleBand = titleBand(r);
    r.pageHeader = columnTitles(width);
    // Each item sits 0.5 mm below the band's top and is 4.5 mm tall, so it fills the 5 mm band.
    r.detail.height = 5;
    for (const Column &c : columns())
        r.detail.items << ReportItem::field(QRectF(c.left, 0.5, c.width, 4.5), c.text, 8, false, c.alignment);
    r.summary = totals(width);
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}
