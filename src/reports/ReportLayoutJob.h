#pragma once

#include "reports/PageStore.h"
#include "reports/ReportGenerator.h"

#include <QObject>
#include <QTimer>
#include <memory>

class TdtmPrincipal;

// Lays a report out into a page store in short steps on the event loop, so
// that its preview shows the first page at once and stays responsive while
// the rest is laid out.
class ReportLayoutJob : public QObject
{
    Q_OBJECT
public:
    // Opens the report's records; throws DbError when they cannot be read.
    ReportLayoutJob(TdtmPrincipal &module, const ReportDefinition &definition);
    ~ReportLayoutJob() override;

    const PageStore &pages() const { return m_pages; }
    int recordsDone() const { return m_generator->recordsDone(); }
    int recordsTotal() const { return m_rows->total(); }
    bool isFinished() const { return m_generator->isFinished(); }
    // Why the layout stopped: the records could not be read, or the pages kept.
    QString error() const { return m_error; }

    // Told of the progress every so many records while laying out; false
    // cancels the layout.
    void setProgress(ReportGenerator::Progress progress);
    bool isCancelled() const { return m_cancelled; }
    // Lays out for a moment; false once finished, failed or cancelled.
    bool layOutAMoment();
    // Goes on laying out on the event loop, telling of each moment.
    void continueOnEventLoop();
    // Lays out the rest now; false when it fails.
    bool finishNow();
    void cancel();

signals:
    void advanced();
    void finished();
    void failed(const QString &message);

private:
    void layOutOnTimer();

    ReportDefinition m_definition;
    std::unique_ptr<RowSource> m_rows;
    PageStore m_pages;
    std::unique_ptr<ReportGenerator> m_generator;
    QTimer m_timer;
    QString m_error;
    bool m_cancelled = false;
};
