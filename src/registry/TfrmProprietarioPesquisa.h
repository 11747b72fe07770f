#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class PagedListModel;
class QComboBox;
class QLineEdit;
class QTableView;
class TdtmPrincipal;

// "Pesquisa prorietário.": picks an owner, of any status, for one side of the
// animal transfer. The side is filled as the user moves through the rows and
// again on "&OK".
class TfrmProprietarioPesquisa : public QWidget
{
    Q_OBJECT
public:
    using Receiver = std::function<void(int side, qint64 ownerId, const QString &name, const QString &address)>;

    TfrmProprietarioPesquisa(TdtmPrincipal &module, QWidget *parent = nullptr);

    void setSide(int side) { m_side = side; }
    int side() const { return m_side; }
    // Once the opener has closed, the receiver is never called.
    void setReceiver(QObject *opener, Receiver receiver);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const { return m_rows; }

    void search();
    void confirm();

    // The address a row shows: type, name, number, complement and
    // neighbourhood, each only when given; at most 200 characters.
    static QString addressText(const PagedListModel &rows, int row);


private:
    void handOver(int row);

    TdtmPrincipal &m_module;
    int m_side = 1;
    Receiver m_receiver;
    QPointer<QObject> m_opener;
    QComboBox *m_field;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_rows;
};
