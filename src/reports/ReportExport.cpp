#include "reports/ReportExport.h"

#include "reports/PageRenderer.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString csvField(QString value)
{
    if (value.contains(',') || value.contains('"') || value.contains('\n')) {
        value.replace("\"", "\"\"");
        return '"' + value + '"';
    }
    return value;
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
    for (const QStringList &line : model.lines) {
        out += "<tr>";
        for (const QString &f : line)
            out += "<td>" + f.toHtmlEscaped().replace('\n', "<br>") + "</td>";
        out += "</tr>\n";
    }
    return out + "</table>\n</body></html>\n";
}

bool ReportExport::save(const PageModel &model, Format format, const QString &fileName)
{
    if (format == Format::Pdf)
        return PageRenderer::writePdf(model, fileName);
    if (!model.exportsText)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString content = format == Format::Text ? text(model) : format == Format::Csv ? csv(model) : html(model);
    return file.write(content.toUtf8()) >= 0;
}
