#pragma once

#include "reports/PageModel.h"

#include <QSaveFile>
#include <memory>

class QIODevice;

// The report as PDF, or its printed texts, band by band, as plain text,
// comma-separated text or an HTML document; written page by page as the
// pages come.
namespace ReportExport {

enum class Format { Pdf, Text, Csv, Html };

// The format a file name's extension asks for; false for none known.
bool formatOf(const QString &fileName, Format *format);
QString text(const PageModel &model);
// Text a spreadsheet would take for a formula is kept as text.
QString csv(const PageModel &model);
QString html(const PageModel &model);

// Writes the pages it takes in a format on an open device; nullptr when the
// report has no such export.
std::unique_ptr<PageSink> writer(const PageFormat &report, Format format, QIODevice &device);
// Writes the report in the given format on an open device; false when the
// report has no such export or the device refuses a write.
bool write(const PageModel &model, Format format, QIODevice &device);

// A file written page by page beside the named one, which takes its place
// only when finish() completes it: on any failure, or when it goes before
// that, the previous file stays as it was and no partial file is left.
class File : public PageSink
{
public:
    File(const PageFormat &report, Format format, const QString &fileName);
    ~File() override;
    bool add(const LaidOutPage &page) override;
    bool finish() override;
    // Why the file could not be written.
    QString failure() const { return m_failure; }

private:
    bool fail();

    QString m_fileName;
    QSaveFile m_file;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<PageSink> m_writer;
    QString m_failure;
};

// Writes the report to a file as File does; false, with the reason in `why`,
// when the file cannot be written or the report has no such export.
bool save(const PageModel &model, Format format, const QString &fileName, QString *why = nullptr);

}
