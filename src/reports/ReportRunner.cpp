/*
 * Gathers the ways to produce a report from its definition. load() reads all rows of the statement
 * on the program's own connection. run() then lays out such rows, or the report's own reading,
 * completely in memory. write() instead streams the records through ReportRows and the generator
 * page by page into an export file and reports failures through its out-parameters. The printed
 * time and the failure text are chosen the same way on both paths.
 */
#include "reports/ReportRunner.h"

#include "data/DbError.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportRows.h"

#include <QSqlRecord>

QList<RowValues> ReportRunner::load(TdtmPrincipal &module, const ReportDefinition &definition)
{
    // This uses the program's connection, unlike the streamed records, and it reads every row
    // before returning.
    Statement q(module.orva(), definition.sql);
    for (const auto &[placeholder, value] : definition.parameters.items())
        q.bind(placeholder, value);
    q.exec();
    const QSqlRecord record = q.record();
    QStringList columns;
    // Column names are lower-cased so that reports can look values up independently of how the
    // database spells them.
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i).toLower();
    QList<RowValues> rows;
    while (q.next()) {
        RowValues row;
        for (int i = 0; i < columns.size(); ++i)
            row.set(columns[i], q.value(i));
        rows.append(row);
    }
    return rows;
}

PageModel ReportRunner::run(TdtmPrincipal &module, const ReportDefinition &definition, ReportGenerator::Progress progress)
{
    const QList<RowValues> rows = definition.load ? definition.load(module) : load(module, definition);
    return layOut(module, definition, rows, std::move(progress));
}

PageModel ReportRunner::layOut(TdtmPrincipal &module, const ReportDefinition &definition, const QList<RowValues> &rows,
                               ReportGenerator::Progress progress)
{
    ReportGenerator generator(definition, rows);
    generator.setModule(&module);
    generator.setPrintedAt(printedAt(module, definition));
    generator.setProgress(std::move(progress));
    return generator.generate();
}

bool ReportRunner::write(TdtmPrincipal &module, const ReportDefinition &definition, ReportExport::Format format,
                         const QString &fileName, ReportGenerator::Progress progress, QString *why, int *pages)
{
    QString failure;
    try {
        // Opening the rows can throw DbError, before the file is created.
        const std::unique_ptr<RowSource> rows = ReportRows::open(module, definition);
        ReportExport::File file(ReportGenerator::formatOf(definition), format, fileName);
        ReportGenerator generator(definition, *rows, file);
        generator.setModule(&module);
        generator.setPrintedAt(printedAt(module, definition));
        generator.setProgress(std::move(progress));
        const bool laidOut = generator.run();
        // The page count is reported even when the run or the file then fails.
        if (pages)
            *pages = generator.pagesDone();
        if (laidOut && file.finish())
            return true;
        // This is reached when the generator stopped or the file could not be finished, and the
        // file gives the reason.
        failure = file.failure();
    } catch (const DbError &e) {
        failure = failureText(definition, e);
    }
    if (why)
        *why = failure;
    return false;
}

QDateTime ReportRunner::printedAt(TdtmPrincipal &module, const ReportDefinition &definition)
{
    // serverTime makes reports printed from different machines show the database server's clock
    // instead of the local one.
    return definition.serverTime ? ServerClock::now(module.orva()) : QDateTime::currentDateTime();
}

QString ReportRunner::failureText(const ReportDefinition &definition, const DbError &error)
{
    // The report's own message takes precedence, and the database's message is used only when the
    // report has none.
    return definition.failureMessage.isEmpty() ? error.message() : definition.failureMessage;
}
