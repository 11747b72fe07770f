/*
 * Lays a report definition's bands out in millimetres onto pages, record by record, from a
 * forward-only row source, and hands each finished page to a sink. step() drives the work: its
 * first call runs begin(), which sizes the per-level counters and totals and opens the first page.
 * Each record then goes through layOutRecord(), which closes and reopens group levels by comparing
 * keys with the previous record, and place(), which breaks the page when a band would cross the
 * footer's limit. end() closes the open groups, places the summary and hands the last page. The
 * context that the bands' callbacks read (row, page, counts, totals) is shared state, updated in
 * exactly that order.
 */
#include "reports/ReportGenerator.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

// Every text measurement is made at this density, in pixels, and then divided back into
// millimetres, so heights do not depend on any screen.
constexpr double measuringDpi = 600;

const QImage &measuringDevice()
{
    // Built once, on first use, and shared by every measurement.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 600 / 0.0254 is about 23622.05, truncated to 23622 dots per metre.
        const int dotsPerMeter = int(measuringDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// 600 / 25.4 is about 23.62 px per mm, so a 50 mm wide item is measured at about 1181 px.
constexpr double pxPerMm = measuringDpi / 25.4;

} // namespace

bool ListRows::next(RowValues &row)
{
    // Once every row has been handed out, further calls keep returning false and leave `row`
    // untouched.
    if (m_next >= m_rows.size())
        return false;
    row = m_rows[m_next++];
    return true;
}

// m_ownRows and m_ownSink are declared before m_rows and m_sink, so the references bind to objects
// already built; m_model precedes m_ownSink, so the sink receives a constructed model.
ReportGenerator::ReportGenerator(const ReportDefinition &definition, const QList<RowValues> &rows)
    : m_def(definition), m_ownRows(std::make_unique<ListRows>(rows)), m_ownSink(std::make_unique<PageModelSink>(m_model)),
      m_rows(*m_ownRows), m_sink(*m_ownSink)
{
    m_context.printedAt = QDateTime::currentDateTime();
    // Only the format part of the model is set here; its pages arrive through the owned sink as
    // layout proceeds.
    static_cast<PageFormat &>(m_model) = formatOf(definition);
}

// Neither the rows nor the sink is owned, and m_def is a reference in both constructors, so all of
// them must outlive the generator.
ReportGenerator::ReportGenerator(const ReportDefinition &definition, RowSource &rows, PageSink &sink)
    : m_def(definition), m_rows(rows), m_sink(sink)
{
    m_context.printedAt = QDateTime::currentDateTime();
}

ReportGenerator::~ReportGenerator() = default;

PageFormat ReportGenerator::formatOf(const ReportDefinition &definition)
{
    return {definition.code, definition.title, definition.paper, definition.orientation, definition.exportsText};
}

// The very tall rectangle leaves the height unbounded, so the result is the full height of the
// text wrapped at the item's width.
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
    // CRLF is replaced first, so "a\r\nb" yields one break, not two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QTextOption option;
    // A word wider than the line is broken mid-word instead of overflowing.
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
        // A paragraph that produced no line still counts as one empty line, so blank lines
        // survive.
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

// The band's declared height, raised to the lowest item bottom; a stretching text item reaches
// down to its measured text. Example: band 8 mm, item at top 2 and 5 mm high whose text measures 9
// mm, giving bottom 11 and a band height of 11.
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
    // The footer is measured with the current context, so a footer whose text stretches raises the
    // limit.
    return m_def.pageSizeMm().height() - m_def.margins.bottom() - heightOf(m_def.pageFooter);
}

void ReportGenerator::startPage()
{
    m_page = LaidOutPage();
    // Set before the headings are placed, so they show this page's number.
    m_context.page = m_pagesHanded + 1;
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
    // The footer is placed at the limit, so it ends on the bottom margin however little the page
    // holds.
    m_y = bottomLimit();
    place(m_def.pageFooter);
    m_pageOpen = false;
    // Counted before the sink is asked, so pagesDone includes a page the sink refused.
    ++m_pagesHanded;
    if (!m_sink.add(m_page))
        m_state = State::Stopped;
    m_page = LaidOutPage();
}

// Puts a band at the current height, on a new page when it does not fit.
void ReportGenerator::place(const ReportBand &band)
{
    if (band.isEmpty() || (band.printsWhen && !band.printsWhen(m_context)))
        return;
    const double height = heightOf(band);
    const bool isFooter = &band == &m_def.pageFooter;
    const bool isHeading = &band == &m_def.titleBand || &band == &m_def.pageHeader;
    // Headings and the footer never break a page, which stops startPage() from recursing. A break
    // also needs content below the top margin, so a band taller than a page is placed anyway on
    // the fresh page instead of breaking endlessly.
    if (!isFooter && !isHeading && m_y + height > bottomLimit() && m_y > m_def.margins.top()) {
        finishPage();
        startPage();
    }
    QList<PageElement> &page = m_page.elements;
    const double left = m_def.margins.left();
    const double width = m_def.usableWidth();
    // The band's box comes first, so its items are drawn over it.
    if (band.framed || band.shade.isValid()) {
        PageElement box;
        box.kind = PageElement::Kind::Box;
        box.rect = QRectF(left, m_y, width, height);
        box.framed = band.framed;
        box.fill = band.shade;
        page.append(box);
    }
    // Collects the band's texts as one printed line for the text exports.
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
        m_page.linePictures.insert(int(m_page.lines.size()), pictures);
    // A band that has only rules or boxes adds no text line.
    if (!line.isEmpty() || !pictures.isEmpty())
        m_page.lines.append(line);
    // A drawing's texts follow the band's, the drawing beside the first of them.
    for (const auto &[drawing, lines] : drawings) {
        if (lines.isEmpty())
            continue;
        // Each drawing is keyed to its first text line; a drawing with no texts stays on the page
        // but never appears in the text.
        m_page.linePictures.insert(int(m_page.lines.size()), {drawing});
        m_page.lines += lines;
    }
    m_y += height;
}

// The group at `level` (1 the outermost) starts: its level and every inner one
// count again from zero.
void ReportGenerator::startLevel(int level)
{
    // Index 0 is the whole report, so startLevel(g + 1) for group g keeps the report and outer
    // groups. With 2 groups, a change in group 0 resets levels 1 and 2.
    for (int l = level; l < m_context.levelCounts.size(); ++l) {
        m_context.levelCounts[l] = 0;
        m_context.levelTotals[l].fill(0);
    }
}

void ReportGenerator::addRecordToTotals()
{
    // The amounts are computed once per record and added at every level, so each level holds its
    // sums since that level last restarted.
    QList<double> amounts;
    for (const ReportTotal &total : m_def.totals)
        amounts << total.amount(m_context);
    for (int l = 0; l < m_context.levelCounts.size(); ++l) {
        ++m_context.levelCounts[l];
        for (int t = 0; t < amounts.size(); ++t)
            m_context.levelTotals[l][t] += amounts[t];
    }
}

void ReportGenerator::begin()
{
    // One level per group, plus one for the whole report.
    const int levelCount = int(m_def.groups.size()) + 1;
    m_context.totals = &m_def.totals;
    m_context.levelCounts = QList<int>(levelCount, 0);
    m_context.levelTotals = QList<QList<double>>(levelCount, QList<double>(m_def.totals.size(), 0));
    m_keys = QList<QVariant>(m_def.groups.size());
    m_state = State::Running;
    // Read ahead: m_current always holds the record about to be laid out.
    m_hasCurrent = m_rows.next(m_current);
    // With no records and blankWhenEmpty set, a single empty page is handed without headings.
    // Otherwise the headings, summary and footer still print on one page.
    if (!m_hasCurrent && m_def.blankWhenEmpty) {
        ++m_pagesHanded;
        m_state = m_sink.add(LaidOutPage()) ? State::Finished : State::Stopped;
        return;
    }
    // The first page's headings may show the first record.
    if (m_hasCurrent)
        m_context.row = &m_current;
    startPage();
}

// The outermost group whose key differs from the previous record's; the
// number of groups when none does.
int ReportGenerator::changedGroup() const
{
    const int levels = int(m_def.groups.size());
    for (int g = 0; g < levels; ++g) {
        // On the first record every group counts as changed, so 0 is returned.
        if (m_context.recordCount == 0 || m_def.groups[g].key(m_context) != m_keys[g])
            return g;
    }
    return levels;
}

void ReportGenerator::layOutRecord()
{
    const int levels = int(m_def.groups.size());
    const bool first = m_context.recordCount == 0;
    m_context.row = &m_current;
    const int changed = changedGroup();
    if (!first && changed < levels) {
        // Footers of closing groups belong to the previous record, so they read it, innermost
        // first.
        m_context.row = &m_previous;
        for (int g = levels - 1; g >= changed; --g)
            place(m_def.groups[g].footer);
        m_context.row = &m_current;
    }
    for (int g = changed; g < levels; ++g) {
        m_keys[g] = m_def.groups[g].key(m_context);
        // The first record is already on a fresh page, so it never forces a break.
        if (m_def.groups[g].startsNewPage && !first) {
            finishPage();
            startPage();
        }
        // groupCount restarts at every break at any level.
        m_context.groupCount = 0;
        startLevel(g + 1);
        place(m_def.groups[g].header);
    }
    // Counted before the detail is placed, so the detail sees its own ordinal (1 for the first
    // record) and totals that include it.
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
        // Reset because `sub` points into a list that goes out of scope here.
        m_context.subRow = nullptr;
    }
}

// The footers of the groups still open, the summary and the last page footer,
// shown with the last record.
void ReportGenerator::end()
{
    // The last step's swap has moved the last laid-out record into m_previous.
    if (m_context.recordCount > 0)
        m_context.row = &m_previous;
    for (int g = int(m_def.groups.size()) - 1; g >= 0 && m_context.recordCount > 0; --g)
        place(m_def.groups[g].footer);
    place(m_def.summary);
    finishPage();
    // A sink that refused the last page leaves the state Stopped.
    if (m_state == State::Running)
        m_state = State::Finished;
}

bool ReportGenerator::step(int records)
{
    if (m_state == State::NotStarted)
        begin();
    for (int n = 0; n < records && m_state == State::Running; ++n) {
        if (!m_hasCurrent) {
            end();
            break;
        }
        layOutRecord();
        // After the swap, m_previous holds the record just laid out, and the old buffer receives
        // the next one.
        std::swap(m_previous, m_current);
        m_hasCurrent = m_rows.next(m_current);
        const int done = m_context.recordCount;
        // The count is cumulative, so progress is reported every 500 records however many records
        // each call asks for.
        if (m_progress && done % 500 == 0 && !m_progress(done, m_rows.total()))
            m_state = State::Stopped;
    }
    return m_state == State::Running;
}

bool ReportGenerator::run()
{
    while (step(500)) {
    }
    return isFinished();
}

PageModel ReportGenerator::generate()
{
    run();
    // Moved out, so the pages can be taken only once; with the streaming constructor nothing fills
    // m_model.
    return std::move(m_model);
}
