#pragma once

#include "reports/ReportGenerator.h"

#include <QStringList>
#include <memory>

class ReadSnapshot;
class Statement;
class TdtmPrincipal;

// The records of a report's statement, row by row from a forward-only
// result, counted and read in one read-only snapshot on a connection of their
// own: the program's connection stays free for the windows meanwhile (a
// statement run there would drop a pending row-by-row result).
class StatementRows : public RowSource
{
public:
    // Throws DbError when it cannot connect, count or run the statement.
    StatementRows(const TdtmPrincipal &module, const ReportDefinition &definition);
    ~StatementRows() override;

    // Throws DbError when the rows end before the count does.
    bool next(RowValues &row) override;
    int total() const override { return m_total; }

private:
    std::unique_ptr<TdtmPrincipal> m_connection;
    std::unique_ptr<ReadSnapshot> m_snapshot;
    std::unique_ptr<Statement> m_rows;
    QStringList m_columns;
    int m_total = 0;
    int m_read = 0;
};

namespace ReportRows {

// A report's records: those its own reading gives, else its statement's,
// streamed. Throws DbError.
std::unique_ptr<RowSource> open(TdtmPrincipal &module, const ReportDefinition &definition);

}
