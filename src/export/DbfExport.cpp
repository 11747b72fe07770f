/*
 * Exports a query to a dBase file under a progress dialog. run counts the rows and then reads them
 * inside one ReadSnapshot, so copyRowsToDbf can stop at the counted total and fail if fewer rows
 * arrive. tryOut only checks that the engine accepts the statement.
 */
#include "export/DbfExport.h"

#include "data/ReadSnapshot.h"
#include "data/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

// With 50 ms, the dialog refreshes at most every 200 rows and no more than about twenty times a
// second, so redrawing does not slow a large export.
constexpr qint64 rowsPerProgressStep = 200;
constexpr qint64 millisecondsPerProgressStep = 50;  // the counter moves and "Cancelar" answers this often

Statement prepared(Connection &connection, const QString &sql, const ExportQuery &query)
{
    Statement statement(connection, sql);
    for (const auto &[placeholder, value] : query.values)
        statement.bind(placeholder, value);
    return statement;
}

} // namespace

void DbfExport::tryOut(Connection &connection, const ExportQuery &query)
{
    // The "1 = 0" filter makes the engine parse and bind the whole statement while returning no
    // rows.
    prepared(connection, QStringLiteral("select count(*) from (%1) tried where 1 = 0").arg(query.sql), query).exec();
}

QString DbfExport::countStatement(const ExportQuery &query)
{
    return query.countSql.isEmpty() ? QStringLiteral("select count(*) from (%1) counted").arg(query.sql)
                                    : query.countSql;
}

bool DbfExport::run(Connection &connection, const ExportQuery &query, const QList<DbfColumn> &columns,
                    const QString &path, QWidget *parent)
{
    ReadSnapshot snapshot(connection);
    const qint64 total = prepared(connection, countStatement(query), query).scalar().toLongLong();

    QProgressDialog progress(QStringLiteral("Exportando registros..."), QStringLiteral("Cancelar"), 0,
                             int(qMin<qint64>(total, INT_MAX)), parent);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QCoreApplication::processEvents();

    Statement rows = prepared(connection, query.sql, query);
    rows.exec();
    QElapsedTimer sinceStep;
    sinceStep.start();
    try {
        copyRowsToDbf(rows, columns, total, path, [&](qint64 written) {
            // The check "written == total" makes the last row always show, even when it lands
            // mid-step.
            if ((written % rowsPerProgressStep == 0 && sinceStep.elapsed() >= millisecondsPerProgressStep)
                || written == total) {
                sinceStep.restart();
                progress.setLabelText(QStringLiteral("Exportando registros... %1 de %2.").arg(written).arg(total));
                progress.setValue(int(qMin<qint64>(written, INT_MAX)));
                // Letting events run here is the only point where a click on "Cancelar" is seen,
                // so wasCanceled can turn true.
                QCoreApplication::processEvents();
            }
            return !progress.wasCanceled();
        });
    } catch (const DbfCancelled &) {
        // The writer has already removed its temporary file, so the old file is unchanged.
        return false;
    }
    return true;
}
