/*
 * Builds the bands, items and text callbacks that the list reports share; positions and sizes are
 * in millimetres within the band, and widths come from the report's usable width. Callbacks
 * capture column names or values by copy and read the row only when the band is placed.
 */
#include "reports/ReportLayouts.h"

#include "data/TdtmPrincipal.h"

namespace {

ReportItem printTime(const QRectF &rect, Qt::Alignment alignment)
{
    // Formats the context's printedAt, not the current time, in 8 pt.
    return ReportItem::field(rect, [](const ReportContext &c) { return c.printedAt.toString("dd/MM/yyyy HH:mm:ss"); },
                             8, false, alignment);
}

} // namespace

ReportBand ReportLayouts::commonHeading(const ReportDefinition &report)
{
    const double w = report.usableWidth();
    ReportBand band;
    band.height = 20;
    // The product name takes all but the right 40 mm, where the code sits; the rule at 19 mm lies
    // inside the 20 mm band.
    band.items = {
        ReportItem::label(QRectF(0, 0, w - 40, 7), "Orvalume - ORVA", 14, true),
        ReportItem::label(QRectF(w - 40, 0, 40, 5), report.code, 8, false, Qt::AlignRight | Qt::AlignVCenter),
        printTime(QRectF(0, 7, w / 2, 4), Qt::AlignLeft | Qt::AlignVCenter),
        ReportItem::label(QRectF(0, 12, w, 6), report.title, 10, false, Qt::AlignCenter),
        ReportItem::rule(19, w),
    };
    return band;
}

ReportBand ReportLayouts::pageNumberFooter(const ReportDefinition &report)
{
    ReportBand band;
    band.height = 6;
    // Right-aligned in the last 30 mm of the usable width.
    band.items = {ReportItem::field(QRectF(report.usableWidth() - 30, 1, 30, 5),
                                    [](const ReportContext &c) { return "Pag.: " + QString::number(c.page); }, 8,
                                    false, Qt::AlignRight | Qt::AlignVCenter)};
    return band;
}

ReportBand ReportLayouts::labelled(const QString &label, ReportText value)
{
    ReportBand band;
    band.height = 8;
    band.items = {ReportItem::label(QRectF(0, 2, 35, 5), label, 8, true),
                  ReportItem::field(QRectF(35, 2, 30, 5), std::move(value), 8)};
    return band;
}

ReportBand ReportLayouts::countSummary(const QString &label)
{
    return labelled(label, [](const ReportContext &c) { return QString::number(c.recordCount); });
}

ReportBand ReportLayouts::centredHeading(const ReportDefinition &report)
{
    const double w = report.usableWidth();
    ReportBand band;
    band.height = 21;
    band.items = {
        ReportItem::label(QRectF(40, 0, w - 80, 7), "Orvalume - ORVA", 14, true, Qt::AlignCenter),
        ReportItem::label(QRectF(w - 40, 0, 40, 5), report.code, 8, false, Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::label(QRectF(0, 8, w, 6), report.title, 10, false, Qt::AlignCenter),
        printTime(QRectF(0, 14, w, 4), Qt::AlignCenter),
        ReportItem::rule(20, w),
    };
    return band;
}

ReportItem ReportLayouts::captioned(double x, double y, double width, const QString &caption, ReportText value,
                                   bool bold)
{
    // Ensures exactly one added space: "Nome:" becomes "Nome: ", while "Nome: " stays as it is.
    const QString spaced = caption.endsWith(' ') ? caption : caption + ' ';
    return ReportItem::field(QRectF(x, y, width, 4.5),
                             [spaced, value = std::move(value)](const ReportContext &c) { return spaced + value(c); },
                             8, bold);
}

ReportText ReportLayouts::columnText(const QString &column)
{
    return [column](const ReportContext &c) { return c.text(column).trimmed(); };
}

ReportText ReportLayouts::dateText(const QString &column)
{
    return [column](const ReportContext &c) { return date(c, column); };
}

QString ReportLayouts::yesNo(const QString &value)
{
    const QString v = value.trimmed();
    // Only an exact "N" or "S" after trimming is translated; any other value is returned as given,
    // untrimmed.
    return v == "N" ? QStringLiteral("Não") : v == "S" ? QStringLiteral("Sim") : value;
}

QString ReportLayouts::telephones(const QString &home, const QString &mobile, const QString &message)
{
    // Empty parts are still joined, so ("123", "", "") gives "123 /  / ".
    return QStringList{home.trimmed(), mobile.trimmed(), message.trimmed()}.join(" / ");
}

QString ReportLayouts::date(const ReportContext &context, const QString &column)
{
    const QVariant value = context.value(column);
    // Without a module there is no dialect to read the stored value with, so an empty text is
    // returned.
    if (value.isNull() || !context.module)
        return {};
    return context.module->dialect().readDateTime(value).toString("dd/MM/yyyy");
}

QString ReportLayouts::dateTime(const ReportContext &context, const QString &column)
{
    const QVariant value = context.value(column);
    if (value.isNull() || !context.module)
        return {};
    const QDateTime stamp = context.module->dialect().readDateTime(value);
    // Example: a stamp at 00:00:00 prints only dd/MM/yyyy, while 14:30:00 adds the time.
    return stamp.toString(stamp.time() == QTime(0, 0) ? "dd/MM/yyyy" : "dd/MM/yyyy HH:mm:ss");
}
