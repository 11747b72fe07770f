#pragma once

#include <QDialog>

class PagedListModel;
class QComboBox;
class QLineEdit;
class QTableView;
class TdtmPrincipal;

// "Pesquisa": finds an owner by CPF/CNPJ or by a part of the name and hands
// the chosen one back to the special allowances.
class TfrmPesquisa : public QDialog
{
    Q_OBJECT
public:
    // The owner last handed back; kept for the life of the program.
    struct Choice {
        qint64 id = 0;
        QString name;
        QString taxNumber;
    };
    static Choice &lastChoice();

    explicit TfrmPesquisa(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *optionList() const { return m_option; }
    QLineEdit *textEdit() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    PagedListModel *owners() const { return m_owners; }

    void search();
    void choose();

private:
    void refuse(const QString &message);

    TdtmPrincipal &m_module;
    QComboBox *m_option;
    QLineEdit *m_text;
    QTableView *m_grid;
    PagedListModel *m_owners;
};
