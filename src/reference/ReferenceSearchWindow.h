#pragma once

#include <QPointer>
#include <QWidget>

class MaintenanceWindow;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TdtmPrincipal;

// The small search of a reference window: a field ("Código" or "Nome"), a text,
// the matching rows, and "&OK" that brings the chosen row into the window that
// opened it.
class ReferenceSearchWindow : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        QString caption;
        QString buttonCaption = QStringLiteral("&Pesquisar");
        bool trimsText = false;
        bool asksForFieldAndText = false;  // refuses an empty field or text with a message
        bool followsCurrentRow = false;    // every current row is shown at once in the opener
        bool sortableGrid = false;
        bool ownWindow = false;            // an ordinary window, not a child of the workspace
    };

    ReferenceSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, const Options &options,
                          QWidget *parent = nullptr);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }

    void runSearch();
    void confirm();

private:
    void showInOpener(int row);
    void sortBy(int column);

    TdtmPrincipal &m_module;
    QPointer<MaintenanceWindow> m_opener;
    Options m_options;
    QString m_table;
    QString m_key;
    QString m_order;
    QComboBox *m_field;
    QLineEdit *m_text;
    QPushButton *m_search;
    QPushButton *m_ok;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
};
