/*
 * Builds the two prescription printouts. The prescription is laid out at once into a PageModel
 * from the values handed in. The standard text is returned as a definition with its own query, for
 * the caller to lay out. Both print their text through one sub-detail whose rows are the wrapped
 * lines of the record's text column, so each printed line is its own band and the pages can break
 * between any two lines.
 */
#include "reports/PrescriptionReports.h"

#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportRunner.h"

namespace {

// The column the text is read from: the standard text's query selects it by this name, and the
// prescription's single row is built with it.
const QString textColumn = QStringLiteral("descricao");
// The key under which each sub-detail row carries one wrapped line.
const QString lineColumn = QStringLiteral("linha");
constexpr double bodyFontSize = 10;
// Each wrapped line's band is exactly this tall, so a text that wraps into 100 lines takes 450 mm
// of bands.
constexpr double bodyLineHeight = 4.5;
// The lines are broken a little short of the page's width, so that no
// device's rounding of the letters pushes their end out of it.
constexpr double wrapSlack = 3;

// A null value prints as an empty string.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Reads the unit's name through the module's connection, trimmed of surrounding spaces; a null
// unit skips the query and gives an empty name.
QString unitName(TdtmPrincipal &module, const QVariant &unit)
{
    if (unit.isNull())
        return {};
    Statement q(module.orva(), QStringLiteral("select nome from unidade_trabalho where id_unidade_trabalho = :unit"));
    return q.bind(":unit", unit).scalar().toString().trimmed();
}

// A 38 mm title band. The centred title spans w - 80 so that it clears the 40 mm boxes at either
// side: with A4 portrait and 10 mm margins w is 190, so it runs from 40 to 150 mm.
ReportBand prescriptionHeading(const ReportDefinition &report, const PrescriptionPrint &values, const QString &unit)
{
    const double w = report.usableWidth();
    // An invalid appointment time leaves the date blank after its caption.
    const QString when = values.appointmentAt.isValid() ? values.appointmentAt.toString("dd/MM/yyyy HH:mm:ss") : QString();
    ReportBand band;
    band.height = 38;
    band.items = {
        ReportItem::field(QRectF(0, 0, 40, 4),
                          [](const ReportContext &c) { return c.printedAt.toString("dd/MM/yyyy HH:mm:ss"); }, 7),
        ReportItem::label(QRectF(40, 0, w - 80, 7), "Orvalume - ORVA", 14, true, Qt::AlignCenter),
        ReportItem::label(QRectF(w - 40, 0, 40, 5), report.code, 8, false, Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::label(QRectF(0, 7.5, w, 5), QString::fromUtf8("Receituário"), 10, true, Qt::AlignCenter),
        ReportItem::label(QRectF(0, 12.5, w, 5), unit, 10, false, Qt::AlignCenter),
        ReportItem::rule(19, w),
        ReportItem::label(QRectF(0, 21, w, 5),
                          QString::fromUtf8("Atendimento nº: ") + textOf(values.appointment) + "     "
                              + "Data/Hora atend.:" + when,
                          10),
        ReportItem::label(QRectF(0, 26, w, 5),
                          QString::fromUtf8("Proprietário : ") + textOf(values.owner) + " - " + values.ownerName, 10),
        ReportItem::label(QRectF(0, 31, w, 5), "Animal: " + textOf(values.animal) + " - " + values.animalName, 10),
    };
    return band;
}

// The record's text, one band per printed line, so that a text longer than
// a page goes on over the next ones.
ReportSubDetail textByLines(double width)
{
    ReportSubDetail lines;
    // Run for each detail record: wraps the record's text at the body font size and returns one
    // row per line.
    lines.rows = [width](const ReportContext &c) {
        QList<RowValues> rows;
        // With a 190 mm width, lines are wrapped to 187 mm, while each field stays 190 mm wide.
        for (const QString &line : ReportGenerator::wrappedLines(c.text(textColumn), width - wrapSlack, bodyFontSize))
            rows.append(RowValues{{lineColumn, line}});
        return rows;
    };
    lines.band.height = bodyLineHeight;
    // The field reads its line back from the context's subRow.
    lines.band.items = {ReportItem::field(QRectF(0, 0, width, bodyLineHeight),
                                          [](const ReportContext &c) { return c.subRow->value(lineColumn).toString(); },
                                          bodyFontSize)};
    return lines;
}

} // namespace

// The data come from the values rather than from a query, so the definition is laid out here over
// one row that carries the text under textColumn.
PageModel PrescriptionReports::prescription(TdtmPrincipal &module, const PrescriptionPrint &values)
{
    ReportDefinition report;
    report.code = QStringLiteral("REL001");
    report.title = QString::fromUtf8("Receituário");
    report.serverTime = true;
    report.exportsText = false;
    // The unit's name is read before the band is built, because the band holds it as a fixed
    // label.
    report.titleBand = prescriptionHeading(report, values, unitName(module, values.scheduledUnit));
    report.subDetail = textByLines(report.usableWidth());
    return ReportRunner::layOut(module, report, {RowValues{{textColumn, values.text}}});
}

// Reads its record with its own query and adds the common heading and the page-number footer.
ReportDefinition PrescriptionReports::standardText()
{
    ReportDefinition report;
    report.code = QStringLiteral("REL001");
    report.title = QString::fromUtf8("Texto do receituário");
    report.sql = QStringLiteral("select descricao from receituario_Padrao where Id_Receituario_padrao = 1");
    report.titleBand = ReportLayouts::commonHeading(report);
    report.subDetail = textByLines(report.usableWidth());
    report.pageFooter = ReportLayouts::pageNumberFooter(report);
    return report;
}
