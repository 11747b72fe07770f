#pragma once

#include "export/DbfExport.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class TdtmPrincipal;

// "Exporta Agendamento": the appointments of a period, optionally of one
// booking unit, with their animal and the names of units, status and users,
// written to a dBase table the user chooses.
class TfrmExportaTabelaAgendamento : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmExportaTabelaAgendamento(TdtmPrincipal &module, QWidget *parent = nullptr);

    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QComboBox *unitList() const { return m_unit; }
    QPushButton *exportButton() const { return m_export; }
    // Asks for the file; the save dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // The statement for the chosen period and unit.
    ExportQuery query() const;
    static QList<DbfColumn> columns();

private:
    void fillUnits();
    void exportTable();

    TdtmPrincipal &m_module;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_unit;
    QPushButton *m_export;
    std::function<QString()> m_chooseFile;
};
