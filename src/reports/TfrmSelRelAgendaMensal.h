#pragma once

#include <QWidget>

class QComboBox;
class TdtmPrincipal;

// The year, month and work unit of the monthly report of the procedures per
// professional.
class TfrmSelRelAgendaMensal : public QWidget
{
    Q_OBJECT
public:
    // Only opened as `report` "051" does it make the report.
    TfrmSelRelAgendaMensal(TdtmPrincipal &module, const QString &report, QWidget *parent = nullptr);

private:
    void showReport();

    TdtmPrincipal &m_module;
    QString m_report;
    QComboBox *m_year;
    QComboBox *m_month;
    QComboBox *m_unit;
};
