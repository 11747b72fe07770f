#pragma once

#include "documents/CardTexts.h"

#include <QWidget>

class PagedListModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TdtmPrincipal;

// "Impressão de carteira de identificação...": finds owners by name or code,
// one row per owner and animal, and prints the chosen animal's card in a
// modeless preview, closing itself once it has.
class TfrmSelRelCarteirinha : public QWidget
{
    Q_OBJECT
public:
    TfrmSelRelCarteirinha(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *kindList() const { return m_kind; }
    QLineEdit *textField() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *rows() const { return m_rows; }
    QPushButton *portraitButton() const { return m_portrait; }
    QPushButton *landscapeButton() const { return m_landscape; }

    // Room for the grid's ten columns.
    QSize sizeHint() const override { return {1180, 460}; }

    void locate();
    void printCard(CardLayout layout);

private:
    TdtmPrincipal &m_module;
    QComboBox *m_kind;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_rows;
    QPushButton *m_portrait;
    QPushButton *m_landscape;
};
