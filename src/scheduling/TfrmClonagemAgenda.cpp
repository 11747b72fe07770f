/*
 * Copies the slot held by CloneSource onto days the planner picks on a month grid, for one unit or
 * for all listed units. The constructor lays out the controls and calls draw. draw fills the unit
 * list, works out the first day of the shown month from the server's date plus CloneMonthOffset,
 * and repaints every cell as not picked. Each cell keeps its day and its picked flag as item data.
 * toggleDay and pickWeekdays rewrite cells through setCell, and pickedDays reads them back as
 * dates of m_first's month. generate sends those dates and the units to MapCloning::generate, then
 * runs the generated callback.
 */
#include "scheduling/TfrmClonagemAgenda.h"

#include "data/DbError.h"
#include "data/ServerClock.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/CloneSource.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// dayRole holds the cell's day of the month, 0 for a cell outside it; pickedRole holds whether
// that day gets a copy.
constexpr int dayRole = Qt::UserRole;
constexpr int pickedRole = Qt::UserRole + 1;
// Always the list's first entry, so in generate an index above 0 means a single unit.
const QString everyUnit = QStringLiteral("Todas unidades");

} // namespace

// The grid is made with 6 rows of 7 columns, Sunday first, and draw, pickWeekdays and pickedDays
// all walk exactly that shape.
TfrmClonagemAgenda::TfrmClonagemAgenda(TdtmPrincipal &module, std::function<void()> generated, QWidget *parent)
    : QDialog(parent), m_module(module), m_generated(std::move(generated)), m_month(new QLabel),
      m_units(new QComboBox), m_grid(new QTableWidget(6, 7)),
      m_weekdays(new QCheckBox(QStringLiteral("Selecionar de segunda a sexta."))), m_summary(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("Clonagem de agenda"));
    QFont bold = m_month->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_month->setFont(bold);
    auto *previous = new QPushButton(QStringLiteral("<<"));
    auto *next = new QPushButton(QStringLiteral(">>"));
    auto *monthRow = new QHBoxLayout;
    monthRow->addWidget(previous);
    monthRow->addWidget(m_month);
    monthRow->addWidget(next);
    monthRow->addStretch();
    monthRow->addWidget(FieldRows::caption(QStringLiteral("Unidades:"), m_units));
    monthRow->addWidget(m_units);
    m_units->setMinimumContentsLength(36);

    m_grid->setHorizontalHeaderLabels({"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira",
                                       "Sexta-feira", "Sábado"});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setMinimumSize(760, 300);

    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(110);
    auto *generateButton = new QPushButton(QStringLiteral("Gerar agenda"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    auto *actions = new QVBoxLayout;
    actions->addWidget(m_weekdays);
    actions->addWidget(generateButton);
    actions->addStretch();
    bottom->addLayout(actions);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(monthRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Each arrow changes the shared month offset and redraws, so any days picked in the old month
    // are dropped.
    connect(previous, &QPushButton::clicked, this, [this] { moveMonth(-1); });
    connect(next, &QPushButton::clicked, this, [this] { moveMonth(1); });
    connect(m_grid, &QTableWidget::cellClicked, this, &TfrmClonagemAgenda::toggleDay);
    connect(m_weekdays, &QCheckBox::toggled, this, &TfrmClonagemAgenda::pickWeekdays);
    connect(generateButton, &QPushButton::clicked, this, &TfrmClonagemAgenda::generate);
    draw();
}

QString TfrmClonagemAgenda::slotTime() const
{
    // The leading space separates the time from the text before it, e.g. "Hora:" + " 14:30".
    return " " + CloneSource::current().slot.at.time().toString(QStringLiteral("HH:mm"));
}

void TfrmClonagemAgenda::draw()
{
    const CloneSource &source = CloneSource::current();
    m_summary->setPlainText(QStringList{"Especie:" + source.speciesName, "Hora:" + slotTime(),
                                        "Proced.: " + source.procedureName,
                                        "Vagas geral: " + QString::number(source.slot.general),
                                        "Vagas fem. grand.:" + QString::number(source.slot.largeFemale)}
                                .join('\n'));
    // The list is rebuilt on every draw, so a month move sets the choice back to every unit.
    m_units->clear();
    m_units->addItem(everyUnit);
    UserAction::run([this] {
        m_unitRows = MapCloning::units(m_module);
        const QDate today = ServerClock::now(m_module.orva()).date();
        // The month is the server's current month shifted by the offset; addMonths rolls the year,
        // so the twelfth month with offset 1 gives the first of the next year's first month.
        m_first = QDate(today.year(), today.month(), 1).addMonths(CloneMonthOffset::current());
    });
    for (const MapCloning::Unit &unit : m_unitRows)
        m_units->addItem(QString::number(unit.id) + " - " + unit.name, unit.id);
    m_month->setText(MapCloning::monthName(m_first.month()));
    // A 0 in weeks marks a cell outside the month; setCell turns it into an empty, inert cell.
    const QList<QList<int>> weeks = MapCloning::monthGrid(m_first);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column)
            setCell(row, column, weeks[row][column], false);
    }
}

void TfrmClonagemAgenda::setCell(int row, int column, int day, bool picked, const QString &suffix)
{
    // Each change replaces the whole item, so the text, both roles and the flags are always set
    // together.
    auto *cell = new QTableWidgetItem(day ? QString::number(day) + suffix : QString());
    cell->setData(dayRole, day);
    cell->setData(pickedRole, picked);
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With no flags the cell can't be selected or enabled; toggleDay also refuses day 0 on its
    // own.
    if (!day)
        cell->setFlags(Qt::NoItemFlags);
    m_grid->setItem(row, column, cell);
}

void TfrmClonagemAgenda::moveMonth(int months)
{
    // Unticks the weekday box without emitting toggled, so the new month opens with that box
    // clear.
    m_weekdays->blockSignals(true);
    m_weekdays->setChecked(false);
    m_weekdays->blockSignals(false);
    // The offset lives in CloneMonthOffset rather than in the dialog, and draw reads it from
    // there.
    CloneMonthOffset::current() += months;
    draw();
}

// Days outside the month are no days: they cannot be picked.
void TfrmClonagemAgenda::toggleDay(int row, int column)
{
    const QTableWidgetItem *cell = m_grid->item(row, column);
    const int day = cell ? cell->data(dayRole).toInt() : 0;
    if (!day)
        return;
    // A picked day shows two spaces and the time, e.g. "12  14:30"; unpicking brings back the bare
    // number.
    const bool picked = !cell->data(pickedRole).toBool();
    setCell(row, column, day, picked, picked ? " " + slotTime() : QString());
}

void TfrmClonagemAgenda::pickWeekdays(bool ticked)
{
    // Unticking the box does nothing: the weekdays it picked stay picked.
    if (!ticked)
        return;
    for (int row = 0; row < 6; ++row) {
        // Columns 1 to 5 are Monday to Friday in the header order.
        for (int column = 1; column <= 5; ++column) {
            if (const int day = m_grid->item(row, column)->data(dayRole).toInt())
                setCell(row, column, day, true, " (" + slotTime().trimmed() + ")");
        }
    }
}

QList<QDate> TfrmClonagemAgenda::pickedDays() const
{
    // Dates come out column by column, so all picked Sundays come first, then Mondays, and so on,
    // not in calendar order.
    QList<QDate> days;
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 6; ++row) {
            const QTableWidgetItem *cell = m_grid->item(row, column);
            if (cell->data(pickedRole).toBool())
                days << QDate(m_first.year(), m_first.month(), cell->data(dayRole).toInt());
        }
    }
    return days;
}

void TfrmClonagemAgenda::generate()
{
    QList<qint64> units;
    // A specific unit sends only its id, taken from the item data; otherwise every unit read in
    // draw is sent.
    if (m_units->currentIndex() > 0) {
        units << m_units->currentData().toLongLong();
    } else {
        for (const MapCloning::Unit &unit : m_unitRows)
            units << unit.id;
    }
    // A DbError shows a message and returns before the callback runs, so the map relists only
    // after a successful write.
    try {
        MapCloning::generate(m_module, CloneSource::current().slot, pickedDays(), units);
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao tentar gravar."));
        return;
    }
    if (m_generated)
        m_generated();
    Messages::information(QStringLiteral("Operação realizada com sucesso."));
}
