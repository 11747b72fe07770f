#pragma once

#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"

#include <functional>
#include <memory>

// The records of a report, read forward once.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // The next record into `row`; false after the last. May throw DbError.
    virtual bool next(RowValues &row) = 0;
    // How many records there are, as counted before the first was read.
    virtual int total() const = 0;
};

// Records already in memory.
class ListRows : public RowSource
{
public:
    explicit ListRows(const QList<RowValues> &rows) : m_rows(rows) {}
    bool next(RowValues &row) override;
    int total() const override { return int(m_rows.size()); }

private:
    QList<RowValues> m_rows;
    int m_next = 0;
};

// Lays a report's records out into pages, handing each page to a sink as soon
// as it is complete. Groups break where their key differs from the previous
// record's; nothing is re-sorted.
class ReportGenerator
{
public:
    // Told of the progress every so many records; false stops the generation.
    using Progress = std::function<bool(int done, int total)>;

    // The whole report in memory: generate() gives it.
    ReportGenerator(const ReportDefinition &definition, const QList<RowValues> &rows);
    // Page by page into `sink`: run() or step() lay it out.
    ReportGenerator(const ReportDefinition &definition, RowSource &rows, PageSink &sink);
    ~ReportGenerator();

    void setPrintedAt(const QDateTime &when) { m_context.printedAt = when; }
    void setModule(TdtmPrincipal *module) { m_context.module = module; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    PageModel generate();

    // Lays out up to `records` more records (and the end of the report after
    // the last); false once finished or stopped. Throws DbError from the rows.
    bool step(int records);
    // Lays out the rest; false when the progress or the sink stopped it.
    bool run();
    bool isFinished() const { return m_state == State::Finished; }
    int recordsDone() const { return m_context.recordCount; }
    int pagesDone() const { return m_pagesHanded; }

    static PageFormat formatOf(const ReportDefinition &definition);

    // A text broken into the lines it prints as, word-wrapped at the width
    // (millimetres); each line of the text starts a new one.
    static QStringList wrappedLines(const QString &text, double width, double fontSize, bool bold = false);

private:
    enum class State { NotStarted, Running, Finished, Stopped };

    void begin();
    void layOutRecord();
    void end();
    void startPage();
    void finishPage();
    void place(const ReportBand &band);
    double heightOf(const ReportBand &band) const;
    double textHeight(const ReportItem &item, const QString &text) const;
    double bottomLimit() const;
    void startLevel(int level);
    void addRecordToTotals();
    int changedGroup() const;

    const ReportDefinition &m_def;
    std::unique_ptr<RowSource> m_ownRows;
    PageModel m_model;
    std::unique_ptr<PageSink> m_ownSink;
    RowSource &m_rows;
    PageSink &m_sink;
    ReportContext m_context;
    Progress m_progress;
    State m_state = State::NotStarted;
    RowValues m_previous;
    RowValues m_current;
    bool m_hasCurrent = false;
    QList<QVariant> m_keys;
    LaidOutPage m_page;
    int m_pagesHanded = 0;
    double m_y = 0;
    bool m_pageOpen = false;
};
