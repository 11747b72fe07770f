#pragma once

#include "export/DbfExport.h"
#include "export/ExtractionTable.h"

#include <QWidget>
#include <functional>
#include <optional>

class PagedListModel;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TdtmPrincipal;

// "Exportação de tabelas": the rows of the extraction table for a period and
// a status, listed a page at a time and exported, up to 120,000 of them, as a
// dBase table with its data dictionary beside it.
class TfrmExportaTabelas : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmExportaTabelas(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *tableList() const { return m_table; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QRadioButton *byAppointmentDate() const { return m_byAppointment; }
    QRadioButton *byCreationDate() const { return m_byCreation; }
    QComboBox *statusList() const { return m_status; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *exportButton() const { return m_export; }
    QGroupBox *tableGroup() const { return m_tableGroup; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const { return m_rows; }
    QLabel *searchPanel() const { return m_searchPanel; }
    QLabel *exportPanel() const { return m_exportPanel; }
    // Asks for the export's file; the save dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    void search();
    void exportRows();

    QSize sizeHint() const override;

private:
    QWidget *buildCriteria();
    QWidget *buildStatusLine();
    void fillStatuses();
    void sizeGrid();
    // The search the controls describe, or nothing (the clerk told why).
    std::optional<ExtractionSearch> checkedSearch() const;
    // Copies the searched rows to the dBase table; false, the clerk told, when
    // nothing was written.
    bool writeTable(const QString &path);

    TdtmPrincipal &m_module;
    QComboBox *m_table;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QRadioButton *m_byAppointment;
    QRadioButton *m_byCreation;
    QComboBox *m_status;
    QPushButton *m_search;
    QPushButton *m_export;
    QGroupBox *m_tableGroup;
    QTableView *m_grid;
    PagedListModel *m_rows;
    QLabel *m_searchPanel;
    QLabel *m_exportPanel;
    // The last search's statement, while it may be exported.
    std::optional<ExportQuery> m_searched;
    std::function<QString()> m_chooseFile;
};
