/*
 * Drives a ReportGenerator over rows read from the database into the job's page store in slices of
 * about 40 ms, so pages can be shown while layout continues. layOutAMoment() is the unit of work:
 * a zero-interval timer repeats it on the event loop, and finishNow() repeats it in a loop. Both
 * stop at the first failure or cancellation, which are latched in m_error and m_cancelled.
 */
#include "reports/ReportLayoutJob.h"

#include "data/DbError.h"
#include "reports/ReportRows.h"
#include "reports/ReportRunner.h"

#include <QElapsedTimer>

namespace {

constexpr int momentMs = 40;  // short enough for the window to feel no pause
// Elapsed time is checked only between batches of 20 records, so a slice can overrun by as long as
// 20 records take.
constexpr int recordsPerCheck = 20;

} // namespace

ReportLayoutJob::ReportLayoutJob(TdtmPrincipal &module, const ReportDefinition &definition)
    : m_definition(definition), m_pages(ReportGenerator::formatOf(definition))
{
    // The rows are opened before the generator, which keeps a reference to them and to the member
    // copy of the definition.
    m_rows = ReportRows::open(module, m_definition);
    m_generator = std::make_unique<ReportGenerator>(m_definition, *m_rows, m_pages);
    m_generator->setModule(&module);
    m_generator->setPrintedAt(ReportRunner::printedAt(module, m_definition));
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReportLayoutJob::layOutOnTimer);
}

ReportLayoutJob::~ReportLayoutJob() = default;

bool ReportLayoutJob::layOutAMoment()
{
    if (m_cancelled || !m_error.isEmpty())
        return false;
    QElapsedTimer moment;
    moment.start();
    try {
        bool more = true;
        while (more && moment.elapsed() < momentMs)
            more = m_generator->step(recordsPerCheck);
        // A stop that is neither finished nor cancelled can only come from the page store refusing
        // a page.
        if (!more && !m_generator->isFinished() && !m_cancelled)
            m_error = QStringLiteral("Não foi possível guardar as páginas do relatório.");
        return more;
    } catch (const DbError &e) {
        m_error = ReportRunner::failureText(m_definition, e);
        return false;
    }
}

void ReportLayoutJob::setProgress(ReportGenerator::Progress progress)
{
    if (!progress)
        return m_generator->setProgress({});
    // The wrapper latches cancellation, so one false answer stops the layout for good.
    m_generator->setProgress([this, progress = std::move(progress)](int done, int total) {
        m_cancelled = m_cancelled || !progress(done, total);
        return !m_cancelled;
    });
}

void ReportLayoutJob::continueOnEventLoop()
{
    if (!isFinished() && m_error.isEmpty())
        m_timer.start();
}

void ReportLayoutJob::layOutOnTimer()
{
    const bool more = layOutAMoment();
    if (more) {
        emit advanced();
        return;
    }
    m_timer.stop();
    if (m_cancelled)
        return;
    if (m_error.isEmpty())
        emit finished();
    else
        emit failed(m_error);
}

bool ReportLayoutJob::finishNow()
{
    m_timer.stop();
    while (layOutAMoment()) {
    }
    if (m_error.isEmpty() && isFinished())
        emit finished();
    return isFinished();
}

void ReportLayoutJob::cancel()
{
    m_cancelled = true;
    m_timer.stop();
}
