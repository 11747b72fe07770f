#pragma once

#include "export/DbfWriter.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Connection;
class QWidget;

// A statement to export and the values bound to it.
struct ExportQuery {
    QString sql;
    QList<std::pair<QString, QVariant>> values;
    // A cheaper statement giving the number of rows of `sql`, where the caller
    // knows one (every join a look-up of at most one row); empty: `sql` is counted.
    QString countSql = {};
};

namespace DbfExport {

// The statement an export counts its rows with.
QString countStatement(const ExportQuery &query);

// Runs the statement of an export without reading a row of it, so that a
// statement the engine refuses is reported before the user chooses a file.
// Throws DbError.
void tryOut(Connection &connection, const ExportQuery &query);

// Writes the rows of `query` into a dBase table at `path` (".dbf" added unless
// it ends so), counting and reading them in one read-only snapshot, under an
// application-modal progress with "Cancelar". False when the user cancelled.
// Throws DbError or DbfError; a cancel or a failure leaves the old file as it was.
bool run(Connection &connection, const ExportQuery &query, const QList<DbfColumn> &columns, const QString &path,
         QWidget *parent = nullptr);

}
