#pragma once

#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"

#include <functional>

// Lays a report's records out into pages. Groups break where their key
// differs from the previous record's; nothing is re-sorted.
class ReportGenerator
{
public:
    // Told of the progress every so many records; false stops the generation.
    using Progress = std::function<bool(int done, int total)>;

    ReportGenerator(const ReportDefinition &definition, const QList<RowValues> &rows);

    void setPrintedAt(const QDateTime &when) { m_context.printedAt = when; }
    void setModule(TdtmPrincipal *module) { m_context.module = module; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    PageModel generate();

    // A text broken into the lines it prints as, word-wrapped at the width
    // (millimetres); each line of the text starts a new one.
    static QStringList wrappedLines(const QString &text, double width, double fontSize, bool bold = false);

private:
    void startPage();
    void finishPage();
    void place(const ReportBand &band);
    double heightOf(const ReportBand &band) const;
    double textHeight(const ReportItem &item, const QString &text) const;
    double bottomLimit() const;
    void startLevel(int level);
    void addRecordToTotals();

    const ReportDefinition &m_def;
    const QList<RowValues> &m_rows;
    ReportContext m_context;
    Progress m_progress;
    PageModel m_model;
    double m_y = 0;
    bool m_pageOpen = false;
};
