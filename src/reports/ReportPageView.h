#pragma once

#include "reports/PageStore.h"

#include <QScrollArea>

class PageCanvas;

// Shows one page of a report at a time, painting only that page, so a report
// of thousands of pages opens at once; pages still being laid out join as
// they come.
class ReportPageView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, Fixed };

    ReportPageView(const PageStore &pages, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }  // 1-based
    int pageCount() const;
    void setCurrentPage(int page);
    void fitInView() { setZoom(Zoom::WholePage); }
    void fitToWidth() { setZoom(Zoom::PageWidth); }
    void setZoomFactor(double factor);

signals:
    void pageChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setZoom(Zoom zoom);
    void layoutCanvas();
    QSizeF pageSizePx() const;

    const PageStore &m_pages;
    PageCanvas *m_canvas;
    int m_page = 1;
    Zoom m_zoom = Zoom::WholePage;
    double m_factor = 1.0;
};
