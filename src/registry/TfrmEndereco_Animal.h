#pragma once

#include "registry/TfrmPesquisaNovoEndAnimal.h"
#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class AddressGroup;
class DateEntry;
class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolBar;
class RecordSet;
class RecordSetModel;
class TdtmPrincipal;

// "024 - Endereço do animal.": the addresses an animal has lived at, each with
// its map coordinates; a new one is added for the animal chosen in the search
// dialog. Also exports every animal that has an owner to a dBase table.
class TfrmEndereco_Animal : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmEndereco_Animal(TdtmPrincipal &module, QWidget *parent = nullptr);
    ~TfrmEndereco_Animal() override;

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    RecordSet &address() { return *m_address; }
    RecordSet &history() { return *m_history; }
    AddressGroup &addressGroup() { return *m_addressGroup; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    QToolBar *toolbar() const { return m_toolbar; }
    QLineEdit *ownerCodeBox() const { return m_ownerCode; }
    QLineEdit *ownerNameBox() const { return m_ownerName; }
    QLineEdit *animalCodeBox() const { return m_animalCode; }
    QComboBox *animalList() const { return m_animal; }
    DateEntry *dateBox() const { return m_date; }
    QTableView *historyGrid() const { return m_historyGrid; }
    QString statusText() const;
    // The search dialog while it is open.
    TfrmPesquisaNovoEndAnimal *searchDialog() const { return m_search; }
    // Where "&Exportação..." asks for the file (a save dialog unless replaced).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    // The statement "&Exportação..." copies: every animal that has an owner.
    static QString exportStatement();

    // The actions, as a clerk would use them.
    void openSearch();
    // What the dialog's "&OK" does: the owner and its animals, the animal
    // current, and a new address started for it.
    void choose(qint64 ownerKey, qint64 animalKey);
    void append();
    void edit();
    bool save();
    void cancel();
    bool remove();
    void refresh();
    enum class Move { First, Prior, Next, Last };
    void move(Move where);
    void exportAnimals();
    // 0 "Animal", 1 "Histórico de endereços do animal.".
    void showPage(int index);
    void sortHistory(int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAnimalPage();
    QWidget *buildChoiceRows();
    QWidget *buildAddressGroup();
    QWidget *buildHistoryPage();
    void buildToolbar();
    void loadOwner(qint64 ownerKey);
    void animalChosen();
    QVariant currentAnimal() const;
    QString currentAnimalName() const;
    void emptyAddress();
    void loadHistory(const QString &orderColumn = {});
    void showDate();
    bool checkTyped();
    void updateActions();

    TdtmPrincipal &m_module;
    RecordSet *m_address;
    RecordSet *m_history;
    RecordSetModel *m_historyModel = nullptr;
    QHash<QString, QAction *> m_actions;
    QToolBar *m_toolbar = nullptr;
    QButtonGroup *m_pageButtons;
    QStackedWidget *m_pages;
    AddressGroup *m_addressGroup = nullptr;
    QPointer<TfrmPesquisaNovoEndAnimal> m_search;
    std::function<QString()> m_chooseFile;
    bool m_listsOpen = false;

    QVariant m_ownerKey;
    QLineEdit *m_ownerCode = nullptr;
    QLineEdit *m_ownerName = nullptr;
    QLineEdit *m_animalCode = nullptr;
    QComboBox *m_animal = nullptr;
    DateEntry *m_date = nullptr;
    QTableView *m_historyGrid = nullptr;
    QList<QLabel *> m_panels;
};
