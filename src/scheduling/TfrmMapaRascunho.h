/*
 * Declares the temporary map window: public actions for the toolbar and the transfer button,
 * accessors to its fields, and private builders and helpers. Shared state is m_mode, m_loaded,
 * m_rows and m_actions, and every action checks m_mode before acting.
 */
#pragma once

#include "scheduling/TemporarySlots.h"

#include <QHash>
#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolBar;
class TdtmPrincipal;

// "Mapa de disponibilidade (Temporário)": slots prepared without being
// published, printed as the quota plan and published all at once.
class TfrmMapaRascunho : public QWidget
{
    Q_OBJECT
public:
    // Browse is the starting mode; append sets Insert and edit sets Change.
    enum class Mode { Browse, Insert, Change };

    explicit TfrmMapaRascunho(TdtmPrincipal &module, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Returns nullptr for an unknown caption, as QHash::value does.
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    QComboBox *unitList() const { return m_unit; }
    QComboBox *procedureList() const { return m_procedure; }
    QComboBox *speciesList() const { return m_species; }
    QLineEdit *dateEdit() const { return m_date; }
    QLineEdit *hourEdit() const { return m_hour; }
    QLineEdit *generalEdit() const { return m_general; }
    QLineEdit *largeFemaleEdit() const { return m_largeFemale; }
    QPushButton *transferButton() const { return m_transfer; }
    QTableView *grid() const { return m_grid; }
    // The key of the grid's current row; 0 when there is none.
    qint64 currentKey() const;

    void refresh();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteSlot();
    void transfer();
    void print();
    void leave();
    void speciesLeft();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEntry();
    QWidget *buildList();
    void buildToolbar(QToolBar *bar);
    void fillLists();
    void listRows(bool pending);
    void showRow(int row);
    void selectKey(qint64 key);
    void moveTo(int row);
    void setMode(Mode mode);
    void clearEntry();
    void markField(TemporarySlots::Verdict::Field field);
    TemporarySlots::Entry typedEntry() const;
    std::optional<TemporarySlots::Slot> currentSlot() const;

    TdtmPrincipal &m_module;
    Mode m_mode = Mode::Browse;
    // Set by edit, and cleared by append, cancel and a successful post.
    std::optional<TemporarySlots::Slot> m_loaded;
    // One Slot per grid row in the same order, so a grid row number indexes it directly.
    QList<TemporarySlots::Slot> m_rows;
    // Filled by StandardToolbar::build; setMode and buildToolbar look actions up here by caption.
    QHash<QString, QAction *> m_actions;
    QComboBox *m_unit = nullptr;
    QComboBox *m_procedure = nullptr;
    QComboBox *m_species = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_hour = nullptr;
    QLineEdit *m_general = nullptr;
    QLineEdit *m_largeFemale = nullptr;
    QPushButton *m_transfer = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
};
