#pragma once

#include "export/AdvancedSearchQuery.h"

#include <QWidget>
#include <functional>

class PagedListModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdtmPrincipal;

// "046 - Pesquisa Avançada.": animals with their active owner and current
// address, found by any combination of criteria, listed a page at a time,
// re-sorted by a column title, exported to dBase, and handed to the
// registration window.
class TfrmPesquisaAvancado : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPesquisaAvancado(TdtmPrincipal &module, QWidget *parent = nullptr);

    // The criteria, by group.
    struct Fields {
        QLineEdit *animalCode, *animalName, *colour, *pedigree, *marks, *microchip;
        QComboBox *species, *breed, *group, *coat, *size, *sex, *microchipped, *sterilised;
        QDateEdit *bornFrom, *bornTo;
        QCheckBox *ignoreBirthDates;
        QLineEdit *street, *houseNumber, *complement;
        QComboBox *neighbourhood, *district, *area;
        QLineEdit *ownerCode, *ownerName, *taxNumber, *identityCard;
        QComboBox *personType;
    };
    const Fields &fields() const { return m_fields; }
    AdvancedSearchCriteria criteria() const;

    PagedListModel *rows() const { return m_rows; }
    QTableView *grid() const { return m_grid; }
    QString messagePanel() const;
    QString countPanel() const;
    // Asks for the export's file; the save dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    void search();
    void sortByTitle(int column);
    void exportResult();
    void goToRegistration();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAnimalGroup();
    QWidget *buildAddressGroup();
    QWidget *buildOwnerGroup();
    QWidget *buildStatusLine();
    void fillLists();
    void showMessage(const QString &text, const QString &background = {});
    void showFailure();

    TdtmPrincipal &m_module;
    Fields m_fields;
    PagedListModel *m_rows;
    QTableView *m_grid;
    QLabel *m_message;
    QLabel *m_count;
    bool m_listsFilled = false;
    std::function<QString()> m_chooseFile;
};
