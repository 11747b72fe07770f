#pragma once

#include "widgets/FunctionWindow.h"

#include <QHash>
#include <QWidget>

class DateEntry;
class OwnerLookup;
class QAction;
class QComboBox;
class QLineEdit;
class QTableView;
class RecordSet;
class TdtmPrincipal;

// Procedures an animal received privately, outside the service's schedule:
// owner → animal → its records, each a procedure type on a date. Records are
// added and deleted, never changed.
class TfrmAtendimentoParticular : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmAtendimentoParticular(TdtmPrincipal &module, QWidget *parent = nullptr);

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    // The controls and actions, as a clerk would use them.
    OwnerLookup *ownerList() const { return m_owner; }
    QComboBox *animalList() const { return m_animal; }
    QComboBox *procedureList() const { return m_procedure; }
    DateEntry *dateBox() const { return m_date; }
    QLineEdit *ownerCodeBox() const { return m_ownerCode; }
    QLineEdit *animalCodeBox() const { return m_animalCode; }
    QTableView *grid() const { return m_grid; }
    RecordSet &records() { return *m_records; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

    // "&Incluir", "&Excluir" and "&Atualiza"; false when refused or failed.
    bool include();
    bool remove();
    bool refreshProcedures();
    // What the context menu offers: the main window's entry for the procedure
    // types.
    QList<QAction *> functionShortcuts() const;

private:
    QWidget *buildPage();
    QWidget *buildOwnerPanel();
    QWidget *buildCarePanel();
    void reloadProcedures();
    void ownerChosen();
    void animalChosen();
    void reloadRecords();
    bool refusedBeforeWriting();

    TdtmPrincipal &m_module;
    RecordSet *m_records;
    QHash<QString, QAction *> m_actions;

    QLineEdit *m_ownerCode;
    OwnerLookup *m_owner;
    QLineEdit *m_animalCode;
    QComboBox *m_animal;
    QComboBox *m_procedure;
    DateEntry *m_date;
    QTableView *m_grid;
};
