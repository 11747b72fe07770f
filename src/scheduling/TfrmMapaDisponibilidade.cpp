/*
 * The availability map window lists the slots of the day picked on the calendar. It lets the
 * planner create, change, delete or clone a slot, open a draft map, and attach coverage areas to
 * new slots. m_mode drives the flow: Browse lists and follows the grid's current row, while New
 * and Change turn the lists, calendar and fields into an entry form. post checks the entry through
 * AvailabilitySlots, works out its date and time, and saves through write, which sorts errors into
 * a refusal that keeps the entry or a failure that cancels. cancel always returns to Browse and
 * relists. CloneSource and SelectedCoverageAreas are shared state read by the clone and area
 * dialogs.
 */
#include "scheduling/TfrmMapaDisponibilidade.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/CloneSource.h"
#include "scheduling/CoverageAreas.h"
#include "scheduling/SelectedCoverageAreas.h"
#include "scheduling/BookingGrantsTab.h"
#include "scheduling/TfrmClonagemAgenda.h"
#include "scheduling/TfrmAreaAbrangencia.h"
#include "scheduling/TfrmInformacaoMes.h"
#include "scheduling/TfrmMapaRascunho.h"
#include "widgets/ChildWindows.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UserAction.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used both when the button is made and when restoreAssociateButton puts it back after areas were
// chosen.
const QString associateCaption = QStringLiteral("Associar vagas a áreas de abrangências");
// fillLists limits the procedure list to the active type with this id.
const QString sterilisationProcedure = QStringLiteral("12");

// The list's name columns in capitals, as the lists of choice show them.
QString upperText(const PagedListModel &model, int row, const QString &field)
{
    // A null value gives an empty string.
    return model.value(row, field).toString().toUpper();
}

// Each entry names a header and the alias that listDay's select gives that column. Some entries
// add an SQL expression, a formatter and a width.
QList<PagedListModel::Column> slotColumns(const Dialect &dialect)
{
    const auto upper = [](const QString &field) {
        return [field](const PagedListModel &m, int row) { return upperText(m, row, field); };
    };
    // The formatter keeps a pointer to the dialect, so the dialect must outlive the model.
    const auto slotTime = [d = &dialect](const PagedListModel &m, int row) {
        return d->readDateTime(m.value(row, "data_hora")).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    return {
        {QStringLiteral("Unidade"), "unidade", "coalesce(u.Nome, '')", upper("unidade"), 36},
        {QStringLiteral("Procedimento"), "procedimento", {}, upper("procedimento"), 14},
        {QStringLiteral("Data / hora"), "data_hora", "m.Data_hora_disponibilidade", slotTime, 22},
        {QStringLiteral("Qt.vaga geral"), "geral"},
        {QStringLiteral("Qt.vaga fêmea grande"), "femea"},
        {QStringLiteral("Qt.vaga geral usada"), "geral_usada"},
        {QStringLiteral("Qt.vaga fêmea grande usada"), "femea_usada"},
        {QStringLiteral("Especie"), "especie", {}, upper("especie"), 10},
        {QStringLiteral("Área de abrangência"), "area"},
    };
}

// Column 0 becomes the item data and column 1 the upper-cased text. The list ends with nothing
// chosen, so chosen returns null until the planner picks.
void fillList(QComboBox *list, const Connection &connection, const QString &sql)
{
    Statement q(connection, sql);
    q.exec();
    while (q.next())
        list->addItem(q.value(1).toString().toUpper(), q.value(0));
    list->setCurrentIndex(-1);
}

void selectById(QComboBox *list, qint64 id)
{
    // findData gives -1 for an id that isn't listed, which leaves the list with nothing chosen.
    list->setCurrentIndex(list->findData(id));
}

QVariant chosen(const QComboBox *list)
{
    // An unset list gives a null QVariant, so typedEntry can tell "not chosen" apart from an id.
    return list->currentIndex() >= 0 ? list->currentData() : QVariant();
}

// Read-only fields take the disabled colour, editable ones the window's.
void setEditable(QLineEdit *edit, bool editable)
{
    // The read-only field still takes focus; only its background colour changes, to show that it
    // can't be edited.
    edit->setReadOnly(!editable);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, edit->style()->standardPalette().color(editable ? QPalette::Base : QPalette::Window));
    edit->setPalette(p);
}

QLineEdit *quantityEdit()
{
    auto *edit = new QLineEdit;
    // Only digits are accepted, and at most 3, so 0 to 999 or empty.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    edit->setMaxLength(3);
    edit->setMaximumWidth(60);
    return edit;
}

} // namespace

TfrmMapaDisponibilidade::TfrmMapaDisponibilidade(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module)
{
    setWindowTitle(QStringLiteral("48 - Mapa disponibilidade"));
    m_tabs = new QTabWidget;
    m_tabs->addTab(buildMainTab(), QStringLiteral("Principal"));
    m_tabs->addTab(new QWidget, QStringLiteral("Envio de e-mail"));
    // The e-mail tab exists but is disabled.
    m_tabs->setTabEnabled(1, false);
    m_tabs->addTab(new BookingGrantsTab(module), QStringLiteral("Agendamento especial"));
    m_tabs->setTabToolTip(2, QStringLiteral("Usuário especial"));

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    m_panel = new QLabel;
    status->addWidget(m_panel, 2);
    status->addWidget(new QLabel, 1);
    status->addWidget(new QLabel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(status);

    // The lists are filled before the date is set. setSelectedDate doesn't emit clicked, so
    // nothing is listed yet.
    fillLists();
    m_calendar->setSelectedDate(QDate::currentDate());
    setEntryEditable(false);
    setButtons(true);
    // Nothing is listed until the lists or the calendar ask for a day.
    button("Alterar")->setEnabled(false);
    button("Excluir")->setEnabled(false);
    // Enter moves the focus as Tab does, which also fires the focus-out checks in eventFilter.
    EnterAsTab::install(this);
}

// The grid shows every column of a slot without scrolling.
QSize TfrmMapaDisponibilidade::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(1360, 800));
}

QWidget *TfrmMapaDisponibilidade::buildMainTab()
{
    m_unit = new QComboBox;
    m_procedure = new QComboBox;
    m_unit->setMinimumContentsLength(36);
    m_procedure->setMinimumContentsLength(36);
    m_associate = new QPushButton(associateCaption);
    m_calendar = new QCalendarWidget;
    m_calendar->setGridVisible(true);

    auto *lists = new QGridLayout;
    FieldRows::add(lists, 0, 0, QStringLiteral("Unidade de trabalho:"), m_unit);
    FieldRows::add(lists, 1, 0, QStringLiteral("Procedimento médico / Clínico:"), m_procedure);
    lists->addWidget(m_associate, 2, 1, Qt::AlignLeft);
    lists->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(lists);
    left->addWidget(m_calendar);
    top->addLayout(left, 3);
    top->addWidget(buildSlotBoard(), 2);

    m_grid = new QTableView;
    m_slots = new PagedListModel(m_module.orva(), slotColumns(m_module.dialect()), this);
    ReadOnlyGrid::setUp(m_grid, m_slots);
    m_slots->sizeColumns(m_grid);
    m_grid->setMinimumHeight(180);

    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // The lists and the calendar relist only in Browse. In New and Change they are part of the
    // entry: typedEntry reads the lists and post reads the calendar's date.
    connect(m_unit, &QComboBox::activated, this, [this] {
        if (m_mode == Mode::Browse)
            listDay();
    });
    connect(m_procedure, &QComboBox::activated, this, [this] {
        if (m_mode == Mode::Browse)
            listDay();
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] {
        if (m_mode == Mode::Browse)
            listDay();
    });
    connect(m_associate, &QPushButton::clicked, this, &TfrmMapaDisponibilidade::associateAreas);
    // Moving the grid's current row loads that slot into the fields (see selectSlot).
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { selectSlot(current.row()); });
    return tab;
}

QWidget *TfrmMapaDisponibilidade::buildSlotBoard()
{
    auto *board = new QGroupBox(QStringLiteral("Quadro de horário"));
    // button() finds buttons by these captions, so every caption used elsewhere must match one
    // here exactly or it gets nullptr.
    const std::pair<QString, void (TfrmMapaDisponibilidade::*)()> actions[] = {
        {QStringLiteral("Novas vagas"), &TfrmMapaDisponibilidade::newSlots},
        {QStringLiteral("Alterar"), &TfrmMapaDisponibilidade::editSlot},
        {QStringLiteral("Gravar"), &TfrmMapaDisponibilidade::post},
        {QStringLiteral("Excluir"), &TfrmMapaDisponibilidade::deleteSlot},
        {QStringLiteral("Cancelar"), &TfrmMapaDisponibilidade::cancel},
    };
    auto *buttons = new QHBoxLayout;
    for (const auto &[caption, action] : actions) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        m_buttons << b;
    }

    m_hour = new QLineEdit;
    // The mask text goes through EditMask::fromSystem, and only its inputMask part is used.
    m_hour->setInputMask(EditMask::fromSystem(QStringLiteral("!90:00;1;_")).inputMask);
    m_hour->setMaximumWidth(60);
    m_general = quantityEdit();
    m_largeFemale = quantityEdit();
    m_species = new QComboBox;
    m_species->setMinimumContentsLength(14);
    // These fields are watched for focus-out, where fieldLeft checks them.
    for (QLineEdit *field : {m_hour, m_general, m_largeFemale})
        field->installEventFilter(this);

    auto *fields = new QGridLayout;
    FieldRows::add(fields, 0, 0, QStringLiteral("Hora:"), m_hour);
    FieldRows::add(fields, 1, 0, QStringLiteral("Qt.vaga geral:"), m_general);
    FieldRows::add(fields, 2, 0, QStringLiteral("Qt.vaga fêmea grande:"), m_largeFemale);
    FieldRows::add(fields, 3, 0, QStringLiteral("Espécie:"), m_species);
    fields->setColumnStretch(2, 1);

    // The temporary map opens a window of its own.
    auto *draft = new QPushButton(QStringLiteral("Criar rascunho..."));
    QFont bold = draft->font();
    bold.setBold(true);
    draft->setFont(bold);
    auto *clone = new QPushButton(QStringLiteral("&Clonar agenda"));
    auto *information = new QPushButton(QStringLiteral("Informação"));
    connect(draft, &QPushButton::clicked, this,
            [this] { ChildWindows::showBeside(this, new TfrmMapaRascunho(m_module)); });
    connect(clone, &QPushButton::clicked, this, &TfrmMapaDisponibilidade::cloneSlot);
    // A modal dialog on the stack: it is destroyed when exec returns.
    connect(information, &QPushButton::clicked, this, [this] {
        TfrmInformacaoMes summary(m_module, this);
        summary.exec();
    });
    auto *more = new QHBoxLayout;
    more->addWidget(draft);
    more->addWidget(clone);
    more->addStretch();

    m_summary = new QLabel(QStringLiteral("Resumo:"));
    m_summary->setWordWrap(true);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->addWidget(m_summary, 1);
    summaryRow->addWidget(information);

    auto *layout = new QVBoxLayout(board);
    layout->addLayout(buttons);
    layout->addLayout(fields);
    layout->addLayout(more);
    layout->addLayout(summaryRow);
    layout->addStretch();
    return board;
}

void TfrmMapaDisponibilidade::fillLists()
{
    UserAction::run([this] {
        const Connection &db = m_module.orva();
        // Active units by id; the procedure list only if that one type is active; all species.
        fillList(m_unit, db, "SELECT Id_Unidade_Trabalho, Nome FROM Unidade_Trabalho WHERE Ind_Status = 'ATIVO' "
                             "ORDER BY Id_Unidade_Trabalho");
        fillList(m_procedure, db, "SELECT Id_Tipo_Procedimento, Nome FROM Tipo_Procedimento "
                                  "WHERE Ind_Status = 'ATIVO' AND Id_Tipo_Procedimento = " + sterilisationProcedure);
        fillList(m_species, db, "SELECT Id_Especie, Nome FROM especie ORDER BY Id_Especie");
    });
}

QPushButton *TfrmMapaDisponibilidade::button(const QString &caption) const
{
    // A linear search on the text; it returns nullptr when no button has that caption.
    for (QPushButton *b : m_buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

void TfrmMapaDisponibilidade::listDay()
{
    m_panel->clear();
    const QDate day = m_calendar->selectedDate();
    PagedListModel::Query q;
    q.select = "m.Id_Mapa_disponibilidade_agenda AS chave, u.Nome AS unidade, t.Nome AS procedimento, "
               "m.Data_hora_disponibilidade AS data_hora, m.Qt_vaga_disponivel_geral AS geral, "
               "m.Qt_vaga_disp_f_grande_porte AS femea, m.Qt_vaga_usada_geral AS geral_usada, "
               "m.Qt_vaga_usada_f_grande_porte AS femea_usada, e.Nome AS especie, m.COD_AREA_ABRN AS area";
    q.from = "Mapa_disponibilidade_agenda m "
             "LEFT JOIN unidade_trabalho u ON u.Id_Unidade_Trabalho = m.Id_unidade_trabalho "
             "LEFT JOIN tipo_procedimento t ON t.Id_Tipo_Procedimento = m.Id_tipo_procedimento "
             "LEFT JOIN especie e ON e.Id_Especie = m.Id_Especie";
    // The half-open range from the day's 00:00 up to the next day's 00:00 takes every time on the
    // chosen day and nothing of the next.
    q.where = "m.Data_hora_disponibilidade >= :fromDay AND m.Data_hora_disponibilidade < :toDay";
    q.bound = {{":fromDay", Dialect::wallClock(day, QTime(0, 0))},
               {":toDay", Dialect::wallClock(day.addDays(1), QTime(0, 0))}};
    q.key = {"m.Id_Mapa_disponibilidade_agenda"};
    const bool listed = UserAction::run([&] { m_slots->open(q, 2); });
    // A failed run counts as no rows. The entry is cleared, and Alterar and Excluir are enabled
    // only when rows exist.
    const bool hasRows = listed && m_slots->totalCount() > 0;
    if (hasRows) {
        m_panel->setText(" Total de registro: " + QString::number(m_slots->totalCount()));
        ReadOnlyGrid::fitColumns(m_grid);
    } else {
        m_panel->setText(QStringLiteral("Nenhum registro que atende aos critérios informados foi encontrado!"));
        clearEntry();
    }
    button("Alterar")->setEnabled(hasRows);
    button("Excluir")->setEnabled(hasRows);
}

// The row is read again from the database by its key, so the fields show current values. A row
// that is gone throws ConcurrentChangeError inside the run. Either way, no current row or no read
// gives nullopt.
std::optional<AvailabilitySlots::Slot> TfrmMapaDisponibilidade::selectedSlot()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return std::nullopt;
    std::optional<AvailabilitySlots::Slot> slot;
    UserAction::run([&] {
        slot = AvailabilitySlots::read(m_module, m_slots->value(row, "chave").toLongLong());
        if (!slot)
            throw ConcurrentChangeError();
    });
    return slot;
}

void TfrmMapaDisponibilidade::selectSlot(int row)
{
    // Outside Browse, a row change must not overwrite what is being typed.
    if (m_mode != Mode::Browse || row < 0)
        return;
    const std::optional<AvailabilitySlots::Slot> slot = selectedSlot();
    if (!slot)
        return;
    showSlot(*slot);
    setEntryEditable(false);
    setButtons(true);
}

void TfrmMapaDisponibilidade::showSlot(const AvailabilitySlots::Slot &slot)
{
    // Moves the calendar to the slot's day. setSelectedDate doesn't emit clicked, so no relist
    // follows.
    m_calendar->setSelectedDate(slot.at.date());
    m_hour->setText(slot.at.time().toString(QStringLiteral("HH:mm")));
    m_general->setText(QString::number(slot.general));
    m_largeFemale->setText(QString::number(slot.largeFemale));
    selectById(m_unit, slot.unit);
    selectById(m_procedure, slot.procedure);
    selectById(m_species, slot.species);
}

void TfrmMapaDisponibilidade::clearEntry()
{
    for (QLineEdit *field : {m_hour, m_general, m_largeFemale})
        field->clear();
    for (QComboBox *list : {m_unit, m_procedure, m_species})
        list->setCurrentIndex(-1);
}

void TfrmMapaDisponibilidade::setEntryEditable(bool editable)
{
    for (QLineEdit *field : {m_hour, m_general, m_largeFemale})
        setEditable(field, editable);
    // Only species is disabled. Unit and procedure stay enabled in every mode.
    m_species->setEnabled(editable);
}

// Browsing offers new, change and deletion; an entry offers its save and
// the choice of areas.
void TfrmMapaDisponibilidade::setButtons(bool browsing)
{
    for (const QString &caption : {"Novas vagas", "Alterar", "Excluir"})
        button(caption)->setEnabled(browsing);
    button("Gravar")->setEnabled(!browsing);
    m_associate->setEnabled(!browsing);
}

void TfrmMapaDisponibilidade::newSlots()
{
    setEntryEditable(true);
    setButtons(false);
    // Novas vagas stays enabled while typing a new slot, so pressing it again clears the entry and
    // starts over.
    button("Novas vagas")->setEnabled(true);
    clearEntry();
    m_mode = Mode::New;
    m_loaded.reset();
    // The summary stays disabled until associateAreas fills it.
    m_summary->setEnabled(false);
    m_hour->setFocus();
}

void TfrmMapaDisponibilidade::editSlot()
{
    const std::optional<AvailabilitySlots::Slot> slot = selectedSlot();
    if (!slot)
        return;
    m_mode = Mode::Change;
    m_loaded = slot;
    showSlot(*slot);
    setEntryEditable(true);
    // The hour can be changed only while no vacancy is used. With 2 general vacancies used, the
    // hour is read-only and post keeps the loaded time.
    setEditable(m_hour, slot->usedGeneral == 0 && slot->usedLargeFemale == 0);
    setButtons(false);
}

AvailabilitySlots::Entry TfrmMapaDisponibilidade::typedEntry() const
{
    return {m_hour->text(), m_general->text(), m_largeFemale->text(), chosen(m_unit), chosen(m_procedure),
            chosen(m_species), m_species->currentText()};
}

void TfrmMapaDisponibilidade::refuse(const QString &message, QWidget *field)
{
    if (field)
        field->setFocus();
    Messages::information(message);
}

void TfrmMapaDisponibilidade::post()
{
    if (m_mode == Mode::Browse)
        return;
    // check may rewrite the quantity texts in entry, which are then shown, even when the entry is
    // refused.
    AvailabilitySlots::Entry entry = typedEntry();
    const AvailabilitySlots::Verdict verdict = AvailabilitySlots::check(entry);
    m_general->setText(entry.general);
    m_largeFemale->setText(entry.largeFemale);
    if (verdict.largeFemaleLocked)
        setEditable(m_largeFemale, false);
    if (!verdict.passed()) {
        using Field = AvailabilitySlots::Verdict::Field;
        // The focus goes to the field named by the verdict; any other field gives nullptr, and no
        // field takes focus.
        refuse(verdict.message, verdict.focus == Field::General       ? m_general
                                : verdict.focus == Field::LargeFemale ? m_largeFemale
                                                                      : nullptr);
        return;
    }
    // A booked slot keeps its date and time, whatever day the calendar shows.
    const bool keepsTime = m_mode == Mode::Change && m_hour->isReadOnly();
    // Otherwise the time is the calendar's day combined with the typed hour. An invalid result is
    // refused with hourLeft's message.
    const QDateTime at = keepsTime ? m_loaded->at : AvailabilitySlots::slotTime(m_calendar->selectedDate(), entry.hour);
    if (!at.isValid())
        return refuse(AvailabilitySlots::hourLeft(entry.hour), m_hour);
    const AvailabilitySlots::Slot slot = AvailabilitySlots::fromEntry(entry, at);
    if (m_mode == Mode::New)
        saveNew(slot);
    else
        saveChange(slot);
}

// A refusal of the save keeps the entry for a correction; a database error
// is told and ends the entry.
bool TfrmMapaDisponibilidade::write(const std::function<void()> &save)
{
    // The catch clauses are tried in order, so the DbError clause only takes what the earlier ones
    // leave. Every path except a refusal reaches cancel.
    try {
        save();
        return true;
    } catch (const RefusedError &e) {
        Messages::information(e.message());
        return false;
    } catch (const ConcurrentChangeError &e) {
        Messages::error(e.message());
    } catch (const ConnectionLostError &e) {
        Messages::error(e.message());
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao tentar gravar."));
    }
    cancel();
    return false;
}

void TfrmMapaDisponibilidade::saveNew(const AvailabilitySlots::Slot &slot)
{
    // The new slot takes the codes in SelectedCoverageAreas; cancel then clears them after
    // success.
    if (!write([&] { AvailabilitySlots::create(m_module, slot, SelectedCoverageAreas::current().codes); }))
        return;
    Messages::information(QStringLiteral("Operação realizada com sucesso."));
    cancel();
}

// A change that cannot go through is refused before the question; the
// write checks again, since a booking may come in while the planner answers.
void TfrmMapaDisponibilidade::saveChange(const AvailabilitySlots::Slot &changed)
{
    // The first write only checks, so a refusal arrives before the confirmation question.
    if (!m_loaded || !write([&] { AvailabilitySlots::checkChange(m_module, *m_loaded, changed); }))
        return;
    // Answering no skips the change, but cancel still ends the entry.
    if (Messages::confirm(QStringLiteral("Deseja realmente alterar o registro?"))) {
        if (!write([&] { AvailabilitySlots::change(m_module, *m_loaded, changed); }))
            return;
        Messages::information(QStringLiteral("Operação realizada com sucesso."));
    }
    cancel();
}

void TfrmMapaDisponibilidade::deleteSlot()
{
    const std::optional<AvailabilitySlots::Slot> slot = selectedSlot();
    if (!slot)
        return;
    if (Messages::confirm(QStringLiteral("Tem certeza que deseja excluir?"))) {
        // Deletion runs through UserAction::run rather than write. If it fails, the method returns
        // without cancel.
        if (!UserAction::run([&] { AvailabilitySlots::remove(m_module, slot->key); }))
            return;
        Messages::information(QStringLiteral("Registro excluído com sucesso!"));
    }
    cancel();
}

void TfrmMapaDisponibilidade::cancel()
{
    // cancel clears the entry before listDay, which may clear it again when the day has no rows.
    // The area codes are then dropped so the next new slot starts without any.
    setEntryEditable(false);
    setButtons(true);
    m_mode = Mode::Browse;
    m_loaded.reset();
    clearEntry();
    listDay();
    SelectedCoverageAreas::current().clear();
    m_summary->clear();
    m_summary->setEnabled(true);
    restoreAssociateButton();
}

void TfrmMapaDisponibilidade::restoreAssociateButton()
{
    m_associate->setText(associateCaption);
    m_associate->setPalette(QPalette());
}

void TfrmMapaDisponibilidade::associateAreas()
{
    // Only a new slot can take areas; a change is refused with a message.
    if (m_mode == Mode::Change)
        return Messages::information(QStringLiteral("Não é permitido fazer alteração vinculando áreas de abrangências"));
    TfrmAreaAbrangencia areas(m_module, this);
    if (areas.exec() != QDialog::Accepted)
        return;
    // After acceptance, the codes shown are the ones the area dialog left in
    // SelectedCoverageAreas. The button text turns green to mark that a choice is present.
    m_summary->setText(CoverageAreas::summary(SelectedCoverageAreas::current().codes));
    m_summary->setEnabled(true);
    m_associate->setText(QStringLiteral("* Áreas de abrangência selecionada."));
    QPalette green = m_associate->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    m_associate->setPalette(green);
}

void TfrmMapaDisponibilidade::cloneSlot()
{
    // An empty grid has no current row; that case is told and ends here.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return Messages::information(QStringLiteral("É preciso ter um agenda cadastrada para poder clonar."));
    const std::optional<AvailabilitySlots::Slot> slot = selectedSlot();
    if (!slot)
        return;
    CloneSource &source = CloneSource::current();
    // The species and procedure names come from the grid row, upper-cased, for the clone dialog's
    // summary. The callback relists the day after copies are written.
    source = {*slot, upperText(*m_slots, row, "especie"), upperText(*m_slots, row, "procedimento")};
    TfrmClonagemAgenda cloning(m_module, [this] { listDay(); }, this);
    cloning.exec();
}

// The checks of a field the planner leaves, in new or change mode.
bool TfrmMapaDisponibilidade::fieldLeft(QLineEdit *field)
{
    // Browse mode and read-only fields pass unchecked. An empty message from either check means
    // the value is accepted.
    if (m_mode == Mode::Browse || field->isReadOnly())
        return true;
    if (field == m_hour) {
        const QString message = AvailabilitySlots::hourLeft(field->text());
        if (message.isEmpty())
            return true;
        refuse(message, field);
        // A refused hour is selected whole, so the next keystroke replaces it.
        field->selectAll();
        return false;
    }
    bool clear = false;
    const QString message = AvailabilitySlots::quantityLeft(field->text(), &clear);
    if (message.isEmpty())
        return true;
    Messages::information(message);
    // quantityLeft decides through clear whether the value is wiped. Otherwise the text and the
    // focus stay as they were.
    if (clear) {
        field->clear();
        field->setFocus();
    }
    return false;
}

bool TfrmMapaDisponibilidade::eventFilter(QObject *watched, QEvent *event)
{
    // m_checkingField stops a nested check: the message box in fieldLeft takes the focus and sends
    // another FocusOut. Other reasons, such as a window or popup change, are not checked.
    if (event->type() == QEvent::FocusOut && !m_checkingField) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::OtherFocusReason) {
            m_checkingField = true;
            fieldLeft(static_cast<QLineEdit *>(watched));
            m_checkingField = false;
        }
    }
    // The event is always passed on, so a refused field still loses focus unless fieldLeft set it
    // back.
    return QWidget::eventFilter(watched, event);
}
