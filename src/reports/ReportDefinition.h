#pragma once

#include "data/RowValues.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class TdtmPrincipal;
struct ReportTotal;

// What an item of a band can know while the report is laid out.
struct ReportContext {
    const RowValues *row = nullptr;  // the current record (the last one in footers and the summary)
    const RowValues *subRow = nullptr;
    int page = 1;
    int recordCount = 0;  // records printed so far
    int groupCount = 0;   // records printed in the innermost group so far
    QDateTime printedAt;
    TdtmPrincipal *module = nullptr;
    // Level 0 is the whole report, level 1 the outermost group, and so on; a
    // group's level starts again at its header.
    QList<int> levelCounts;            // records printed, by level
    QList<QList<double>> levelTotals;  // the report's totals in their order, by level
    const QList<ReportTotal> *totals = nullptr;

    QVariant value(const QString &column) const { return row ? row->value(column) : QVariant(); }
    QString text(const QString &column) const { return value(column).toString(); }
    int count(int level = 0) const { return levelCounts.value(level); }
    double total(const QString &name, int level = 0) const;
};

// A running total of the records: what each printed record adds to it at every
// level. Read with ReportContext::total().
struct ReportTotal {
    QString name;
    std::function<double(const ReportContext &)> amount;

    // The records for which the condition holds.
    static ReportTotal countWhen(const QString &name, std::function<bool(const ReportContext &)> condition);
    static ReportTotal sum(const QString &name, const QString &column);
};

// A vector picture drawn for the record, with the texts the text exports
// write in its place (one list per line).
struct ReportDrawing {
    QPicture picture;  // its bounding rectangle is scaled into the item's
    QList<QStringList> lines;
};

// Nothing: the item prints nothing for this record.
using ReportDrawer = std::function<std::optional<ReportDrawing>(const ReportContext &, const QSizeF &sizeMm)>;

using ReportText = std::function<QString(const ReportContext &)>;

// One thing printed in a band. Positions and sizes are millimetres from the
// band's top left corner.
struct ReportItem {
    enum class Kind { Text, Box, Rule, Picture };

    Kind kind = Kind::Text;
    QRectF rect;
    ReportText text;
    double fontSize = 8;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool stretches = false;  // word-wrapped, growing downwards as the text needs
    bool framed = false;
    QColor fill;             // Box: its shade
    QImage picture;          // Picture: scaled into the rectangle
    ReportDrawer drawing;    // Picture: drawn for each record, in place of `picture`

    static ReportItem label(const QRectF &rect, const QString &text, double fontSize = 8, bool bold = false,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem field(const QRectF &rect, ReportText text, double fontSize = 8, bool bold = false,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem column(const QRectF &rect, const QString &column, double fontSize = 8, bool bold = false,
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem rule(double y, double width);
    static ReportItem image(const QRectF &rect, const QImage &picture);
    static ReportItem drawn(const QRectF &rect, ReportDrawer drawing);
};

struct ReportBand {
    double height = 0;          // millimetres; stretching items may make it taller
    QList<ReportItem> items;
    bool framed = false;        // a frame around the whole band
    QColor shade;               // its background
    std::function<bool(const ReportContext &)> printsWhen;  // unset: always

    bool isEmpty() const { return items.isEmpty() && height <= 0; }
};

struct ReportGroup {
    std::function<QVariant(const ReportContext &)> key;
    ReportBand header;
    ReportBand footer;
    bool startsNewPage = false;
};

// A second list printed after each detail band, one band per row.
struct ReportSubDetail {
    std::function<QList<RowValues>(const ReportContext &)> rows;
    ReportBand band;
};

// A banded report: its page, its data and its bands, printed in the order
// title (first page), page header, group headers, detail, sub-detail, group
// footers, summary, page footer (every page).
struct ReportDefinition {
    QString code;
    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    bool serverTime = false;       // the print time from the database server
    bool blankWhenEmpty = false;   // no rows: one blank page
    bool exportsText = true;       // TXT, CSV and HTML offered besides the page format
    QString failureMessage;        // shown when its data cannot be read; else the engine's text
    bool failureIsInformation = false;  // its failureMessage comes with the information icon

    QString sql;                   // the master query
    RowValues parameters;
    // Reads the records in place of the master query, for a report drawn from
    // several queries; any of them failing throws DbError, and the report
    // fails as a whole.
    std::function<QList<RowValues>(TdtmPrincipal &)> load;
    QList<ReportTotal> totals;

    ReportBand titleBand;
    ReportBand pageHeader;
    QList<ReportGroup> groups;     // outermost first
    ReportBand detail;
    std::optional<ReportSubDetail> subDetail;
    ReportBand summary;
    ReportBand pageFooter;

    QSizeF pageSizeMm() const;
    double usableWidth() const;
};
