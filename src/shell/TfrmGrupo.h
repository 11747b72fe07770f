/*
 * Declares the maintenance window that edits profiles and, for each profile, the forms and reports
 * it may use. It builds on MaintenanceWindow and overrides postRow and deleteRow. It keeps a
 * profile selector, a form list, flag check boxes and a permission table shown from a standard
 * item model. The accessors expose these widgets so outside code can drive and read them.
 */
#pragma once

#include "widgets/MaintenanceWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTableView;

// Function 002: the profiles and, for each, the forms and reports it may use
// with its five flags. An ordinary window of its own.
class TfrmGrupo : public MaintenanceWindow
{
    Q_OBJECT
public:
    explicit TfrmGrupo(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *selection() const { return m_selection; }
    QComboBox *formList() const { return m_forms; }
    QCheckBox *flagBox(int flag) const { return m_flags[flag]; }
    QTableView *permissionList() const { return m_listView; }
    int permissionCount() const;
    QString permissionCell(int row, int column) const;

    void addForm();
    void removeForm();
    bool postRow() override;
    bool deleteRow() override;

private:
    static MaintenanceDescription describe();
    QWidget *buildPermissionPage();
    void loadForms(const QString &type);
    void loadPermissions();
    QStringList writePermissions(class Transaction &tx, const QVariant &profile);
    QString userOfProfile(const class Connection &connection, const QVariant &profile);
    bool refuseOutsideEditing();

    QLabel *m_profileName;
    QComboBox *m_selection;
    QComboBox *m_forms;
    // One check box per flag, reached through flagBox(flag), so valid flags are 0 to 4.
    QCheckBox *m_flags[5];
    QStandardItemModel *m_list;
    QTableView *m_listView;
};
