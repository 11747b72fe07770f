#include "reports/ReportExport.h"

#include "export/FileTarget.h"
#include "reports/PageRenderer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A spreadsheet runs a cell starting with one of these as a formula; a signed
// number alone stays a number.
bool readsAsFormula(const QString &value)
{
    static const QRegularExpression signedNumber(QStringLiteral("^[+-]\\d[\\d.,]*$"));
    static const QString formulaStarts = QStringLiteral("=+-@");
    return !value.isEmpty() && formulaStarts.contains(value.front()) && !signedNumber.match(value).hasMatch();
}

// Hands every write on to a file whole or not at all. A write that the disk
// cuts short reports no error, and the PDF writer stops at the first short
// write without one: the rest is tried again, so that the file fails with the
// system's reason.
class WholeWrites : public QIODevice
{
public:
    explicit WholeWrites(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        for (qint64 done = 0; done < size;) {
            const qint64 written = m_file.write(data + done, size - done);
            if (written <= 0)
                return -1;
            done += written;
        }
        return size;
    }

private:
    QFileDevice &m_file;
};

// A spreadsheet starts a formula at the start of any line of a cell.
QString withFormulasAsText(const QString &value)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString guarded;
    qsizetype lineStart = 0;
    for (QRegularExpressionMatchIterator breaks = lineBreak.globalMatch(value);;) {
        const QRegularExpressionMatch next = breaks.hasNext() ? breaks.next() : QRegularExpressionMatch();
        const qsizetype lineEnd = next.hasMatch() ? next.capturedStart() : value.size();
        const QString line = value.mid(lineStart, lineEnd - lineStart);
        if (readsAsFormula(line))
            guarded += '\'';
        guarded += line;
        if (!next.hasMatch())
            return guarded;
        guarded += next.captured();
        lineStart = next.capturedEnd();
    }
}

// RFC 4180: a cell holding a quote, the separator or a line break is quoted.
QString csvField(const QString &value)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[\",\r\n]"));
    QString field = withFormulasAsText(value);
    if (!field.contains(needsQuotes))
        return field;
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

// A vector picture is carried as an image at print resolution.
QImage pictureImage(const PageElement &picture)
{
    if (picture.drawing.isNull())
        return picture.picture;
    constexpr double pxPerMm = 150 / 25.4;
    QImage image(QSizeF(picture.rect.size() * pxPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PageRenderer::paintDrawing(painter, picture.drawing, QRectF(QPointF(0, 0), image.size()));
    return image;
}

// A picture as an image of the page's size, carried inside the document.
QString pictureCell(const PageElement &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pictureImage(picture).save(&buffer, "PNG");
    return QString("<td><img alt=\"\" style=\"width:%1mm;height:%2mm\" src=\"data:image/png;base64,%3\"></td>")
        .arg(picture.rect.width(), 0, 'f', 1)
        .arg(picture.rect.height(), 0, 'f', 1)
        .arg(QString::fromLatin1(png.toBase64()));
}

QString textLine(const QStringList &line)
{
    return line.join("  ") + '\n';
}

QString csvLine(const QStringList &line)
{
    QStringList fields;
    for (const QString &f : line)
        fields << csvField(f);
    return fields.join(',') + '\n';
}

QString htmlStart(const QString &title)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped()
           + "</title></head>\n<body>\n<table>\n";
}

const QString htmlEnd = QStringLiteral("</table>\n</body></html>\n");

QString htmlRow(const QStringList &line, const QList<PageElement> &pictures)
{
    QString out = "<tr>";
    for (const PageElement &picture : pictures)
        out += pictureCell(picture);
    for (const QString &f : line)
        out += "<td>" + f.toHtmlEscaped().replace('\n', "<br>") + "</td>";
    return out + "</tr>\n";
}

// The printed texts of each page, in one of the text formats.
class TextPages : public PageSink
{
public:
    TextPages(const PageFormat &report, ReportExport::Format format, QIODevice &device)
        : m_format(format), m_device(device)
    {
        if (format == ReportExport::Format::Html)
            m_written = put(htmlStart(report.title));
    }

    bool add(const LaidOutPage &page) override
    {
        QString out;
        for (int i = 0; i < page.lines.size(); ++i) {
            const QStringList &line = page.lines[i];
            out += m_format == ReportExport::Format::Text  ? textLine(line)
                   : m_format == ReportExport::Format::Csv ? csvLine(line)
                                                           : htmlRow(line, page.linePictures.value(i));
        }
        return m_written = m_written && put(out);
    }

    bool finish() override { return m_format != ReportExport::Format::Html ? m_written : m_written && put(htmlEnd); }

private:
    bool put(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        return m_device.write(bytes) == bytes.size();
    }

    ReportExport::Format m_format;
    QIODevice &m_device;
    bool m_written = true;
};

} // namespace

bool ReportExport::formatOf(const QString &fileName, Format *format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "pdf")
        *format = Format::Pdf;
    else if (suffix == "txt")
        *format = Format::Text;
    else if (suffix == "csv")
        *format = Format::Csv;
    else if (suffix == "htm" || suffix == "html")
        *format = Format::Html;
    else
        return false;
    return true;
}

QString ReportExport::text(const PageModel &model)
{
    QString out;
    for (const QStringList &line : model.lines)
        out += textLine(line);
    return out;
}

QString ReportExport::csv(const PageModel &model)
{
    QString out;
    for (const QStringList &line : model.lines)
        out += csvLine(line);
    return out;
}

QString ReportExport::html(const PageModel &model)
{
    QString out = htmlStart(model.title);
    for (int i = 0; i < model.lines.size(); ++i)
        out += htmlRow(model.lines[i], model.linePictures.value(i));
    return out + htmlEnd;
}

std::unique_ptr<PageSink> ReportExport::writer(const PageFormat &report, Format format, QIODevice &device)
{
    if (format == Format::Pdf)
        return std::make_unique<PageRenderer::PdfPages>(device, report);
    if (!report.exportsText)
        return nullptr;
    return std::make_unique<TextPages>(report, format, device);
}

bool ReportExport::write(const PageModel &model, Format format, QIODevice &device)
{
    const std::unique_ptr<PageSink> pages = writer(model, format, device);
    if (!pages)
        return false;
    const bool written = model.sendTo(*pages);
    return pages->finish() && written;
}

// Buffered; the last of the buffer is written and checked before the commit,
// which would not see it fail. Without a commit the file beside the named one
// goes away with `m_file`.
ReportExport::File::File(const PageFormat &report, Format format, const QString &fileName)
    : m_fileName(fileName)
{
    if (format != Format::Pdf && !report.exportsText) {
        m_failure = QStringLiteral("Este relatório só é gravado como PDF.");
        return;
    }
    const QString target = FileTarget::resolve(fileName, &m_failure);
    if (target.isEmpty())
        return;
    m_file.setFileName(target);
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail();
        return;
    }
    m_device = std::make_unique<WholeWrites>(m_file);
    m_writer = writer(report, format, *m_device);
}

ReportExport::File::~File()
{
    m_writer.reset();  // finishes with the device before the file goes
}

bool ReportExport::File::fail()
{
    if (m_failure.isEmpty())
        m_failure = QString("Não foi possível gravar o arquivo %1: %2").arg(m_fileName, m_file.errorString());
    m_writer.reset();
    return false;
}

bool ReportExport::File::add(const LaidOutPage &page)
{
    if (!m_writer)
        return false;
    return (m_writer->add(page) && m_file.error() == QFileDevice::NoError) || fail();
}

bool ReportExport::File::finish()
{
    if (!m_writer)
        return false;
    const bool finished = m_writer->finish();
    m_writer.reset();
    const bool written = finished && m_file.flush() && m_file.error() == QFileDevice::NoError;
    return (written && m_file.commit()) || fail();
}

bool ReportExport::save(const PageModel &model, Format format, const QString &fileName, QString *why)
{
    File file(model, format, fileName);
    if (model.sendTo(file) && file.finish())
        return true;
    if (why)
        *why = file.failure();
    return false;
}
