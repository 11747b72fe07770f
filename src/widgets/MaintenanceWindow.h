#pragma once

#include "data/ReferenceCheck.h"
#include "data/RowValues.h"
#include "widgets/FunctionWindow.h"
#include "widgets/RecordSetModel.h"

#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>

class FieldBinder;
class QAction;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolBar;
class RecordSet;
class TdtmPrincipal;

// One field of the "Principal" page (or of an extra page).
struct MaintenanceField {
    // Decimal: a number typed with "," or "."; "Gravar" refuses anything else.
    enum class Kind { Code, Text, UpperText, Integer, Decimal, Memo, Check, Lookup, Choice };

    Kind kind;
    QString column;
    QString caption;
    QString checkedWord = {};   // Check: the words ticked and cleared write
    QString clearedWord = {};
    QString lookupSql = {};     // Lookup: rows of key and shown text
    QStringList choices = {};   // Choice: the fixed entries
    int page = 0;               // 0 "Principal"; then the pages before the grid, then the extra pages
    QString group = {};         // the caption of the group box that holds it, if any
};

// A check that "Gravar" runs before writing; the first that fails shows its
// message and gives the focus to its field.
struct MaintenanceValidation {
    std::function<bool(const RecordSet &)> passes;
    QString message;
    QString focusColumn = {};

    // The column must hold some text besides blanks.
    static MaintenanceValidation filled(const QString &column, const QString &message);
    // The column must hold a value.
    static MaintenanceValidation chosen(const QString &column, const QString &message);
};

struct MaintenanceDeletion {
    QList<ReferenceCheck> checks;  // in the order they run
    QString question = {};         // "%1" stands for the key; empty: the standard question
    bool checksEmptyList = true;   // "Não há registro!" when the list is empty
    QString failure = {};          // shown instead of the engine's text when the delete fails
    // Rows that go with the deleted one, in the same transaction.
    std::function<void(class Transaction &, const QVariant &key)> dependents = {};
};

// Everything that makes one maintenance window: its table, fields, grid,
// validations, deletion and report.
struct MaintenanceDescription {
    QString caption;
    QString table;
    QList<MaintenanceField> fields;
    QStringList pagesBeforeGrid;        // pages between "Principal" and "Geral"
    QStringList extraPages;             // pages after "Geral"
    QList<RecordSetModel::Column> grid;
    QList<MaintenanceValidation> validations;
    MaintenanceDeletion deletion;
    RowValues defaults;                 // besides the table's own
    QString report;                     // the list report "Imprimir..." opens; empty: none
    std::function<void(class MaintenanceWindow &)> search = {};       // "Pesquisar"; none hides it
    std::function<void(class MaintenanceWindow &)> afterAppend = {};  // after "Novo" set the defaults
    bool opensEmpty = false;            // the list starts empty until "Atualizar"
    bool refreshReloadsLookups = false; // "Atualizar" reads the look-ups again too
    bool sortableGrid = false;          // a click on a title reorders the list
    bool enterAsTab = true;
    bool gridOnPrincipal = false;       // the grid under the fields, without a "Geral" page
    QString gridCaption = {};           // its caption there
    bool reloadsAfterInsert = false;    // a saved new row shows the whole list, ending on it
    QString sortFailure = {};           // message when a reorder fails
};

// The standard maintenance window: toolbar, "Principal" and "Geral" pages,
// the three states of its list, saving and deleting under the system's
// conventions. Windows are descriptions plus the few overrides they need.
class MaintenanceWindow : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    MaintenanceWindow(TdtmPrincipal &module, const MaintenanceDescription &description, QWidget *parent = nullptr);
    ~MaintenanceWindow() override;

    RecordSet &rows() { return *m_rows; }
    const MaintenanceDescription &description() const { return m_description; }
    QAction *action(const QString &name) const;  // "Novo", "Alterar", "Gravar"...
    QWidget *field(const QString &column) const;
    QTableView *grid() const { return m_grid; }
    QString statusText(int panel) const;

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    // The actions, callable from tests as a user would click them.
    void appendRow();
    void editRow();
    virtual bool postRow();
    void cancelRow();
    virtual bool deleteRow();
    void refreshList();
    // Opens the list with a query of its own (a search's result).
    void openList(const QString &sql, const RowValues &parameters = {});

    // While locked, the actions that change or reload the list do nothing.
    void setLocked(bool locked);

    // The text a look-up field shows for a key (for grid columns).
    QString lookupText(const QString &column, const QVariant &key) const;
    TdtmPrincipal &module() { return m_module; }

protected:
    void showEvent(QShowEvent *event) override;
    QString listSql() const;
    void reloadLookups();
    // Puts a widget of the window's own under the fields of a page.
    void addToPage(int fieldPage, QWidget *widget, int stretch = 0);
    // The numbers of the decimal fields, then the validations of the
    // description, in order; false after showing the first failure.
    bool validate();

private:
    void buildToolbar();
    void buildPages();
    QWidget *makeField(const MaintenanceField &f);
    void placeField(const MaintenanceField &f, QWidget *widget);
    void keepFieldsAtTop();
    void updateActions();
    void sortBy(int column);
    void focusColumn(const QString &column);
    void focusFirstField();

    TdtmPrincipal &m_module;
    MaintenanceDescription m_description;
    RecordSet *m_rows;
    FieldBinder *m_binder;
    RecordSetModel *m_model;
    QToolBar *m_toolbar;
    QHash<QString, QAction *> m_actions;
    QStackedWidget *m_pages;
    QButtonGroup *m_pageButtons;
    QList<class QGridLayout *> m_fieldPages;
    QHash<QString, QGridLayout *> m_groups;
    QSet<int> m_stretchedPages;
    QTableView *m_grid;
    QLabel *m_status[3];
    bool m_opened = false;
    bool m_locked = false;
};
