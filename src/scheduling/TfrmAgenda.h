#pragma once

#include "scheduling/AgendaFilter.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

class AgendaList;
class AgendaWeekGrid;
class QAction;
class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class TdtmPrincipal;
class TfrmAgendaNovoAtendimento;

// "023 - Agenda": the appointments of a day, month or year, of one scheduled
// unit and one status when chosen, and a grid counting the appointments of
// the calendar date's week by weekday and start time. From here the clerk
// opens the appointment window, the search, the booking summary and the
// agenda reports.
//
// Both tabs carry a unit list, a status list and a calendar, each kept equal
// to its twin on the other tab.
class TfrmAgenda : public QWidget
{
    Q_OBJECT
public:
    enum Tab { MainTab = 0, WeeklyTab = 1 };

    explicit TfrmAgenda(TdtmPrincipal &module, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // What the lists, the calendar and the " Filtro " group choose.
    AgendaFilter filter() const;

    // "Atualizar", a click on a calendar, and the weekly tab's "&Atualizar":
    // the week check, the list, the week's titles and counts, the totals.
    void refresh();
    // "Limpar": no unit, no status, no list.
    void clearMain();
    // The weekly tab's "&Limpar": no unit, no status, then a refresh.
    void clearWeekly();
    // "&Localizar...": the chosen appointment becomes the list.
    void locate();
    // "Informações...": the booking summary of the filter.
    void showInformation();
    // "&Gerar relatório...": the report the " Relatório " group chooses.
    void generateReport();
    // The appointment window on the calendar's date and the list's selected
    // appointment; "&Agendar novo atendimento..." first forgets any request.
    TfrmAgendaNovoAtendimento *openAppointmentWindow();
    TfrmAgendaNovoAtendimento *bookNewAppointment();
    // The context menu's entries: "&Novo atendimento...", the main window's
    // own entries of the related functions, "Ajuda".
    QList<QAction *> contextEntries() const;

    // The controls, as a clerk would use them.
    QTabWidget *tabs() const { return m_tabs; }
    QComboBox *unitList(Tab tab) const { return m_units[tab]; }
    QComboBox *statusList(Tab tab) const { return m_statuses[tab]; }
    QCalendarWidget *calendar(Tab tab) const { return m_calendars[tab]; }
    QButtonGroup *periodButtons() const { return m_period; }
    QButtonGroup *reportButtons() const { return m_report; }
    QTableView *grid() const { return m_grid; }
    AgendaList &list() const { return *m_list; }
    AgendaWeekGrid *weekGrid() const { return m_weekGrid; }
    QString statusText() const;
    // The list total the status text shows.
    qint64 listTotal() const { return m_listTotal; }
    QVariant selectedAppointment() const;

private:
    QWidget *buildMainTab();
    QWidget *buildWeeklyTab();
    QWidget *buildChoices(Tab tab);
    void twin(Tab tab);
    void loadChoices();
    void statusChosen();
    void calendarClicked(Tab tab);
    bool listChecked();
    void reloadList();
    void showWeek();
    void showListed();

    TdtmPrincipal &m_module;
    AgendaList *m_list;
    qint64 m_listTotal = 0;
    QTabWidget *m_tabs;
    QComboBox *m_units[2];
    QComboBox *m_statuses[2];
    QCalendarWidget *m_calendars[2];
    QButtonGroup *m_period;
    QButtonGroup *m_report;
    QTableView *m_grid;
    AgendaWeekGrid *m_weekGrid;
    QLabel *m_status;
    QAction *m_newAppointment;
    QAction *m_help;
};
