#pragma once

#include <QPointer>
#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TdtmPrincipal;

// "Pesquisa profissional.": professionals by code or by the beginning of the
// name; "&OK" shows the chosen one in the professional window.
class ProfessionalSearchWindow : public QWidget
{
    Q_OBJECT
public:
    ProfessionalSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent = nullptr);

    static ProfessionalSearchWindow *open(TdtmPrincipal &module, MaintenanceWindow &opener);

    QComboBox *kindList() const { return m_kind; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    int resultCount() const;
    QString resultCell(int row, int column) const;

    void runSearch();
    void confirm();

private:
    TdtmPrincipal &m_module;
    QPointer<MaintenanceWindow> m_opener;
    QComboBox *m_kind;
    QLineEdit *m_text;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
};
