#include "reports/ReportGenerator.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

constexpr double measuringDpi = 600;

const QImage &measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(measuringDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

constexpr double pxPerMm = measuringDpi / 25.4;

} // namespace

ReportGenerator::ReportGenerator(const ReportDefinition &definition, const QList<RowValues> &rows)
    : m_def(definition), m_rows(rows)
{
    m_context.printedAt = QDateTime::currentDateTime();
    m_model.code = definition.code;
    m_model.title = definition.title;
    m_model.paper = definition.paper;
    m_model.orientation = definition.orientation;
    m_model.exportsText = definition.exportsText;
}

double ReportGenerator::textHeight(const ReportItem &item, const QString &text) const
{
    QFontMetricsF metrics(reportFont(item.fontSize, item.bold), &measuringDevice());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, item.rect.width() * pxPerMm, 1e6),
                                               int(item.alignment | Qt::TextWordWrap), text);
    return bounds.height() / pxPerMm;
}

QStringList ReportGenerator::wrappedLines(const QString &text, double width, double fontSize, bool bold)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : plain.split('\n')) {
        QTextLayout layout(paragraph, reportFont(fontSize, bold), &measuringDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * pxPerMm);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

double ReportGenerator::heightOf(const ReportBand &band) const
{
    double height = band.height;
    for (const ReportItem &item : band.items) {
        double bottom = item.rect.bottom();
        if (item.stretches && item.text)
            bottom = item.rect.top() + std::max(item.rect.height(), textHeight(item, item.text(m_context)));
        height = std::max(height, bottom);
    }
    return height;
}

double ReportGenerator::bottomLimit() const
{
    return m_def.pageSizeMm().height() - m_def.margins.bottom() - heightOf(m_def.pageFooter);
}

void ReportGenerator::startPage()
{
    m_model.pages.append(QList<PageElement>());
    m_context.page = int(m_model.pages.size());
    m_y = m_def.margins.top();
    m_pageOpen = true;
    if (m_context.page == 1)
        place(m_def.titleBand);
    place(m_def.pageHeader);
}

// The page footer sits at the bottom, whatever is left above it.
void ReportGenerator::finishPage()
{
    if (!m_pageOpen)
        return;
    m_y = bottomLimit();
    place(m_def.pageFooter);
    m_pageOpen = false;
}

// Puts a band at the current height, on a new page when it does not fit.
void ReportGenerator::place(const ReportBand &band)
{
    if (band.isEmpty() || (band.printsWhen && !band.printsWhen(m_context)))
        return;
    const double height = heightOf(band);
    const bool isFooter = &band == &m_def.pageFooter;
    const bool isHeading = &band == &m_def.titleBand || &band == &m_def.pageHeader;
    if (!isFooter && !isHeading && m_y + height > bottomLimit() && m_y > m_def.margins.top()) {
        finishPage();
        startPage();
    }
    QList<PageElement> &page = m_model.pages.last();
    const double left = m_def.margins.left();
    const double width = m_def.usableWidth();
    if (band.framed || band.shade.isValid()) {
        PageElement box;
        box.kind = PageElement::Kind::Box;
        box.rect = QRectF(left, m_y, width, height);
        box.framed = band.framed;
        box.fill = band.shade;
        page.append(box);
    }
    QStringList line;
    QList<PageElement> pictures;
    QList<std::pair<PageElement, QList<QStringList>>> drawings;
    for (const ReportItem &item : band.items) {
        PageElement e;
        e.rect = item.rect.translated(left, m_y);
        switch (item.kind) {
        case ReportItem::Kind::Rule:
            e.kind = PageElement::Kind::Line;
            break;
        case ReportItem::Kind::Box:
            e.kind = PageElement::Kind::Box;
            e.framed = item.framed;
            e.fill = item.fill;
            break;
        case ReportItem::Kind::Picture:
            e.kind = PageElement::Kind::Picture;
            if (item.drawing) {
                std::optional<ReportDrawing> drawn = item.drawing(m_context, item.rect.size());
                if (!drawn)
                    continue;
                e.drawing = drawn->picture;
                drawings.append({e, drawn->lines});
            } else {
                e.picture = item.picture;
                pictures.append(e);
            }
            break;
        case ReportItem::Kind::Text:
            e.text = item.text ? item.text(m_context) : QString();
            e.fontSize = item.fontSize;
            e.bold = item.bold;
            e.alignment = item.alignment;
            e.wraps = item.stretches;
            e.framed = item.framed;
            if (item.stretches)
                e.rect.setHeight(std::max(item.rect.height(), textHeight(item, e.text)));
            if (!e.text.isEmpty())
                line << e.text;
            break;
        }
        page.append(e);
    }
    if (!pictures.isEmpty())
        m_model.linePictures.insert(int(m_model.lines.size()), pictures);
    if (!line.isEmpty() || !pictures.isEmpty())
        m_model.lines.append(line);
    // A drawing's texts follow the band's, the drawing beside the first of them.
    for (const auto &[drawing, lines] : drawings) {
        if (lines.isEmpty())
            continue;
        m_model.linePictures.insert(int(m_model.lines.size()), {drawing});
        m_model.lines += lines;
    }
    m_y += height;
}

// The group at `level` (1 the outermost) starts: its level and every inner one
// count again from zero.
void ReportGenerator::startLevel(int level)
{
    for (int l = level; l < m_context.levelCounts.size(); ++l) {
        m_context.levelCounts[l] = 0;
        m_context.levelTotals[l].fill(0);
    }
}

void ReportGenerator::addRecordToTotals()
{
    QList<double> amounts;
    for (const ReportTotal &total : m_def.totals)
        amounts << total.amount(m_context);
    for (int l = 0; l < m_context.levelCounts.size(); ++l) {
        ++m_context.levelCounts[l];
        for (int t = 0; t < amounts.size(); ++t)
            m_context.levelTotals[l][t] += amounts[t];
    }
}

PageModel ReportGenerator::generate()
{
    const int levelCount = int(m_def.groups.size()) + 1;
    m_context.totals = &m_def.totals;
    m_context.levelCounts = QList<int>(levelCount, 0);
    m_context.levelTotals = QList<QList<double>>(levelCount, QList<double>(m_def.totals.size(), 0));
    if (m_rows.isEmpty() && m_def.blankWhenEmpty) {
        m_model.pages.append(QList<PageElement>());
        return m_model;
    }
    // The first page's headings may show the first record.
    if (!m_rows.isEmpty())
        m_context.row = &m_rows.first();
    startPage();
    const int levels = int(m_def.groups.size());
    QList<QVariant> keys(levels);
    for (int i = 0; i < m_rows.size(); ++i) {
        m_context.row = &m_rows[i];
        int changed = levels;  // the outermost group whose key changed
        for (int g = 0; g < levels; ++g) {
            const QVariant key = m_def.groups[g].key(m_context);
            if (i == 0 || key != keys[g]) {
                changed = g;
                break;
            }
        }
        if (i > 0 && changed < levels) {
            m_context.row = &m_rows[i - 1];
            for (int g = levels - 1; g >= changed; --g)
                place(m_def.groups[g].footer);
            m_context.row = &m_rows[i];
        }
        for (int g = changed; g < levels; ++g) {
            keys[g] = m_def.groups[g].key(m_context);
            if (m_def.groups[g].startsNewPage && i > 0) {
                finishPage();
                startPage();
            }
            m_context.groupCount = 0;
            startLevel(g + 1);
            place(m_def.groups[g].header);
        }
        ++m_context.recordCount;
        ++m_context.groupCount;
        addRecordToTotals();
        place(m_def.detail);
        if (m_def.subDetail) {
            const QList<RowValues> subRows = m_def.subDetail->rows(m_context);
            for (const RowValues &sub : subRows) {
                m_context.subRow = &sub;
                place(m_def.subDetail->band);
            }
            m_context.subRow = nullptr;
        }
        if (m_progress && i % 500 == 499 && !m_progress(i + 1, int(m_rows.size())))
            break;
    }
    for (int g = levels - 1; g >= 0 && !m_rows.isEmpty(); --g)
        place(m_def.groups[g].footer);
    place(m_def.summary);
    finishPage();
    return m_model;
}
