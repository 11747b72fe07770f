#pragma once

#include "reports/PageModel.h"

#include <QDialog>

class QLabel;
class ReportPageView;
class QPrinter;

// "Print Preview": the pages of a generated report, with zoom, page
// navigation, printing, saving (PDF, and text, CSV or HTML where the report
// offers them) and reopening a saved report.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const PageModel &model, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PageModel &model() const { return m_model; }
    // The printer with the paper and orientation last chosen in the printer setup.
    QPrinter &printer() { return *m_printer; }
    int currentPage() const;
    bool saveAs(const QString &fileName);

private:
    void buildToolbar();
    void saveWithDialog();
    void openSaved();
    void setupPrinter();
    void printReport();
    void showPosition();

    PageModel m_model;
    std::unique_ptr<QPrinter> m_printer;
    ReportPageView *m_view;
    QLabel *m_position;
};
