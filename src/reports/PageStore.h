#pragma once

#include "reports/PageModel.h"

#include <QTemporaryFile>

// The pages of a report kept out of memory as they are laid out: each one
// packed into a temporary file, the few last read kept at hand. What stays in
// memory is a position per page.
class PageStore : public PageSink
{
public:
    explicit PageStore(const PageFormat &report);

    const PageFormat &format() const { return m_format; }
    int pageCount() const { return int(m_offsets.size()) - 1; }

    // False when the temporary file cannot be written.
    bool add(const LaidOutPage &page) override;
    // The page at `index` (0-based); an empty one out of range or when it can
    // no longer be read.
    LaidOutPage page(int index) const;
    // Hands every page to a sink; false when the sink refuses one.
    bool sendTo(PageSink &sink) const;
    // Every page in memory, for a report known to be small.
    PageModel model() const;

private:
    PageFormat m_format;
    mutable QTemporaryFile m_file;
    QList<qint64> m_offsets{0};  // where each page starts, then the end of the last
    mutable QList<std::pair<int, LaidOutPage>> m_recent;  // the latest read first
};
