#pragma once

#include "reports/PageModel.h"

#include <QScrollArea>

class PageCanvas;

// Shows one page of a laid-out report at a time, painting only that page, so a
// report of thousands of pages opens at once.
class ReportPageView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, Fixed };

    ReportPageView(const PageModel &model, QWidget *parent = nullptr);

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

    const PageModel &m_model;
    PageCanvas *m_canvas;
    int m_page = 1;
    Zoom m_zoom = Zoom::WholePage;
    double m_factor = 1.0;
};
