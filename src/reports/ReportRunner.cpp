#include "reports/ReportRunner.h"

#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

#include <QSqlRecord>

QList<RowValues> ReportRunner::load(TdtmPrincipal &module, const ReportDefinition &definition)
{
    Statement q(module.orva(), definition.sql);
    for (const auto &[placeholder, value] : definition.parameters.items())
        q.bind(placeholder, value);
    q.exec();
    const QSqlRecord record = q.record();
    QStringList columns;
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
    if (!definition.load)
        return layOut(module, definition, load(module, definition), std::move(progress));
    bool failed = false;
    const QList<RowValues> rows = definition.load(module, &failed);
    PageModel model = layOut(module, definition, rows, std::move(progress));
    if (failed)
        model.failure = definition.failureMessage;
    return model;
}

PageModel ReportRunner::layOut(TdtmPrincipal &module, const ReportDefinition &definition, const QList<RowValues> &rows,
                               ReportGenerator::Progress progress)
{
    ReportGenerator generator(definition, rows);
    generator.setModule(&module);
    generator.setPrintedAt(definition.serverTime ? ServerClock::now(module.orva()) : QDateTime::currentDateTime());
    generator.setProgress(std::move(progress));
    return generator.generate();
}
