#include "reports/ReportExport.h"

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

QString csvField(QString value)
{
    if (readsAsFormula(value))
        value.prepend('\'');
    if (value.contains(',') || value.contains('"') || value.contains('\n')) {
        value.replace("\"", "\"\"");
        return '"' + value + '"';
    }
    return value;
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
        out += line.join("  ") + '\n';
    return out;
}

QString ReportExport::csv(const PageModel &model)
{
    QString out;
    for (const QStringList &line : model.lines) {
        QStringList fields;
        for (const QString &f : line)
            fields << csvField(f);
        out += fields.join(',') + '\n';
    }
    return out;
}

QString ReportExport::html(const PageModel &model)
{
    QString out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + model.title.toHtmlEscaped()
                  + "</title></head>\n<body>\n<table>\n";
    for (int i = 0; i < model.lines.size(); ++i) {
        out += "<tr>";
        for (const PageElement &picture : model.linePictures.value(i))
            out += pictureCell(picture);
        for (const QString &f : model.lines[i])
            out += "<td>" + f.toHtmlEscaped().replace('\n', "<br>") + "</td>";
        out += "</tr>\n";
    }
    return out + "</table>\n</body></html>\n";
}

bool ReportExport::write(const PageModel &model, Format format, QIODevice &device)
{
    if (format == Format::Pdf)
        return PageRenderer::writePdf(model, device);
    if (!model.exportsText)
        return false;
    const QByteArray content =
        (format == Format::Text ? text(model) : format == Format::Csv ? csv(model) : html(model)).toUtf8();
    return device.write(content) == content.size();
}

bool ReportExport::save(const PageModel &model, Format format, const QString &fileName, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (format != Format::Pdf && !model.exportsText)
        return refuse(QStringLiteral("Este relatório só é gravado como PDF."));
    // Unbuffered, so that every failed write shows at once with its reason:
    // the commit would not see a buffer that never reached the disk. Without
    // a commit the file beside the named one goes away with `file`.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        WholeWrites device(file);
        if (write(model, format, device) && file.error() == QFileDevice::NoError && file.commit())
            return true;
    }
    return refuse(QString("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
}
