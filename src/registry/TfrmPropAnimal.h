#pragma once

#include "registry/OwnerChecks.h"
#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class AddressGroup;
class AnimalTab;
class VaccinationTab;
class FieldBinder;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolBar;
class RecordSet;
class TdtmPrincipal;

// "006 - Cadastro de proprietário e animal.": owners with their address and
// web account, then their animals, on three flat tabs.
class TfrmPropAnimal : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmPropAnimal(TdtmPrincipal &module, QWidget *parent = nullptr);
    ~TfrmPropAnimal() override;

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    RecordSet &owners() { return *m_owners; }
    RecordSet &address() { return *m_address; }
    AddressGroup &addressGroup() { return *m_addressGroup; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    // The control that edits a column of the owner or its address (and "Senha").
    QWidget *control(const QString &column) const;
    QString statusText() const;
    qint64 currentOwnerId() const { return m_currentOwnerId; }
    qint64 pendingAnimalId() const { return m_pendingAnimalId; }
    // The owner's key: the displayed code, or the owner last saved here.
    QVariant ownerKey() const;
    AnimalTab &animalTab() { return *m_animalTab; }
    VaccinationTab &vaccinationTab() { return *m_vaccinationTab; }

    // Loads one active owner, and then selects the animal named (0: none);
    // false, after saying why, while the owner is being inserted or changed.
    bool loadOwner(qint64 ownerId, qint64 animalId = 0);

    // The actions, as a clerk would click them.
    void appendOwner();
    void editOwner();
    bool postOwner();
    void cancelOwner();
    void refreshOwners();
    bool deleteOwner();
    void searchOwner();
    enum class Move { First, Prior, Next, Last };
    void move(Move where);
    void printOwner();
    // Chooses a tab: 0 "Proprietário", 1 "Animal", 2 "Vacinas"; false when
    // the owner's pending change keeps the window on its tab.
    bool showTab(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildOwnerPage();
    QWidget *buildOwnerGroup();
    void bindOwner();
    void openLookups();
    void ownerLoaded();
    void loadAccount();
    void showCaption();
    void updateActions();
    void setAccountEditable(bool editable);
    void setPasswordAsked(bool asked);
    void personTypeChanged();
    void taxNumberEdited();
    void nameLeft();
    void taxNumberLeft();
    bool pendingChange() const;
    bool hasNeighbour(const char *side);
    bool saveOwner();
    void failWith(const OwnerCheckFailure &failure);
    void mark(const QString &column);
    void clearMarks();
    void shareKeysWithAnimalTab();

    TdtmPrincipal &m_module;
    RecordSet *m_owners;
    RecordSet *m_address;
    FieldBinder *m_ownerFields;
    AddressGroup *m_addressGroup;
    QHash<QString, QAction *> m_actions;
    QToolBar *m_ownerToolbar;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QLabel *m_ownerStatus;
    QLabel *m_otherStatus;
    AnimalTab *m_animalTab = nullptr;
    VaccinationTab *m_vaccinationTab = nullptr;

    QLineEdit *m_code;
    QComboBox *m_unit;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_mobile;
    QLineEdit *m_messagePhone;
    QComboBox *m_personType;
    QLineEdit *m_taxNumber;
    QLineEdit *m_identity;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QCheckBox *m_blockWeb;
    QLineEdit *m_login;

    qint64 m_currentOwnerId = 0;
    qint64 m_pendingAnimalId = 0;
    bool m_passwordAsked = true;
    bool m_loading = false;
    // After "Atualizar": every active owner, walked by key instead of a list.
    bool m_browsingAll = false;
    bool m_hasPrior = false;
    bool m_hasNext = false;
};
