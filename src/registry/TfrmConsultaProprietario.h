#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class PagedListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TdtmPrincipal;

// "Consulta proprietário.": finds active owners by owner or animal data, one
// row per owner and animal, and hands the chosen pair to the window that
// opened it.
class TfrmConsultaProprietario : public QWidget
{
    Q_OBJECT
public:
    TfrmConsultaProprietario(TdtmPrincipal &module, QWidget *parent = nullptr);

    // Who takes the chosen owner and animal (0 for none) on "&OK". It returns
    // false when it cannot take it now (it then says why itself): nothing is
    // written and the consult stays open. Once the opener has closed, it is
    // never called.
    void setReceiver(QObject *opener, std::function<bool(qint64 ownerId, qint64 animalId)> receiver);
    // Who takes, at each microchip search, the animal of the first row found
    // (0 for none) as the animal to select at the opener's next owner load.
    void setPendingAnimalReceiver(std::function<void(qint64 animalId)> receiver);

    QComboBox *fieldList() const { return m_field; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const { return m_rows; }
    QString statusText() const;

    void locate();
    void confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sortByTitle(int column);

    TdtmPrincipal &m_module;
    std::function<bool(qint64, qint64)> m_receiver;
    std::function<void(qint64)> m_pendingAnimalReceiver;
    QPointer<QObject> m_opener;
    QComboBox *m_field;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_rows;
    QLabel *m_status;
};
