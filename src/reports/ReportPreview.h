#pragma once

#include "reports/PageModel.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class PageStore;
class ReportLayoutJob;
class ReportPageView;
class QPrinter;

// "Print Preview": the pages of a generated report, with zoom, page
// navigation, printing, saving (PDF, and text, CSV or HTML where the report
// offers them) and reopening a saved report. A report still being laid out
// shows its pages as they come, with its progress and "Cancelar"; printing
// and saving wait for its end.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const PageModel &model, QWidget *parent = nullptr);
    // Goes on with the job's layout on the event loop.
    explicit ReportPreview(std::unique_ptr<ReportLayoutJob> job, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The whole report, laid out to its end: for a report known to be small.
    PageModel model() const;
    int pageCount() const;
    bool isLaidOut() const;
    // The printer with the paper and orientation last chosen in the printer setup.
    QPrinter &printer() { return *m_printer; }
    int currentPage() const;
    // Lays out the rest first.
    bool saveAs(const QString &fileName);
    void setCurrentPage(int page);

private:
    void build();
    void buildToolbar();
    void buildStatusRow();
    void followLayout();
    void layoutFinished();
    void layoutFailed(const QString &message);
    void cancelLayout();
    void saveWithDialog();
    void openSaved();
    void setupPrinter();
    void printReport();
    void showPosition();

    std::unique_ptr<ReportLayoutJob> m_job;
    std::unique_ptr<PageStore> m_ownPages;
    const PageStore &m_pages;
    std::unique_ptr<QPrinter> m_printer;
    ReportPageView *m_view = nullptr;
    QLabel *m_position;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QList<QAction *> m_needWholeReport;
};
