/*
 * Shows the appointments of a day, month or year beside a grid counting the appointments of the
 * calendar date's week, and opens the appointment window, the search, the booking summary and the
 * reports from it. The constructor builds two tabs whose unit lists, status lists and calendars
 * are twinned: a change on one is copied to the other with its signals blocked, so copies never
 * bounce back. filter() reads the main tab only, so both tabs search alike. refresh() runs the
 * week check, reloads the list, then shows the week's titles and counts; m_listTotal carries the
 * list total into the status text.
 */
#include "scheduling/TfrmAgenda.h"

#include "data/DbError.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AppointmentRequest.h"
#include "reports/AgendaReports.h"
#include "scheduling/AgendaList.h"
#include "scheduling/AgendaSearch.h"
#include "scheduling/AgendaWeekGrid.h"
#include "scheduling/BookingSummary.h"
#include "shell/FunctionLauncher.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The week check's refusal, shown when the calendar date lies in no week or in more than one.
const QString noWeek = QStringLiteral(
    "Semana epidemiológica não cadastrada, entre em contato com o administrador do sistema!");
const QString weekCheckFailed = QStringLiteral(
    " Erro ao pesquisar semana epidemiológica, entre em contato com o administrador do sistema!");
// Shown in the status text when the week's start cannot be read; the grid is still shown, with no
// week.
const QString weekNotFilled = QStringLiteral(
    "Erro ao tentar preencher a agenda. Talvez a tabela de semana epidemiológica não contempla esta data!");

// The item role holding a status's description, which statusChosen() turns into the window's
// tooltip.
constexpr int descriptionRole = Qt::UserRole + 1;

// The main window's functions the context menu reaches: work units, care
// statuses, professionals, owners and animals, procedures, private care,
// identification cards, the LVC results and the occurrences.
const QStringList shortcutFunctions{"001", "014", "007", "006", "017", "008", "041", "045", "022"};

const QList<std::pair<QString, AgendaFilter::Period>> periods{
    {QStringLiteral("Dia"), AgendaFilter::Period::Day},
    {QStringLiteral("Mês"), AgendaFilter::Period::Month},
    {QStringLiteral("Ano"), AgendaFilter::Period::Year},
};

const QList<std::pair<QString, AgendaReports::Kind>> reports{
    {QStringLiteral("Mensal"), AgendaReports::Kind::Monthly},
    {QStringLiteral("Diário"), AgendaReports::Kind::Daily},
    {QStringLiteral("Anual"), AgendaReports::Kind::Annual},
    {QStringLiteral("Por profissional"), AgendaReports::Kind::ByProfessional},
};

int keyOf(const QComboBox *list)
{
    // No choice gives 0, so the filter always carries a number.
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

QPushButton *button(const QString &caption)
{
    auto *b = new QPushButton(caption);
    // Without this, Enter in a field could press the button.
    b->setAutoDefault(false);
    return b;
}

// Radio buttons for each choice, laid out `perRow` to a row; the first
// `checked` one starts chosen.
template <typename Choice>
QGroupBox *radioGroup(const QString &title, const QList<std::pair<QString, Choice>> &choices, int checked,
                      int perRow, QButtonGroup *group)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QGridLayout(box);
    // With `perRow` 2 the four reports fill grid rows 0 and 1 (index 3 lands at row 1, column 1),
    // which leaves row 2 free for the report buttons.
    for (int i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i).first);
        group->addButton(radio, i);
        layout->addWidget(radio, i / perRow, i % perRow);
    }
    // `checked` must be a valid index: 0 chooses "Dia", 1 chooses "Diário".
    group->button(checked)->setChecked(true);
    return box;
}

QCalendarWidget *agendaCalendar()
{
    auto *calendar = new QCalendarWidget;
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    calendar->setGridVisible(true);
    return calendar;
}

} // namespace

// Both tabs must be built before any calendar's selection changes, since each calendar's handler
// writes into its twin through m_calendars.
TfrmAgenda::TfrmAgenda(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_list(new AgendaList(module.orva(), this)), m_tabs(new QTabWidget),
      m_period(new QButtonGroup(this)), m_report(new QButtonGroup(this)), m_grid(new QTableView),
      m_weekGrid(new AgendaWeekGrid), m_status(new QLabel),
      m_newAppointment(new QAction(QStringLiteral("&Novo atendimento..."), this)),
      m_help(new QAction(QStringLiteral("Ajuda"), this))
{
    setWindowTitle(QStringLiteral("023 - Agenda"));
    m_tabs->addTab(buildMainTab(), QStringLiteral("Principal"));
    m_tabs->addTab(buildWeeklyTab(), QStringLiteral("Agenda semanal"));
    auto *statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(statusBar);

    connect(m_newAppointment, &QAction::triggered, this, &TfrmAgenda::openAppointmentWindow);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addActions(contextEntries());
        menu.exec(mapToGlobal(at));
    });
    connect(m_list, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });

    // Setting the server's date changes the selection but emits no click, so the window opens with
    // no list until the clerk refreshes or clicks a date.
    UserAction::run([this] {
        loadChoices();
        const QDate today = ServerClock::now(m_module.orva()).date();
        for (QCalendarWidget *calendar : m_calendars)
            calendar->setSelectedDate(today);
    });
}

QSize TfrmAgenda::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(1360, 760));
}

QWidget *TfrmAgenda::buildChoices(Tab tab)
{
    m_units[tab] = new QComboBox;
    m_statuses[tab] = new QComboBox;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The two tabs use different capitalisation in this caption.
    const QString unitCaption = tab == MainTab ? QStringLiteral("Unidade de Trabalho:")
                                               : QStringLiteral("Unidade de trabalho:");
    for (auto [caption, list] : {std::pair{unitCaption, m_units[tab]},
                                 std::pair{QStringLiteral("Status do atendimento:"), m_statuses[tab]}}) {
        list->setMinimumContentsLength(32);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        layout->addWidget(FieldRows::caption(caption, list));
        layout->addWidget(list);
        // Any change of either list copies both of this tab's choices to the other tab.
        connect(list, &QComboBox::currentIndexChanged, this, [this, tab] { twin(tab); });
    }
    m_calendars[tab] = agendaCalendar();
    connect(m_calendars[tab], &QCalendarWidget::selectionChanged, this, [this, tab] {
        QCalendarWidget *other = m_calendars[1 - tab];
        const QSignalBlocker quiet(other);
        // Blocked so the twin's own handler does not copy the date back.
        other->setSelectedDate(m_calendars[tab]->selectedDate());
    });
    // Only a mouse click refreshes; keyboard moves in the calendar just keep the twins equal.
    connect(m_calendars[tab], &QCalendarWidget::clicked, this, [this] { refresh(); });
    return box;
}

QWidget *TfrmAgenda::buildMainTab()
{
    auto *page = new QWidget;
    auto *left = new QVBoxLayout;
    left->addWidget(buildChoices(MainTab));
    auto *book = button(QStringLiteral("&Agendar novo atendimento..."));
    auto *update = button(QStringLiteral("Atualizar"));
    left->addWidget(book);
    left->addWidget(update);
    m_calendars[MainTab]->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    left->addWidget(m_calendars[MainTab]);
    left->addWidget(radioGroup(QStringLiteral(" Filtro "), periods, 0, 3, m_period));
    auto *locateButton = button(QStringLiteral("&Localizar..."));
    left->addWidget(locateButton);

    QGroupBox *reportBox = radioGroup(QStringLiteral(" Relatório "), reports, 1, 2, m_report);
    auto *generate = button(QStringLiteral("&Gerar relatório..."));
    auto *information = button(QStringLiteral("Informações..."));
    // Safe to cast because radioGroup() always lays its box out with a QGridLayout.
    auto *reportLayout = static_cast<QGridLayout *>(reportBox->layout());
    reportLayout->addWidget(generate, 2, 0);
    reportLayout->addWidget(information, 2, 1);
    left->addWidget(reportBox);
    auto *clear = button(QStringLiteral("Limpar"));
    left->addWidget(clear);
    left->addStretch(1);

    m_list->setUpGrid(m_grid);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        UserAction::run([&] {
            // sortByTitle() reports whether the column sorted, and only then are the columns
            // refitted and the first row selected.
            if (m_list->sortByTitle(column))
                showListed();
        });
    });
    // The clicked index is dropped; the appointment comes from the grid's current row.
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmAgenda::openAppointmentWindow);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(m_grid, 1);

    connect(book, &QPushButton::clicked, this, &TfrmAgenda::bookNewAppointment);
    connect(update, &QPushButton::clicked, this, &TfrmAgenda::refresh);
    connect(locateButton, &QPushButton::clicked, this, &TfrmAgenda::locate);
    connect(generate, &QPushButton::clicked, this, &TfrmAgenda::generateReport);
    connect(information, &QPushButton::clicked, this, &TfrmAgenda::showInformation);
    connect(clear, &QPushButton::clicked, this, &TfrmAgenda::clearMain);
    return page;
}

QWidget *TfrmAgenda::buildWeeklyTab()
{
    auto *page = new QWidget;
    auto *left = new QVBoxLayout;
    left->addWidget(buildChoices(WeeklyTab));
    QCalendarWidget *calendar = m_calendars[WeeklyTab];
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    left->addWidget(calendar);
    auto *update = button(QStringLiteral("&Atualizar"));
    auto *clear = button(QStringLiteral("&Limpar"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addWidget(clear);
    left->addLayout(buttons);
    left->addStretch(1);

    connect(update, &QPushButton::clicked, this, &TfrmAgenda::refresh);
    connect(clear, &QPushButton::clicked, this, &TfrmAgenda::clearWeekly);
    // The appointment passed is the main list's current row, not the clicked cell; the cell only
    // opens the window.
    connect(m_weekGrid, &QTableWidget::cellDoubleClicked, this, &TfrmAgenda::openAppointmentWindow);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(m_weekGrid, 1);
    return page;
}

void TfrmAgenda::loadChoices()
{
    Statement units(m_module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho ORDER BY Id_Unidade_Trabalho");
    // Every row goes into both tabs' lists, names upper-cased and keys stored as ints.
    units.exec();
    while (units.next()) {
        for (QComboBox *list : m_units)
            list->addItem(units.value(1).toString().toUpper(), units.value(0).toInt());
    }
    Statement statuses(m_module.orva(), "SELECT Id_Atendimento_Status, Nome, Descricao FROM Atendimento_status "
                                        "WHERE Ind_Status <> :inactive ORDER BY Id_Atendimento_Status");
    // Statuses marked "INATIVO" cannot be chosen here.
    statuses.bind(":inactive", QStringLiteral("INATIVO"));
    statuses.exec();
    while (statuses.next()) {
        for (QComboBox *list : m_statuses) {
            list->addItem(statuses.value(1).toString(), statuses.value(0).toInt());
            list->setItemData(list->count() - 1, statuses.value(2).toString(), descriptionRole);
        }
    }
    // Adding the first item to an empty combo box makes it current, so both lists are reset to no
    // choice; the resulting signals only run twin().
    for (QComboBox *list : m_units)
        list->setCurrentIndex(-1);
    for (QComboBox *list : m_statuses)
        list->setCurrentIndex(-1);
}

// A choice made on one tab is the choice of the other.
void TfrmAgenda::twin(Tab tab)
{
    // `lists` is this kind's two-list array, so lists[tab] is the list that changed and `other`
    // its twin.
    for (auto [lists, other] : {std::pair{m_units, m_units[1 - tab]}, std::pair{m_statuses, m_statuses[1 - tab]}}) {
        const QSignalBlocker quiet(other);
        other->setCurrentIndex(lists[tab]->currentIndex());
    }
    statusChosen();
}

void TfrmAgenda::statusChosen()
{
    const QComboBox *status = m_statuses[MainTab];
    // With no status chosen the tooltip is cleared.
    setToolTip(status->currentIndex() < 0 ? QString() : status->currentData(descriptionRole).toString());
}

AgendaFilter TfrmAgenda::filter() const
{
    AgendaFilter f;
    f.unit = keyOf(m_units[MainTab]);
    f.status = keyOf(m_statuses[MainTab]);
    // With no period checked (-1), qMax picks index 0, "Dia".
    f.period = periods.at(qMax(0, m_period->checkedId())).second;
    f.date = m_calendars[MainTab]->selectedDate();
    return f;
}

QString TfrmAgenda::statusText() const
{
    return m_status->text();
}

QVariant TfrmAgenda::selectedAppointment() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_list->appointmentAt(current.row()) : QVariant();
}

void TfrmAgenda::refresh()
{
    // When the week check refuses, the list keeps its previous rows, and the message below reads
    // those rows.
    if (listChecked())
        reloadList();
    showWeek();
    if (m_list->rowCount() == 0)
        Messages::information(QStringLiteral("Nenhum registro encontrado."));
}

// Whether the calendar's date lies in exactly one week of the calendar; a
// check that fails lets the list refresh anyway.
bool TfrmAgenda::listChecked()
{
    try {
        // 0 weeks and 2 weeks alike refuse with the same message.
        if (AgendaWeek::weeksHolding(m_module.orva(), filter().date) == 1)
            return true;
        Messages::information(noWeek);
        return false;
    } catch (const DbError &) {
        Messages::information(weekCheckFailed);
        return true;
    }
}

void TfrmAgenda::reloadList()
{
    UserAction::run([this] { m_list->openFor(filter()); });
    // m_listTotal keeps this total for showWeek()'s status text, even when later refreshes skip
    // the list.
    m_listTotal = m_list->totalCount();
    showListed();
}

void TfrmAgenda::showWeek()
{
    const AgendaFilter chosen = filter();
    std::optional<QDate> weekStart;
    try {
        // On a database error weekStart stays empty and the grid below is shown with no week.
        weekStart = AgendaWeek::weekStartHolding(m_module.orva(), chosen.date);
    } catch (const DbError &) {
        m_status->setText(weekNotFilled);
    }
    m_weekGrid->showWeek(weekStart);
    WeekCounts counts;
    // When counting fails, the grid keeps its titles and the status text is left as it was.
    if (!UserAction::run([&] { counts = AgendaWeek::countWeek(m_module.orva(), chosen); }))
        return;
    m_weekGrid->showCounts(counts);
    // With 12 listed and 40 in the week the text ends ":12 Total de registro na semana: 40"; %1 is
    // the filter's word for its period.
    m_status->setText(QStringLiteral("Total registro do %1 :%2 Total de registro na semana: %3")
                          .arg(chosen.periodWord())
                          .arg(m_listTotal)
                          .arg(counts.total()));
}

void TfrmAgenda::showListed()
{
    // An empty list is neither refitted nor given a selected row.
    if (m_list->rowCount() == 0)
        return;
    ReadOnlyGrid::fitColumns(m_grid);
    m_grid->selectRow(0);
}

void TfrmAgenda::clearMain()
{
    for (QComboBox *list : m_units)
        list->setCurrentIndex(-1);
    for (QComboBox *list : m_statuses)
        list->setCurrentIndex(-1);
    m_list->clear();
}

void TfrmAgenda::clearWeekly()
{
    // The lists are shared by both tabs, so this clears the weekly tab too before refreshing it.
    clearMain();
    refresh();
}

void TfrmAgenda::locate()
{
    const qint64 key = AgendaSearch::pick(m_module, this);
    // Zero or less means the search picked nothing.
    if (key <= 0)
        return;
    UserAction::run([&] { m_list->openAppointment(key); });
    showListed();
}

void TfrmAgenda::showInformation()
{
    BookingSummary::show(m_module, filter(), m_list->rowCount() > 0, this);
}

void TfrmAgenda::generateReport()
{
    // No report checked (-1) falls back to index 0, "Mensal"; the group starts on "Diário".
    const AgendaReports::Kind kind = reports.at(qMax(0, m_report->checkedId())).second;
    // The professionals' dialog is function 040 of the menu, opened as the menu opens it.
    if (kind == AgendaReports::Kind::ByProfessional)
        FunctionLauncher::openFrom(this, m_module, QStringLiteral("040"));
    else
        AgendaReports::open(kind, m_module, this);
}

TfrmAgendaNovoAtendimento *TfrmAgenda::openAppointmentWindow()
{
    const QVariant appointment = selectedAppointment();
    auto *window = new TfrmAgendaNovoAtendimento(m_module);
    window->showAppointments(filter().date, appointment);
    ChildWindows::showBeside(this, window);
    return window;
}

TfrmAgendaNovoAtendimento *TfrmAgenda::bookNewAppointment()
{
    // The appointment window's constructor reads the current request, so it must be cleared before
    // the window is built.
    AppointmentRequest::current().clear();
    return openAppointmentWindow();
}

QList<QAction *> TfrmAgenda::contextEntries() const
{
    QList<QAction *> entries{m_newAppointment};
    // Only when this widget sits inside the main menu window are its entries added; a code the
    // menu lacks is skipped.
    if (const auto *main = qobject_cast<const TfrmMenuPrincipal *>(window())) {
        for (const QString &function : shortcutFunctions) {
            if (QAction *entry = main->entry(function))
                entries.append(entry);
        }
    }
    entries.append(m_help);
    return entries;
}
