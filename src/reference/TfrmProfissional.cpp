/*
 * Builds the professional maintenance window. It adds three period editors (working hours,
 * impediments and extra hours) that edit m_lists in memory. While browsing, the lists follow the
 * current professional through ProfessionalPeriods::load. They are cleared when a row is inserted
 * and editable only while a row is inserted or changed. postRow writes the professional and
 * replaces all three lists in one transaction. deleteRow removes the periods and then the row
 * under the same locks. The date and time pickers start at the server clock the first time the
 * window is shown.
 */
#include "reference/TfrmProfissional.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "reference/ProfessionalSearchWindow.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"
#include "widgets/ReadOnlyGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QValidator>

namespace {

const QString success = QStringLiteral("Operação realizada com sucesso!");
const QString notEditing = QStringLiteral("Para incluir um intervalo clique em novo ou em alterar!");
const QString conflict = QStringLiteral("Conflito entre horário/data.\rVerifique se o horário/data esta coincidindo. ");
const QString noUnit = QStringLiteral("Falta selecionar a unidade de atendimento.");
// The mask is kept in the system's edit-mask syntax, and EditMask::fromSystem converts it for both
// the QLineEdit and the stored form.
const QString phoneMask = QStringLiteral("(99)99999\\-9999;1;_");
const QString activeUnits = QStringLiteral(
    "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho WHERE Ind_Status = 'ATIVO' ORDER BY Id_Unidade_Trabalho");
const QString dateFormat = QStringLiteral("dd/MM/yyyy");
const QString timeFormat = QStringLiteral("HH:mm:ss");
// maskPhones casts each of these fields to QLineEdit, so all three must be text fields of the
// description.
const char *const phoneColumns[] = {"Telefone_residencial", "Telefone_celular", "Telefone_Recado"};

// Turns every letter typed into a small one.
class LowerCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Letters are rewritten rather than rejected, so the input is always accepted in lower
        // case.
        input = input.toLower();
        return Acceptable;
    }
};

QString storedPhone(const QString &shown)
{
    // A text with no digit, such as the empty mask "(__)_____-____", is stored as empty. Any digit
    // keeps the masked form.
    const bool hasDigit = std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); });
    return hasDigit ? EditMask::fromSystem(phoneMask).stored(shown) : QString();
}

QStandardItem *cell(const QString &text)
{
    return new QStandardItem(text);
}

} // namespace

MaintenanceDescription TfrmProfissional::describe()
{
    using Kind = MaintenanceField::Kind;
    const QString personal = QStringLiteral(" Dados pessoais: ");
    MaintenanceDescription d;
    d.caption = QStringLiteral("007 - Profissional.");
    d.table = QStringLiteral("profissional");
    d.fields = {
        {Kind::Code, "Id_Profissional", "Cód.:", {}, {}, {}, {}, 0, personal},
        {Kind::Lookup, "Id_Unidade_Trabalho", "Unidade de origem:", {}, {}, activeUnits, {}, 0, personal},
        {Kind::UpperText, "Nome", "Nome do profissional:", {}, {}, {}, {}, 0, personal},
        {Kind::Text, "Email", "E-mail:", {}, {}, {}, {}, 0, personal},
        {Kind::Text, "Telefone_residencial", "Tel.residencial:", {}, {}, {}, {}, 0, personal},
        {Kind::Text, "Telefone_celular", "Tel. celular:", {}, {}, {}, {}, 0, personal},
        {Kind::Text, "Telefone_Recado", "Tel. recado:", {}, {}, {}, {}, 0, personal},
        {Kind::Check, "Inativo", "Inativo", "SIM", "NAO", {}, {}, 0, personal},
        {Kind::Check, "Bloqueado", "Bloqueado", "SIM", "NAO", {}, {}, 0, personal},
    };
    // Two pages are added for impediments and extra hours, and working hours go on page 0 (see the
    // constructor).
    d.pagesBeforeGrid = {QStringLiteral("Horários impedido de trabalhar."), QStringLiteral("Horários extras de trabalho.")};
    d.grid = {{"Código", "Id_Profissional"}, {"Nome", "Nome"}};
    d.defaults = {{"Inativo", "NAO"}, {"Bloqueado", "NAO"}};
    d.report = QStringLiteral("042");
    // The window opens with no professional loaded. One is chosen through the search that d.search
    // opens.
    d.opensEmpty = true;
    // Refresh also reloads the lookups, which include the active units used by the period groups.
    d.refreshReloadsLookups = true;
    d.search = [](MaintenanceWindow &window) { ProfessionalSearchWindow::open(window.module(), window); };
    return d;
}

TfrmProfissional::TfrmProfissional(TdtmPrincipal &module, QWidget *parent)
    : MaintenanceWindow(module, describe(), parent)
{
    setObjectName(QStringLiteral("TfrmProfissional"));
    // Each group goes to its own page. They are built before EnterAsTab is installed, so their
    // widgets take part in it.
    addToPage(0, buildGroup(List::WorkingHours, QStringLiteral(" Dias/Hora do atendimento: ")), 1);
    addToPage(1, buildGroup(List::Impediments, QStringLiteral(" Impedimento: ")), 1);
    addToPage(2, buildGroup(List::ExtraHours, QStringLiteral(" Impedimento: ")), 1);
    EnterAsTab::install(this);  // takes in the period groups too
    // The professional is chosen through "Pesquisar"; the window has no page of all rows.
    for (auto *tab : findChildren<QToolButton *>()) {
        if (tab->text() == QStringLiteral("Geral"))
            tab->hide();
    }
    maskPhones();
    // The e-mail validator is attached only when the field is a QLineEdit.
    if (auto *email = qobject_cast<QLineEdit *>(field("Email")))
        email->setValidator(new LowerCaseValidator(email));
    // The record set signals must be connected after the groups exist, because the handlers use
    // m_groups.
    followStoredLists();
    resize(sizeHint().expandedTo(QSize(900, 680)));
}

void TfrmProfissional::maskPhones()
{
    for (const char *column : phoneColumns) {
        auto *phone = qobject_cast<QLineEdit *>(field(column));
        phone->setInputMask(EditMask::fromSystem(phoneMask).inputMask);
        // After the binder's own handler: the row keeps the punctuation, not the blanks.
        connect(phone, &QLineEdit::textEdited, this, [this, phone, column] {
            if (rows().isEditing())
                rows().setValue(column, storedPhone(phone->text()).isEmpty() ? QVariant() : storedPhone(phone->text()));
        });
    }
}

// While browsing the lists show the current professional's stored periods;
// a new professional starts with none; an edit keeps them to change.
void TfrmProfissional::followStoredLists()
{
    // While editing, a change of current row or a reset does not reload, so unsaved period edits
    // are kept.
    connect(&rows(), &RecordSet::currentChanged, this, [this] {
        if (!rows().isEditing())
            reloadLists();
    });
    connect(&rows(), &RecordSet::rowsReset, this, [this] {
        if (!rows().isEditing())
            reloadLists();
    });
    // Groups are enabled only while editing. Inserting starts with empty lists, and returning to
    // browsing reloads from the database, dropping edits after a cancel and showing the saved rows
    // after a post. Editing an existing row keeps the loaded lists.
    connect(&rows(), &RecordSet::stateChanged, this, [this] {
        for (const PeriodGroup &g : m_groups)
            g.box->setEnabled(rows().isEditing());
        if (rows().state() == RecordSet::State::Inserting) {
            m_lists = {};
            showLists();
        } else if (rows().state() == RecordSet::State::Browsing) {
            reloadLists();
        }
    });
    connect(&rows(), &RecordSet::valueChanged, this, [this](const QString &column) {
        // Only a change of name redraws, to refresh the name labels of the impediment and
        // extra-hour groups.
        if (column.compare("Nome", Qt::CaseInsensitive) == 0)
            showLists();
    });
}

QWidget *TfrmProfissional::buildGroup(List list, const QString &caption)
{
    // The group's slot in m_groups is chosen by the List value, the same index that addPeriod,
    // removePeriod and showList use.
    PeriodGroup &g = m_groups[int(list)];
    g.box = new QGroupBox(caption);
    g.box->setEnabled(false);
    auto *layout = new QGridLayout(g.box);
    int row = 0;
    // Only impediments and extra hours show the professional's name above their fields.
    if (list != List::WorkingHours) {
        g.professionalName = new QLabel;
        QFont bold = g.professionalName->font();
        bold.setBold(true);
        g.professionalName->setFont(bold);
        layout->addWidget(g.professionalName, row++, 0, 1, 4);
    }
    g.unit = new QComboBox;
    g.unit->setProperty("lookupSql", activeUnits);  // filled with the window's own look-ups
    FieldRows::add(layout, row++, 0, QStringLiteral("Unidade de atendimento:"), g.unit, 3);

    g.firstDate = new QDateEdit;
    g.lastDate = new QDateEdit;
    for (QDateEdit *date : {g.firstDate, g.lastDate}) {
        date->setDisplayFormat(dateFormat);
        date->setCalendarPopup(true);
    }
    g.startTime = new QTimeEdit;
    g.endTime = new QTimeEdit;
    for (QTimeEdit *time : {g.startTime, g.endTime})
        time->setDisplayFormat(timeFormat);
    // Extra hours show the time row above the date row, and the other lists show dates first.
    const bool timesFirst = list == List::ExtraHours;
    const int dateRow = timesFirst ? row + 1 : row, timeRow = timesFirst ? row : row + 1;
    FieldRows::add(layout, dateRow, 0, QStringLiteral("Data inicial:"), g.firstDate);
    FieldRows::add(layout, dateRow, 2, QStringLiteral("Data final:"), g.lastDate);
    FieldRows::add(layout, timeRow, 0, QStringLiteral("Hora inicial:"), g.startTime);
    FieldRows::add(layout, timeRow, 2, QStringLiteral("Hora final:"), g.endTime);
    row += 2;

    auto *buttons = new QHBoxLayout;
    if (list == List::WorkingHours) {
        // The order of the day boxes gives the weekday in addPeriod (index + 1), so it must match
        // weekdayName's 1 "Domingo" to 7.
        for (const char *day : {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado"}) {
            g.days << new QCheckBox(QString::fromUtf8(day));
            buttons->addWidget(g.days.last());
        }
    }
    buttons->addStretch();
    g.add = new QPushButton(QStringLiteral("&Incluir"));
    g.remove = new QPushButton(QStringLiteral("&Excluir"));
    buttons->addWidget(g.add);
    buttons->addWidget(g.remove);
    layout->addLayout(buttons, row++, 0, 1, 4);

    g.model = new QStandardItemModel(this);
    // Column 0 holds the unit id and is hidden. Working hours alternate date and time, while the
    // other lists show both dates and then both times. showList fills the cells in the same
    // orders.
    g.model->setHorizontalHeaderLabels(
        list == List::WorkingHours
            ? QStringList{"", "Unidade", "Data inicial", "Hora inical", "Data final", "Hora final", "Dia da semana"}
        : list == List::Impediments
            ? QStringList{"", "Unidade", "Data inical", "Data final", "Hora inicial", "Hora final"}
            : QStringList{"", "Unidade", "Data inicial", "Data final", "Hora inicial", "Hora final"});
    g.view = new QTableView;
    ReadOnlyGrid::setUp(g.view, g.model);
    g.view->setColumnHidden(0, true);
    // The unit's name takes the room the dates and times leave.
    g.view->horizontalHeader()->setStretchLastSection(false);
    g.view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g.view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g.view->setMinimumHeight(140);
    layout->addWidget(g.view, row, 0, 1, 4);
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    // The list is captured by value, so each group's buttons act only on their own list.
    connect(g.add, &QPushButton::clicked, this, [this, list] { addPeriod(list); });
    connect(g.remove, &QPushButton::clicked, this, [this, list] { removePeriod(list); });
    return g.box;
}

void TfrmProfissional::showEvent(QShowEvent *event)
{
    MaintenanceWindow::showEvent(event);
    // The pickers are set only on the first show. The flag is set before the clock is read, so a
    // failure is reported once and the pickers keep their defaults.
    if (m_pickersSet)
        return;
    m_pickersSet = true;
    try {
        const QDateTime now = ServerClock::now(module().orva());
        for (PeriodGroup &g : m_groups) {
            g.firstDate->setDate(now.date());
            g.lastDate->setDate(now.date());
            g.startTime->setTime(now.time());
            g.endTime->setTime(now.time());
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

QList<Period> &TfrmProfissional::listOf(List list)
{
    switch (list) {
    case List::WorkingHours:
        return m_lists.workingHours;
    case List::Impediments:
        return m_lists.impediments;
    case List::ExtraHours:
        // ExtraHours falls through to the final return, which also takes any other value.
        break;
    }
    return m_lists.extraHours;
}

void TfrmProfissional::reloadLists()
{
    try {
        // With no current row the key is null, so load returns empty lists without querying.
        m_lists = ProfessionalPeriods::load(module().orva(), rows().currentIndex() >= 0 ? rows().key() : QVariant());
    } catch (const DbError &e) {
        // After an error the lists are emptied, so the grids do not keep another professional's
        // periods.
        m_lists = {};
        Messages::error(e.message());
    }
    showLists();
}

void TfrmProfissional::showLists()
{
    for (List list : {List::WorkingHours, List::Impediments, List::ExtraHours})
        showList(list);
}

void TfrmProfissional::showList(List list)
{
    PeriodGroup &g = m_groups[int(list)];
    if (g.professionalName)
        g.professionalName->setText(rows().value("Nome").toString());
    // The grid is rebuilt from the list each time, so a grid row index equals the list index that
    // removePeriod removes.
    g.model->removeRows(0, g.model->rowCount());
    for (const Period &p : listOf(list)) {
        const QString first = p.firstDate.toString(dateFormat), last = p.lastDate.toString(dateFormat);
        const QString start = p.startTime.toString(timeFormat), end = p.endTime.toString(timeFormat);
        QList<QStandardItem *> cells = {cell(p.unitId.toString()), cell(p.unitName)};
        if (list == List::WorkingHours)
            cells << cell(first) << cell(start) << cell(last) << cell(end) << cell(p.weekdayName);
        else
            cells << cell(first) << cell(last) << cell(start) << cell(end);
        g.model->appendRow(cells);
    }
}

bool TfrmProfissional::refuseOutsideEditing()
{
    if (rows().isEditing())
        return false;
    Messages::information(notEditing);
    return true;
}

Period TfrmProfissional::typedPeriod(const PeriodGroup &g) const
{
    Period p;
    // The period records the unit shown in this group's own lookup. Its weekday is left at 0.
    p.unitId = g.unit->currentData();
    p.unitName = g.unit->currentText();
    p.firstDate = g.firstDate->date();
    p.lastDate = g.lastDate->date();
    p.startTime = g.startTime->time();
    p.endTime = g.endTime->time();
    return p;
}

// Each group records the unit shown in its own look-up; the new period is
// compared with every row of its own list, never with the rows it adds.
void TfrmProfissional::addPeriod(List list)
{
    if (refuseOutsideEditing())
        return;
    const PeriodGroup &g = m_groups[int(list)];
    // Only the working-hours group has day boxes. For the other groups anyDay is false but not
    // checked.
    const bool anyDay = std::any_of(g.days.begin(), g.days.end(), [](QCheckBox *day) { return day->isChecked(); });
    if (list == List::WorkingHours && !anyDay) {
        Messages::information(QStringLiteral("Falta selecionar um dia da semana."));
        return;
    }
    if (g.unit->currentIndex() < 0) {
        Messages::information(noUnit);
        return;
    }
    const Period typed = typedPeriod(g);
    QList<Period> &periods = listOf(list);
    // The typed period has weekday 0, so it is compared with every row of the list whatever its
    // day. For example, a listed Monday 08:00–12:00 blocks a Tuesday 10:00–11:00 over the same
    // dates.
    if (ProfessionalPeriods::conflicts(periods, typed)) {
        Messages::information(conflict);
        return;
    }
    if (list == List::WorkingHours) {
        // Each checked day adds its own copy. For example, Segunda and Quarta add two rows with
        // weekdays 2 and 4, both named by weekdayName.
        for (int day = 0; day < g.days.size(); ++day) {
            if (!g.days[day]->isChecked())
                continue;
            Period p = typed;
            p.weekday = day + 1;
            p.weekdayName = ProfessionalPeriods::weekdayName(p.weekday);
            periods << p;
        }
    } else {
        periods << typed;
    }
    showList(list);
}

void TfrmProfissional::removePeriod(List list)
{
    if (refuseOutsideEditing())
        return;
    const PeriodGroup &g = m_groups[int(list)];
    const int row = g.view->currentIndex().row();
    QList<Period> &periods = listOf(list);
    // With no current row, index -1 is refused with a message.
    if (row < 0 || row >= periods.size()) {
        Messages::information(QStringLiteral("Selecione o registro a ser excluído."));
        return;
    }
    periods.removeAt(row);
    showList(list);
}

// The professional as loaded and exactly the rows of his three lists, in one
// transaction; a change made elsewhere meanwhile refuses the whole save.
bool TfrmProfissional::postRow()
{
    if (!rows().isEditing())
        return false;
    const bool done = UserAction::run([&] {
        Transaction tx(module());
        // The period tables are locked before the professional's row is written, in the same order
        // replace uses.
        for (const QString &table : ProfessionalPeriods::tables())
            tx.lock(table);
        // post returns the row's key, which for an inserted professional is the new one the
        // periods are written under.
        const QVariant key = rows().post(tx);
        ProfessionalPeriods::replace(tx, key, m_lists);
        // Nothing is kept unless commit is reached. When the action does not complete, postRow
        // returns false and no success message is shown.
        tx.commit();
    });
    if (!done)
        return false;
    Messages::information(success);
    return true;
}

// The check and the deletes run under the locks of the periods, the
// professional and his appointments, so an appointment that names him
// meanwhile refuses the deletion.
bool TfrmProfissional::deleteRow()
{
    // Deletion is refused while a row is being edited or when there is no current row.
    if (rows().isEditing() || rows().currentIndex() < 0)
        return false;
    if (!Messages::confirm(QStringLiteral("O registro será excluído definitivamente.\r Deseja continuar?")))
        return false;
    const QVariant key = rows().key();
    const QList<ReferenceCheck> checks = {
        {"atendimento_profissional", "Id_Profissional",
         QStringLiteral("O profissional realizou atendimento e não poderá ser excluído!")}};
    // The check runs under the locks: a refusal rolls the periods back too.
    return UserAction::run([&] {
        Transaction tx(module());
        for (const QString &table : ProfessionalPeriods::tables())
            tx.lock(table);
        // The periods are deleted before the check, in the same transaction, so a refused check
        // leaves them in place once the transaction is not committed.
        ProfessionalPeriods::removeAll(tx, key);
        Deletion::deleteChecked(tx, rows().table(), key, checks);
        tx.commit();
        // The list is reopened only after the commit, inside the same action.
        openList(listSql());
    });
}
