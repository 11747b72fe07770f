#pragma once

#include "export/DbfExport.h"
#include "widgets/PagedListModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Dialect;

// What the table extractor searches: a period of whole days on the
// appointment date or on the row's creation date, and optionally one
// appointment status by name (empty for every status).
struct ExtractionSearch {
    QDate from;
    QDate to;
    bool byAppointmentDate = false;
    QString status;
};

// The flat extraction table "Exportacao2" as the extractor lists, exports and
// documents it: each column with its grid title and its data-dictionary line.
namespace ExtractionTable {

constexpr qint64 exportLimit = 120000;

// The rows of the period, from its first day at 00:00 up to (not including)
// the day after its last day; the status travels bound.
PagedListModel::Query query(const ExtractionSearch &search);
// Every column of the rows of `query`, in the grid's order.
ExportQuery exportQuery(const PagedListModel::Query &query);

// The grid's 57 columns (every column but the animal's birth date).
QList<PagedListModel::Column> gridColumns(const Dialect &dialect);
// The column the grid is ordered by: the appointment.
int appointmentColumn();
// Every column of the table, as the dBase table gets it.
QList<DbfColumn> exportColumns();

// The data dictionary, line by line, under its title and section headings.
QStringList dictionaryLines();
// The dictionary's file beside the chosen path: "saida" or "saida.dbf" gives
// "saida.txt".
QString dictionaryPath(const QString &chosenPath);
// Writes the dictionary in Windows-1252, each line ended by CR LF, in place of
// the file there (a target as FileTarget takes it) only once it is complete.
// False, with nothing changed, when it cannot be written.
bool writeDictionary(const QString &path);

}
