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
        // The messages of asksForFieldAndText, and whether an empty text takes the focus itself.
        QString noFieldMessage = QStringLiteral("Falta selecionar o campo a ser pesquisado!");
        QString noTextMessage = QStringLiteral("Falta digitar o texto a ser pesquisado!");
        bool focusesEmptyText = false;
        QString order = {};                // of the result until a title is clicked; empty: the engine's
        bool selectsFirstRow = false;      // a search makes its first row current
        bool needsRowToClose = false;      // "&OK" without a current row leaves the search open
        // "&OK" while the opener's row is being inserted or changed: said, and
        // the search stays open; empty: the search closes and the opener keeps its row.
        QString openerEditingMessage = {};
    };

    ReferenceSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, const Options &options,
                          QWidget *parent = nullptr);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    int resultCount() const;
    QString resultCell(int row, int column) const;

    void runSearch();
    void confirm();

private:
    bool refusedForMissing(const QString &text);
    bool showInOpener(int row);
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
