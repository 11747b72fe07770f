#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TdtmPrincipal;

// The search of the user and profile windows: a field and a text, "&Localizar"
// lists the matches and counts them, "&OK" (or a double click, or Enter in the
// grid) brings the chosen row into the window that opened it.
class LocateSearchWindow : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        QString caption;
        QStringList columns;      // selected columns, the key first
        QStringList titles;
        bool upperCaseText = false;
    };

    LocateSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, const Options &options,
                       QWidget *parent = nullptr);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    QString statusText() const;

    void locate();
    void confirm();


private:
    TdtmPrincipal &m_module;
    QPointer<MaintenanceWindow> m_opener;
    Options m_options;
    QString m_table;
    QString m_key;
    QComboBox *m_field;
    QLineEdit *m_text;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
    QLabel *m_status;
};
