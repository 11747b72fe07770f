#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class AddressGroup;
class PagedListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdtmPrincipal;

// "Pesquisa endereço.": streets of the street database by code, name,
// neighbourhood code or neighbourhood name; "&OK" writes the chosen street
// into the address group that opened it.
class TfrmEnderecoPesquisa : public QWidget
{
    Q_OBJECT
public:
    TfrmEnderecoPesquisa(TdtmPrincipal &module, AddressGroup *target, QWidget *parent = nullptr);
    ~TfrmEnderecoPesquisa() override;

    // Opens one for the group with the kind and text set, searched when asked,
    // beside the group's form or as a dialog.
    static TfrmEnderecoPesquisa *open(AddressGroup &target, const QString &kind, const QString &text, bool search,
                                      bool asDialog = false);

    void search();
    void sortBy(int column);
    void ok();

    QComboBox *kind() const { return m_kind; }
    QLineEdit *text() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    QString countPanel() const;
    QString searchPanel() const;
    PagedListModel *list() const;
    // The rows loaded so far, each by its lower-case column names.
    int rowCount() const;
    QVariantMap row(int index) const;


private:
    class StreetList;

    void showResult();

    TdtmPrincipal &m_module;
    QPointer<AddressGroup> m_target;
    QComboBox *m_kind;
    QLineEdit *m_text;
    QPushButton *m_search;
    QPushButton *m_ok;
    QTableView *m_grid;
    StreetList *m_rows;
    QLabel *m_count;
    QLabel *m_searched;
};
