#pragma once

#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QStackedWidget;
class TdtmPrincipal;

// "Tabelas auxiliares": the three catalogues of the vaccination records in one
// window; the list at the top chooses the one the fields and actions work on.
class TfrmTallivoPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTallivoPrincipal(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *tableList() const { return m_tables; }
    MaintenanceWindow &current() const;

private:
    void choose(int index);

    QComboBox *m_tables;
    QStackedWidget *m_catalogues;
    QList<MaintenanceWindow *> m_windows;
};
