#pragma once

#include "scheduling/MapCloning.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Clonagem de agenda": copies the slot of CloneSource onto the days picked
// on a month's grid, for one unit or every unit.
class TfrmClonagemAgenda : public QDialog
{
    Q_OBJECT
public:
    // `generated` runs after the copies are written (the map lists its day again).
    TfrmClonagemAgenda(TdtmPrincipal &module, std::function<void()> generated, QWidget *parent = nullptr);

    QLabel *monthLabel() const { return m_month; }
    QComboBox *unitList() const { return m_units; }
    QTableWidget *grid() const { return m_grid; }
    QCheckBox *weekdays() const { return m_weekdays; }
    QPlainTextEdit *sourceSummary() const { return m_summary; }

    void moveMonth(int months);
    void toggleDay(int row, int column);
    void pickWeekdays(bool ticked);
    void generate();
    QList<QDate> pickedDays() const;

private:
    void draw();
    QString slotTime() const;  // " hh:mm"
    void setCell(int row, int column, int day, bool picked, const QString &suffix = {});

    TdtmPrincipal &m_module;
    std::function<void()> m_generated;
    QDate m_first;  // first day of the month shown
    QList<MapCloning::Unit> m_unitRows;
    QLabel *m_month;
    QComboBox *m_units;
    QTableWidget *m_grid;
    QCheckBox *m_weekdays;
    QPlainTextEdit *m_summary;
};
