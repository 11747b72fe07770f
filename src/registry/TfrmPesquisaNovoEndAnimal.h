#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class PagedListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TdtmPrincipal;

// "Pesquisa": animals with their owners by animal name or code, owner name or
// code, or microchip; "&OK" hands the chosen animal and its owner to the
// window that opened the dialog.
class TfrmPesquisaNovoEndAnimal : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPesquisaNovoEndAnimal(TdtmPrincipal &module, QWidget *parent = nullptr);

    // Who receives the chosen owner and animal; nothing is handed over once
    // the opener is gone.
    void setReceiver(QObject *opener, std::function<void(qint64 owner, qint64 animal)> receiver);

    void search();
    void sortByTitle(int column);
    void ok();

    QComboBox *kindList() const { return m_kind; }
    QLineEdit *textBox() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const { return m_rows; }
    QString statusText() const;

private:
    void showCount();

    TdtmPrincipal &m_module;
    QComboBox *m_kind;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_rows;
    QLabel *m_status;
    QPointer<QObject> m_opener;
    std::function<void(qint64, qint64)> m_receiver;
};
