#pragma once

#include "widgets/FunctionWindow.h"
#include "widgets/OwnerLookup.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

class DateEntry;
class QAction;
class QComboBox;
class QLineEdit;
class QTableView;
class RecordSet;
class TdtmPrincipal;

// Dated occurrences of an animal, each of an occurrence type; a type that
// closes the case forbids any further occurrence of that animal. Occurrences
// are added and deleted, never changed.
class TfrmRegistroOcorrencia : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmRegistroOcorrencia(TdtmPrincipal &module, QWidget *parent = nullptr);

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    // Opened on one owner and animal: the owner list holds that owner only.
    void placeOn(const QVariant &ownerKey, const QVariant &animalKey);

    // The controls and actions, as a clerk would use them.
    OwnerLookup *ownerList() const { return m_owner; }
    QComboBox *animalList() const { return m_animal; }
    QComboBox *typeList() const { return m_type; }
    DateEntry *dateBox() const { return m_date; }
    QLineEdit *ownerCodeBox() const { return m_ownerCode; }
    QLineEdit *animalCodeBox() const { return m_animalCode; }
    QTableView *grid() const { return m_grid; }
    RecordSet &occurrences() { return *m_occurrences; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

    bool include();
    bool remove();
    void refresh();
    // The occurrence report of the current animal; false when refused.
    bool print();
    // Every occurrence of every animal into a dBase table; false on a failure.
    bool exportOccurrences();
    // Asks for the export's file; the save dialog unless replaced (tests).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    // Filters the owner list by the typed start of a name.
    void findOwners(const QString &typedName);
    // What the context menu offers: the main window's entries for the
    // occurrence types and the owner and animal registration.
    QList<QAction *> functionShortcuts() const;

private:
    void buildToolbar();
    QWidget *buildPage();
    void reloadTypes();
    void ownerChosen();
    void animalChosen();
    void typeChosen();
    QString typeName(const QVariant &typeKey) const;
    bool closesCase(const QVariant &typeKey) const;
    bool confirmedAgainstRepeat(const QVariant &animalKey, const QVariant &typeKey);
    static QString closingOccurrence(const class Connection &connection, const QVariant &animalKey);

    struct OccurrenceType {
        QString name;
        QString closes;  // the first letter of Ind_Finaliza_Caso
        QString description;
    };

    TdtmPrincipal &m_module;
    RecordSet *m_occurrences;
    std::function<QString()> m_chooseFile;
    QHash<qint64, OccurrenceType> m_types;
    QHash<QString, QAction *> m_actions;

    QLineEdit *m_ownerCode;
    OwnerLookup *m_owner;
    QLineEdit *m_animalCode;
    QComboBox *m_animal;
    QComboBox *m_type;
    DateEntry *m_date;
    QTableView *m_grid;
};
