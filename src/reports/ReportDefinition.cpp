/*
 * Implements the helpers of the report model: factories for band items, lookup of named running
 * totals, the two kinds of total, and the page geometry in millimetres.
 */
#include "reports/ReportDefinition.h"

ReportItem ReportItem::label(const QRectF &rect, const QString &text, double fontSize, bool bold, Qt::Alignment alignment)
{
    // A label is a field whose text ignores the context.
    return field(rect, [text](const ReportContext &) { return text; }, fontSize, bold, alignment);
}

ReportItem ReportItem::field(const QRectF &rect, ReportText text, double fontSize, bool bold, Qt::Alignment alignment)
{
    ReportItem item;
    item.rect = rect;
    item.text = std::move(text);
    item.fontSize = fontSize;
    item.bold = bold;
    item.alignment = alignment;
    return item;
}

ReportItem ReportItem::column(const QRectF &rect, const QString &column, double fontSize, bool bold, Qt::Alignment alignment)
{
    return field(rect, [column](const ReportContext &c) { return c.text(column).trimmed(); }, fontSize, bold, alignment);
}

ReportItem ReportItem::rule(double y, double width)
{
    ReportItem item;
    item.kind = Kind::Rule;
    // A rule is a zero-height rectangle starting at the band's left edge.
    item.rect = QRectF(0, y, width, 0);
    return item;
}

ReportItem ReportItem::image(const QRectF &rect, const QImage &picture)
{
    ReportItem item;
    item.kind = Kind::Picture;
    item.rect = rect;
    item.picture = picture;
    return item;
}

ReportItem ReportItem::drawn(const QRectF &rect, ReportDrawer drawing)
{
    ReportItem item;
    // Same kind as an image; the drawing takes the place of a still picture.
    item.kind = Kind::Picture;
    item.rect = rect;
    item.drawing = std::move(drawing);
    return item;
}

double ReportContext::total(const QString &name, int level) const
{
    // Finds the total by name and reads the same index in the level's list. A missing list, an
    // unknown name or a level not yet filled gives 0.
    for (int i = 0; totals && i < totals->size(); ++i) {
        if ((*totals)[i].name == name)
            return levelTotals.value(level).value(i);
    }
    return 0;
}

ReportTotal ReportTotal::countWhen(const QString &name, std::function<bool(const ReportContext &)> condition)
{
    // Counts by adding 1 for each record where the condition holds and 0 otherwise.
    return {name, [condition = std::move(condition)](const ReportContext &c) { return condition(c) ? 1.0 : 0.0; }};
}

ReportTotal ReportTotal::sum(const QString &name, const QString &column)
{
    return {name, [column](const ReportContext &c) { return c.value(column).toDouble(); }};
}

QSizeF ReportDefinition::pageSizeMm() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4's 210 x 297 becomes 297 x 210.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double ReportDefinition::usableWidth() const
{
    // A4 portrait with the default 10 mm margins gives 210 - 10 - 10 = 190 mm.
    return pageSizeMm().width() - margins.left() - margins.right();
}
