#pragma once

#include "export/DbfExport.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TdtmPrincipal;

// "044 - Exportação de dados.": every registered animal with its owner, its
// current address and group and its reference names, in the columns the
// user ticks, written to a dBase table.
class TfrmExportarDados : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmExportarDados(TdtmPrincipal &module, QWidget *parent = nullptr);

    QTableWidget *checklist() const { return m_checklist; }
    QCheckBox *selectAll() const { return m_selectAll; }
    QPushButton *exportButton() const { return m_export; }
    // Ticks or clears the entry named in the "Campo" column.
    void setTicked(const QString &entry, bool ticked);
    // Asks for the file; the save dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // The statement of the ticked entries, in checklist order, with the
    // columns the table gets; no columns when nothing is ticked.
    ExportQuery query() const;
    QList<DbfColumn> columns() const;

    void exportData();

private:
    QList<int> tickedEntries() const;

    TdtmPrincipal &m_module;
    QTableWidget *m_checklist;
    QCheckBox *m_selectAll;
    QPushButton *m_export;
    std::function<QString()> m_chooseFile;
};
