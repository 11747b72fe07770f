#pragma once

#include "data/RowValues.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class TdtmPrincipal;

// What an item of a band can know while the report is laid out.
struct ReportContext {
    const RowValues *row = nullptr;  // the current record (the last one in footers and the summary)
    const RowValues *subRow = nullptr;
    int page = 1;
    int recordCount = 0;  // records printed so far
    int groupCount = 0;   // records printed in the innermost group so far
    QDateTime printedAt;
    TdtmPrincipal *module = nullptr;

    QVariant value(const QString &column) const { return row ? row->value(column) : QVariant(); }
    QString text(const QString &column) const { return value(column).toString(); }
};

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

    static ReportItem label(const QRectF &rect, const QString &text, double fontSize = 8, bool bold = false,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem field(const QRectF &rect, ReportText text, double fontSize = 8, bool bold = false,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem column(const QRectF &rect, const QString &column, double fontSize = 8, bool bold = false,
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem rule(double y, double width);
    static ReportItem image(const QRectF &rect, const QImage &picture);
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

    QString sql;                   // the master query
    RowValues parameters;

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
