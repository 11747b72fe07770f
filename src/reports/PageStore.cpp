/*
 * Keeps laid-out pages outside memory. Each page is serialised with QDataStream, compressed and
 * appended to a temporary file that is opened with the first page. Its start offset is recorded,
 * so page i lies between offsets i and i+1. Reading seeks to those bytes, unpacks them and keeps
 * the last four pages read in a small cache. sendTo and model replay the pages in order, model
 * through a PageModelSink.
 */
#include "reports/PageStore.h"

#include <QDataStream>
#include <QDir>

namespace {

constexpr int pagesKept = 4;
constexpr int packing = 1;  // zlib's fastest: the texts repeat a lot

enum Flag : quint8 { Bold = 1, Wraps = 2, Framed = 4, Filled = 8, HasPicture = 16, HasDrawing = 32 };

void write(QDataStream &out, const PageElement &e)
{
    // Optional parts get a flag and are written only when present; readElement must read the same
    // fields in the same order.
    const quint8 flags = (e.bold ? Bold : 0) | (e.wraps ? Wraps : 0) | (e.framed ? Framed : 0)
                         | (e.fill.isValid() ? Filled : 0) | (e.picture.isNull() ? 0 : HasPicture)
                         | (e.drawing.isNull() ? 0 : HasDrawing);
    out << quint8(e.kind) << e.rect << e.text.toUtf8() << e.fontSize << quint32(e.alignment) << flags;
    if (flags & Filled)
        out << e.fill;
    if (flags & HasPicture)
        out << e.picture;
    if (flags & HasDrawing)
        out << e.drawing;
}

PageElement readElement(QDataStream &in)
{
    PageElement e;
    quint8 kind = 0;
    QByteArray text;
    quint32 alignment = 0;
    quint8 flags = 0;
    in >> kind >> e.rect >> text >> e.fontSize >> alignment >> flags;
    e.kind = PageElement::Kind(kind);
    e.text = QString::fromUtf8(text);
    e.alignment = Qt::Alignment(alignment);
    e.bold = flags & Bold;
    e.wraps = flags & Wraps;
    e.framed = flags & Framed;
    if (flags & Filled)
        in >> e.fill;
    if (flags & HasPicture)
        in >> e.picture;
    if (flags & HasDrawing)
        in >> e.drawing;
    return e;
}

void write(QDataStream &out, const QList<PageElement> &elements)
{
    out << quint32(elements.size());
    for (const PageElement &e : elements)
        write(out, e);
}

QList<PageElement> readElements(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    QList<PageElement> elements;
    // Reading stops as soon as the stream fails, so a damaged count cannot drive a long loop of
    // empty elements.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
        elements.append(readElement(in));
    return elements;
}

QByteArray packed(const LaidOutPage &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out, page.elements);
    // After the elements come the number of lines, then each line's text count and its UTF-8
    // texts, then the picture lists keyed by their line index.
    out << quint32(page.lines.size());
    for (const QStringList &line : page.lines) {
        out << quint32(line.size());
        for (const QString &text : line)
            out << text.toUtf8();
    }
    out << quint32(page.linePictures.size());
    for (auto it = page.linePictures.cbegin(); it != page.linePictures.cend(); ++it) {
        out << qint32(it.key());
        write(out, it.value());
    }
    return qCompress(bytes, packing);
}

LaidOutPage unpacked(const QByteArray &stored)
{
    const QByteArray bytes = qUncompress(stored);
    QDataStream in(bytes);
    LaidOutPage page;
    page.elements = readElements(in);
    quint32 lines = 0;
    in >> lines;
    for (quint32 i = 0; i < lines && in.status() == QDataStream::Ok; ++i) {
        quint32 texts = 0;
        in >> texts;
        QStringList line;
        for (quint32 t = 0; t < texts && in.status() == QDataStream::Ok; ++t) {
            QByteArray text;
            in >> text;
            line << QString::fromUtf8(text);
        }
        page.lines << line;
    }
    quint32 pictures = 0;
    in >> pictures;
    for (quint32 i = 0; i < pictures && in.status() == QDataStream::Ok; ++i) {
        qint32 line = 0;
        in >> line;
        page.linePictures.insert(line, readElements(in));
    }
    return page;
}

} // namespace

PageStore::PageStore(const PageFormat &report)
    : m_format(report), m_file(QDir::temp().filePath(QStringLiteral("orvalume-paginas-XXXXXX")))
{
}

bool PageStore::add(const LaidOutPage &page)
{
    if (!m_file.isOpen() && !m_file.open())
        return false;
    const QByteArray bytes = packed(page);
    // Seeking to the end offset first is needed because page() moves the file position while
    // reading back; the flush pushes the buffered bytes to the file before the next read.
    if (!m_file.seek(m_offsets.last()) || m_file.write(bytes) != bytes.size() || !m_file.flush())
        return false;
    // The end of this page becomes the start of the next.
    m_offsets.append(m_offsets.last() + bytes.size());
    return true;
}

LaidOutPage PageStore::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    // The most recently read pages come first; a hit is returned without touching the file.
    for (const auto &[kept, page] : m_recent) {
        if (kept == index)
            return page;
    }
    if (!m_file.seek(m_offsets[index]))
        return {};
    const LaidOutPage page = unpacked(m_file.read(m_offsets[index + 1] - m_offsets[index]));
    m_recent.prepend({index, page});
    // At most four pages are kept, and the page read longest ago falls off.
    if (m_recent.size() > pagesKept)
        m_recent.removeLast();
    return page;
}

bool PageStore::sendTo(PageSink &sink) const
{
    for (int i = 0; i < pageCount(); ++i) {
        if (!sink.add(page(i)))
            return false;
    }
    return true;
}

PageModel PageStore::model() const
{
    PageModel model;
    // Only the PageFormat part is assigned. The pages and their lines then arrive through the
    // sink, whose append shifts each page's picture indices.
    static_cast<PageFormat &>(model) = m_format;
    PageModelSink sink(model);
    sendTo(sink);
    return model;
}
