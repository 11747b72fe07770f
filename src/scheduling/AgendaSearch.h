#pragma once

#include <QDialog>
#include <QtGlobal>

class PagedListModel;
class QComboBox;
class QLineEdit;
class QTableView;
class TdtmPrincipal;
class QWidget;

namespace AgendaSearch {

// Shows "Localizar" modally over the agenda; the appointment key the user chose
// with "&OK", Enter or a double click, or 0 when the window closed without one.
qint64 pick(TdtmPrincipal &module, QWidget *agenda);

// "Localizar": the appointments of active owners found by owner, animal or
// document, one row per appointment.
class Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *optionList() const { return m_option; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel &rows() const { return *m_rows; }

    // "&Pesquisar"
    void search();
    // "&OK": keeps the appointment of the current row, if any, and closes.
    void confirm();
    // The appointment kept by "&OK"; 0 for none.
    qint64 chosen() const { return m_chosen; }

private:
    void sortByTitle(int column);
    void showQueryError();

    TdtmPrincipal &m_module;
    QComboBox *m_option;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_rows;
    qint64 m_chosen = 0;
};

} // namespace AgendaSearch
