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

// What each page of a laid-out report shows, in millimetres. The preview, the
// printer, PDF and the exports all read it.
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

// What every page of a report shares.
struct PageFormat {
    QString code;
    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool exportsText = true;

    QSizeF pageSizeMm() const;
};

// One page as laid out, with the printed texts of its bands, band by band, for
// the text exports.
struct LaidOutPage {
    QList<PageElement> elements;
    QList<QStringList> lines;  // one per printed band, its item texts in order
    QHash<int, QList<PageElement>> linePictures;  // the pictures of a band, by its index in lines
};

// Takes the pages of a report one by one, in order, as they are laid out.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // False when the page could not be kept: the report stops there.
    virtual bool add(const LaidOutPage &page) = 0;
    // After the last page; false when what was taken could not be completed.
    virtual bool finish() { return true; }
};

// A whole report laid out in memory.
struct PageModel : PageFormat {
    QList<QList<PageElement>> pages;
    QList<QStringList> lines;  // one per printed band, its item texts in order
    QHash<int, QList<PageElement>> linePictures;  // the pictures of a band, by its index in lines

    int pageCount() const { return int(pages.size()); }
    void append(const LaidOutPage &page);
    // Hands the pages to a sink, the printed texts with the first one; false
    // when the sink refuses one.
    bool sendTo(PageSink &sink) const;
};

// Keeps the pages it takes in a model.
class PageModelSink : public PageSink
{
public:
    explicit PageModelSink(PageModel &model) : m_model(model) {}
    bool add(const LaidOutPage &page) override
    {
        m_model.append(page);
        return true;
    }

private:
    PageModel &m_model;
};

// Arial is printed with the family that has the same widths.
inline QFont reportFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
