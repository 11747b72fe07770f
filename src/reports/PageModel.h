#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report laid out once: what each page shows, in millimetres, and the
// printed texts band by band for the text exports. The preview, the printer,
// PDF and the exports all read it.
struct PageElement {
    enum class Kind { Text, Box, Line, Picture };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    double fontSize = 8;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = false;
    bool framed = false;
    QColor fill;
    QImage picture;  // Picture: drawn scaled into the rectangle
    QPicture drawing;  // Picture: a vector one, its bounding rectangle scaled into the rectangle
};

struct PageModel {
    QString code;
    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool exportsText = true;
    QList<QList<PageElement>> pages;
    QList<QStringList> lines;  // one per printed band, its item texts in order
    QHash<int, QList<PageElement>> linePictures;  // the pictures of a band, by its index in lines
    QString failure;  // shown before the report: some of its data could not be read

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSizeMm() const;
};

// Arial is printed with the family that has the same widths.
inline QFont reportFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
