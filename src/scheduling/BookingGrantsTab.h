/*
 * Declares the tab that manages extra booking grants. The constructor builds the form and the
 * list, the public slots are wired to its buttons and to the list selection, and the accessors
 * expose the widgets and list model it holds. All state lives in the form fields and the list
 * model; the tab keeps no separate record of the selected owner.
 */
#pragma once

#include <QWidget>

class PagedListModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TdtmPrincipal;

// The tab "Agendamento especial" of the availability map: grants owners
// extra bookings, withdraws them, and sums up an owner's bookings.
class BookingGrantsTab : public QWidget
{
    Q_OBJECT
public:
    explicit BookingGrantsTab(TdtmPrincipal &module, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *taxNumberEdit() const { return m_taxNumber; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLineEdit *totalEdit() const { return m_total; }
    QPlainTextEdit *information() const { return m_information; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *grants() const { return m_grants; }

    void listGrants();
    void selectGrant(int row);
    void searchOwner();
    void showOwner();
    void include();
    void withdraw();
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(QLineEdit *field, const QString &message);

    // Held by reference, so the module must outlive the tab.
    TdtmPrincipal &m_module;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_taxNumber;
    QLineEdit *m_quantity;
    QLineEdit *m_total;
    QPlainTextEdit *m_information;
    QTableView *m_grid;
    PagedListModel *m_grants;
};
