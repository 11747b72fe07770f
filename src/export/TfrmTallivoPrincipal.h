#pragma once

#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QStackedWidget;
class QToolBar;
class TdtmPrincipal;

// "Tabelas auxiliares": the three catalogues of the vaccination records in one
// window; the list on its "Principal" page chooses the one the fields, the
// one toolbar and its keys work on.
class TfrmTallivoPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTallivoPrincipal(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *tableList() const { return m_tables; }
    QToolBar *toolbar() const { return m_toolbar; }
    MaintenanceWindow &current() const;

private:
    void choose(int index);
    void showActionsOf(MaintenanceWindow &catalogue);

    QToolBar *m_toolbar;
    QComboBox *m_tables;
    QStackedWidget *m_catalogues;
    QList<MaintenanceWindow *> m_windows;
};
