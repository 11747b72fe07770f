/*
 * Shows one report page at a time, scaled inside a scroll area. ReportPageView decides the zoom
 * factor and the canvas size, and PageCanvas paints only the page it is told to show. The page is
 * painted from the PageStore when it is painted, so pages added to the store later can be reached
 * with setCurrentPage. Both classes keep a reference to the store, so the store must outlive the
 * view.
 */
#include "reports/ReportPageView.h"

#include "reports/PageRenderer.h"

#include <QPainter>
#include <QScrollBar>

namespace {

// Also reserved on each side when the fit zooms are worked out, so the page shadow and edge stay
// visible.
constexpr int pageMargin = 12;  // grey around the page, in pixels

} // namespace

class PageCanvas : public QWidget
{
public:
    PageCanvas(const PageStore &pages, QWidget *parent) : QWidget(parent), m_pages(pages) {}

    // The index is 0-based, while ReportPageView's page numbers start at 1.
    void showPage(int pageIndex, double factor)
    {
        m_pageIndex = pageIndex;
        m_factor = factor;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QRect page = rect().adjusted(pageMargin, pageMargin, -pageMargin, -pageMargin);
        // A 3-pixel offset shadow is drawn first, so the white page covers it except along the
        // right and bottom edges.
        painter.fillRect(page.translated(3, 3), Qt::darkGray);
        painter.fillRect(page, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(page.topLeft());
        // The renderer draws the page at its 100 % size, and the zoom comes only from this scale.
        painter.scale(m_factor, m_factor);
        PageRenderer::paintPage(painter, m_pages.page(m_pageIndex).elements);
    }

private:
    const PageStore &m_pages;
    int m_pageIndex = 0;
    double m_factor = 1.0;
};

ReportPageView::ReportPageView(const PageStore &pages, QWidget *parent)
    : QScrollArea(parent), m_pages(pages), m_canvas(new PageCanvas(pages, this))
{
    setWidget(m_canvas);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    layoutCanvas();
}

int ReportPageView::pageCount() const
{
    return m_pages.pageCount();
}

void ReportPageView::setCurrentPage(int page)
{
    // With an empty store the range is 1..1, so the page stays 1 rather than becoming 0.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    if (page == m_page)
        return;
    m_page = page;
    // Each new page opens at its top rather than at the old page's scroll position.
    verticalScrollBar()->setValue(0);
    layoutCanvas();
    emit pageChanged();
}

void ReportPageView::setZoomFactor(double factor)
{
    m_factor = factor;
    setZoom(Zoom::Fixed);
}

void ReportPageView::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    layoutCanvas();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A fixed zoom keeps its factor, and only the fit modes follow the viewport's size.
    if (m_zoom != Zoom::Fixed)
        layoutCanvas();
}

// The page at 100 % on this screen, in pixels.
QSizeF ReportPageView::pageSizePx() const
{
    // For example, 210 mm at 96 dpi is 210 × 96 / 25.4 ≈ 793.7 px.
    return m_pages.format().pageSizeMm() * (logicalDpiX() / 25.4);
}

void ReportPageView::layoutCanvas()
{
    const QSizeF page = pageSizePx();
    const QSize room = viewport()->size() - QSize(2 * pageMargin, 2 * pageMargin);
    if (m_zoom == Zoom::PageWidth)
        m_factor = room.width() / page.width();
    else if (m_zoom == Zoom::WholePage)
        m_factor = std::min(room.width() / page.width(), room.height() / page.height());
    // Keeps the factor above zero when the viewport is smaller than the margins.
    m_factor = std::max(m_factor, 0.05);
    m_canvas->resize((page * m_factor).toSize() + QSize(2 * pageMargin, 2 * pageMargin));
    m_canvas->showPage(m_page - 1, m_factor);
}
