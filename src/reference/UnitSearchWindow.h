#pragma once

#include <QPointer>
#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QLineEdit;
class QTableView;
class RecordSet;
class TdtmPrincipal;

// "Consultar" of the work units: the grid follows the typing, and the unit
// window always shows the unit the grid is on.
class UnitSearchWindow : public QWidget
{
    Q_OBJECT
public:
    UnitSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent = nullptr);
    ~UnitSearchWindow() override;

    // Opens one beside the unit window, with close and maximise buttons only.
    static UnitSearchWindow *open(TdtmPrincipal &module, MaintenanceWindow &opener);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    RecordSet &units() { return *m_units; }

private:
    void moveToTyped();
    void showInOpener();
    void sortBy(int column);

    QPointer<MaintenanceWindow> m_opener;
    QComboBox *m_field;
    QLineEdit *m_text;
    QTableView *m_grid;
    RecordSet *m_units;
};
