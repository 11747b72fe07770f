/*
 * Declares the availability-map window as a QWidget whose m_mode is Browse, New or Change. Its
 * widgets are built in a main tab and a slot board, and read-only accessors expose the lists,
 * calendar, edits, buttons, grid, slot list and labels. The public actions share m_mode and
 * m_loaded. selectedSlot reads the chosen slot and typedEntry reads the entry fields; write
 * receives the saving step as a function and reports a bool.
 */
#pragma once

#include "scheduling/AvailabilitySlots.h"

#include <QWidget>
#include <functional>
#include <optional>

class PagedListModel;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TdtmPrincipal;

// Function 48: the published availability map. For the calendar's day it
// lists every slot and lets the planner open new ones (one, or one per
// chosen coverage area), change their quantities and delete those no booking
// has used.
class TfrmMapaDisponibilidade : public QWidget
{
    Q_OBJECT
public:
    // m_mode starts at Browse, as its initializer shows.
    enum class Mode { Browse, New, Change };

    explicit TfrmMapaDisponibilidade(TdtmPrincipal &module, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QTabWidget *tabs() const { return m_tabs; }
    QComboBox *unitList() const { return m_unit; }
    QComboBox *procedureList() const { return m_procedure; }
    QComboBox *speciesList() const { return m_species; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QLineEdit *hourEdit() const { return m_hour; }
    QLineEdit *generalEdit() const { return m_general; }
    QLineEdit *largeFemaleEdit() const { return m_largeFemale; }
    QPushButton *button(const QString &caption) const;
    QTableView *grid() const { return m_grid; }
    PagedListModel *slotList() const { return m_slots; }
    QLabel *statusPanel() const { return m_panel; }
    QLabel *summaryLabel() const { return m_summary; }
    QPushButton *associateButton() const { return m_associate; }

    // The day's slots, as "Cancelar" and the lists and calendar rerun them.
    void listDay();
    void selectSlot(int row);
    void newSlots();
    void editSlot();
    void post();
    void deleteSlot();
    void cancel();
    void associateAreas();
    void cloneSlot();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildMainTab();
    QWidget *buildSlotBoard();
    void fillLists();
    void clearEntry();
    void setEntryEditable(bool editable);
    void setButtons(bool browsing);
    void restoreAssociateButton();
    void showSlot(const AvailabilitySlots::Slot &slot);
    std::optional<AvailabilitySlots::Slot> selectedSlot();
    AvailabilitySlots::Entry typedEntry() const;
    bool fieldLeft(QLineEdit *field);
    void refuse(const QString &message, QWidget *field = nullptr);
    bool write(const std::function<void()> &save);
    void saveNew(const AvailabilitySlots::Slot &slot);
    void saveChange(const AvailabilitySlots::Slot &changed);

    TdtmPrincipal &m_module;
    Mode m_mode = Mode::Browse;
    // A whole Slot held by value, not only its key; empty while no slot is loaded.
    std::optional<AvailabilitySlots::Slot> m_loaded;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_procedure = nullptr;
    QComboBox *m_species = nullptr;
    QPushButton *m_associate = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLineEdit *m_hour = nullptr;
    QLineEdit *m_general = nullptr;
    QLineEdit *m_largeFemale = nullptr;
    QList<QPushButton *> m_buttons;
    QLabel *m_summary = nullptr;
    QTableView *m_grid = nullptr;
    PagedListModel *m_slots = nullptr;
    QLabel *m_panel = nullptr;
    bool m_checkingField = false;
};
