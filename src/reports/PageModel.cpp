/*
 * Keeps a whole laid-out report in memory and hands it back page by page to any sink, with all the
 * printed texts going along with the first page.
 */
#include "reports/PageModel.h"

QSizeF PageFormat::pageSizeMm() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

void PageModel::append(const LaidOutPage &page)
{
    const int firstLine = int(lines.size());
    pages.append(page.elements);
    lines += page.lines;
    // Picture keys count bands within their own page, so they are shifted by the lines already
    // kept: a picture at band 2 of a page that follows 10 lines is stored under 12.
    for (auto it = page.linePictures.cbegin(); it != page.linePictures.cend(); ++it)
        linePictures.insert(firstLine + it.key(), it.value());
}

bool PageModel::sendTo(PageSink &sink) const
{
    // Texts without pages (a model made by hand) still reach a text export.
    const int count = std::max(pageCount(), lines.isEmpty() ? 0 : 1);
    for (int i = 0; i < count; ++i) {
        LaidOutPage page;
        page.elements = pages.value(i);
        if (i == 0) {
            page.lines = lines;
            page.linePictures = linePictures;
        }
        if (!sink.add(page))
            return false;
    }
    return true;
}
