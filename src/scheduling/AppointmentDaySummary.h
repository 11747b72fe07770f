#pragma once

#include <QDate>
#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <utility>

class QTableView;
class RecordSet;
class RecordSetModel;
class TdtmPrincipal;

// "Resumo atend.": the appointments of one unit on one day, with their
// species, status and procedures, ordered by the column whose title is
// clicked.
class AppointmentDaySummary : public QWidget
{
    Q_OBJECT
public:
    // `chosen` gives the unit and the day to summarise.
    AppointmentDaySummary(TdtmPrincipal &module, std::function<std::pair<QVariant, QDate>()> chosen,
                          QWidget *parent = nullptr);

    // "&Atualizar": false, after telling the user, when the list cannot be read.
    bool refresh();
    // Orders the list by a column of the grid; false, with the list as first
    // read, when the column cannot order it.
    bool sortBy(int column);
    // Empties the list, as leaving the tab does.
    void closeList();

    RecordSet &rows() const { return *m_rows; }
    QTableView *grid() const { return m_grid; }
    QString proceduresOf(const QVariant &appointment) const;

private:
    void load(const QString &order);

    TdtmPrincipal &m_module;
    std::function<std::pair<QVariant, QDate>()> m_chosen;
    RecordSet *m_rows;
    RecordSetModel *m_model;
    QTableView *m_grid;
    QHash<qint64, QString> m_procedures;
    QVariant m_unit;
    QDate m_day;
};
