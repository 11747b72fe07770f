/*
 * Runs the temporary availability map, a window whose entry fields and read-only grid work on
 * Mapa_rascunho rows through the TemporarySlots functions. m_mode gates everything. In Browse,
 * setMode enables the toolbar's browse actions and the grid; in Insert or Change it enables the
 * fields plus Gravar and Cancelar. append and edit leave Browse. post checks the typed Entry with
 * TemporarySlots::check, saves it through insert or change, then returns to Browse with the list
 * reread; cancel returns without saving. m_rows mirrors the grid's model row for row, so
 * currentSlot and showRow index both with the same row number.
 */
#include "scheduling/TfrmMapaRascunho.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/QuotaScheduleReport.h"
#include "reports/ReportOpener.h"
#include "widgets/ChildWindows.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/StandardToolbar.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using Field = TemporarySlots::Verdict::Field;

// Shown through Messages::warning after each successful save, delete and transfer.
const QString saved = QStringLiteral("Operação realizada com sucesso.");
// Applied by markField to the field a failed check names; setMode and the focus-out filter clear
// it.
const QString markedStyle = QStringLiteral("background-color: yellow;");
// Species id for which the large-female quantity is forced to 0 and locked (see speciesLeft and
// edit).
constexpr int felineSpecies = 2;
// listRows stores each row's key under this role on the row's first cell.
constexpr int keyRole = Qt::UserRole + 1;

// Columns 0 to 6 fill a Slot, 7 to 10 are joined names for display and 11 is the insertion time.
// The LEFT JOINs keep a row whose unit, procedure, species or inserting user is missing, giving it
// an empty name. Rows marked INATIVO are left out, and rows come in key order.
const QString rowsSql = QStringLiteral(
    "SELECT r.Id_Mapa_rascunho, r.Id_unidade_trabalho, r.Id_tipo_procedimento, r.Id_Especie, "
    "r.Data_hora_disponibilidade, r.Qt_vaga_disponivel_geral, r.Qt_vaga_disp_f_grande_porte, "
    "u.Nome, t.Nome, e.Nome, us.Nome, r.Inserido_em FROM Mapa_rascunho r "
    "LEFT JOIN unidade_trabalho u ON u.Id_Unidade_Trabalho = r.Id_unidade_trabalho "
    "LEFT JOIN tipo_procedimento t ON t.Id_Tipo_Procedimento = r.Id_tipo_procedimento "
    "LEFT JOIN especie e ON e.Id_Especie = r.Id_Especie "
    "LEFT JOIN usuario us ON us.Id_Usuario = r.Inserido_por "
    "WHERE r.Status_Registro <> 'INATIVO' ORDER BY r.Id_Mapa_rascunho");

// Entries show the name; the chosen entry's description is its list's hint.
void fillList(QComboBox *list, const Connection &connection, const QString &sql, bool upper)
{
    // The query must return id, name and description in that order: the id becomes the item data
    // and the name the item text.
    Statement q(connection, sql);
    q.exec();
    while (q.next()) {
        const QString name = q.value(1).toString();
        list->addItem(upper ? name.toUpper() : name, q.value(0));
        list->setItemData(list->count() - 1, q.value(2).toString(), Qt::ToolTipRole);
    }
    // No entry starts chosen, so chosen() yields a null QVariant until the user picks one.
    list->setCurrentIndex(-1);
    // The list's own tooltip follows the current entry's description; index -1 gives an invalid
    // QVariant and so an empty tooltip.
    QObject::connect(list, &QComboBox::currentIndexChanged, list,
                     [list](int index) { list->setToolTip(list->itemData(index, Qt::ToolTipRole).toString()); });
}

QVariant chosen(const QComboBox *list)
{
    // Null QVariant when no entry is chosen (index -1), otherwise the chosen entry's id.
    return list->currentIndex() >= 0 ? list->currentData() : QVariant();
}

QLineEdit *maskedEdit(const QString &systemMask, int width)
{
    auto *edit = new QLineEdit;
    // The system-style mask is converted by EditMask::fromSystem into a QLineEdit input mask;
    // width caps the edit in pixels.
    edit->setInputMask(EditMask::fromSystem(systemMask).inputMask);
    edit->setMaximumWidth(width);
    return edit;
}

QLineEdit *quantityEdit()
{
    auto *edit = new QLineEdit;
    // Allows an optional leading minus followed by digits, and the empty text. With at most 3
    // characters, values from -99 to 999 can be typed; range rules are left to
    // TemporarySlots::check.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
    edit->setMaxLength(3);
    edit->setMaximumWidth(60);
    return edit;
}

QString dateTimeText(const QDateTime &at)
{
    // Grid format for both the slot time and the insertion time.
    return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

TfrmMapaRascunho::TfrmMapaRascunho(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module)
{
    setWindowTitle(QStringLiteral("Mapa de disponibilidade (Temporário)"));
    auto *bar = new QToolBar;
    buildToolbar(bar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(buildEntry());
    layout->addWidget(buildList(), 1);

    // The lists are filled before any row is shown, so showRow's findData can match ids.
    // listRows(false) only clears, so the grid opens empty.
    fillLists();
    listRows(false);
    // Must follow buildToolbar, because setMode looks every action up by caption in m_actions.
    setMode(Mode::Browse);
    EnterAsTab::install(this);
}

QSize TfrmMapaRascunho::sizeHint() const
{
    // At least 1180×640, or larger if the layout asks for more.
    return QWidget::sizeHint().expandedTo(QSize(1180, 640));
}

void TfrmMapaRascunho::buildToolbar(QToolBar *bar)
{
    // Returns the actions keyed by caption. Anterior and Próximo rely on moveTo ignoring rows
    // outside the model: Anterior at row 0 asks for -1 and nothing moves.
    m_actions = StandardToolbar::build(this, bar, {
        {"Novo", [this] { append(); }},
        {"Alterar", [this] { edit(); }},
        {"Excluir", [this] { deleteSlot(); }},
        {"Atualizar", [this] { refresh(); }},
        {"Gravar", [this] { post(); }},
        {"Cancelar", [this] { cancel(); }},
        {"Primeiro", [this] { moveTo(0); }},
        {"Anterior", [this] { moveTo(m_grid->currentIndex().row() - 1); }},
        {QStringLiteral("Próximo"), [this] { moveTo(m_grid->currentIndex().row() + 1); }},
        {QStringLiteral("Último"), [this] { moveTo(m_model->rowCount() - 1); }},
        {"Imprimir...", [this] { print(); }},
        {"Sair", [this] { leave(); }},
    });
    // This window has no search: "Imprimir..." takes its key.
    QAction *search = m_actions.take(QStringLiteral("Pesquisar"));
    // Removed from the bar and from the window itself, then freed later, so no widget is left
    // holding the action.
    bar->removeAction(search);
    removeAction(search);
    search->deleteLater();
    // Gravar has no keyboard shortcut; Ctrl+P goes to Imprimir....
    m_actions.value("Gravar")->setShortcuts({});
    m_actions.value("Imprimir...")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
}

QWidget *TfrmMapaRascunho::buildEntry()
{
    m_procedure = new QComboBox;
    m_unit = new QComboBox;
    m_species = new QComboBox;
    for (QComboBox *list : {m_procedure, m_unit})
        list->setMinimumContentsLength(36);
    m_species->setMinimumContentsLength(14);
    m_date = maskedEdit(QStringLiteral("!99/99/0000;1;_"), 90);
    m_hour = maskedEdit(QStringLiteral("!90:00;1;_"), 60);
    m_general = quantityEdit();
    m_largeFemale = quantityEdit();
    m_transfer = new QPushButton(QStringLiteral("Tranferir programação para produção"));
    QFont bold = m_transfer->font();
    bold.setBold(true);
    m_transfer->setFont(bold);

    auto *group = new QGroupBox(QStringLiteral("Vagas:"));
    auto *fields = new QGridLayout(group);
    FieldRows::add(fields, 0, 0, QStringLiteral("Procedimento:"), m_procedure, 3);
    FieldRows::add(fields, 1, 0, QStringLiteral("Unidade de trabalho:"), m_unit, 3);
    FieldRows::add(fields, 2, 0, QStringLiteral("Espécie:"), m_species);
    FieldRows::add(fields, 3, 0, QStringLiteral("Data:"), m_date);
    FieldRows::add(fields, 3, 2, QStringLiteral("Hora:"), m_hour);
    FieldRows::add(fields, 4, 0, QStringLiteral("Qt.vaga geral:"), m_general);
    FieldRows::add(fields, 4, 2, QStringLiteral("Qt.vaga fêmea grande:"), m_largeFemale);
    fields->addWidget(m_transfer, 5, 0, 1, 5, Qt::AlignLeft);
    fields->setColumnStretch(4, 1);

    // Each entry field is filtered so eventFilter can clear its yellow mark on focus out.
    for (QWidget *field : std::initializer_list<QWidget *>{m_procedure, m_unit, m_species, m_date, m_hour,
                                                           m_general, m_largeFemale})
        field->installEventFilter(this);
    // Choosing a species applies the feline rule at once; eventFilter applies it again when the
    // list loses focus.
    connect(m_species, &QComboBox::activated, this, &TfrmMapaRascunho::speciesLeft);
    connect(m_transfer, &QPushButton::clicked, this, &TfrmMapaRascunho::transfer);
    return group;
}

QWidget *TfrmMapaRascunho::buildList()
{
    m_model = new QStandardItemModel(this);
    // Eight display columns. The key lives only in keyRole on column 0 and in m_rows.
    m_model->setHorizontalHeaderLabels({"Unidade", "Procedimento", QStringLiteral("Espécie"), "Data/Hora",
                                        "Qt. vaga geral", QStringLiteral("Qt.vaga fêmea grande"),
                                        "Quem inseriu o registro", QStringLiteral("Data de criação do registro")});
    m_grid = new QTableView;
    ReadOnlyGrid::setUp(m_grid, m_model);
    m_grid->setMinimumHeight(200);
    // Moving the current row fills the entry fields, but showRow ignores this outside Browse.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showRow(current.row()); });

    auto *group = new QGroupBox(QStringLiteral("Disponível para transferencia:"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_grid);
    return group;
}

void TfrmMapaRascunho::fillLists()
{
    UserAction::run([this] {
        const Connection &db = m_module.orva();
        fillList(m_unit, db, "select Id_Unidade_Trabalho, Nome, descricao from Unidade_Trabalho "
                             "where Ind_Status = 'ATIVO' order by Id_Unidade_Trabalho", true);
        fillList(m_procedure, db, "select Id_Tipo_Procedimento, Nome, descricao from Tipo_Procedimento "
                                  "where Ind_Status = 'ATIVO' and Id_Tipo_Procedimento = 12", true);
        // Species names keep their case, unlike the upper-cased units and procedures.
        fillList(m_species, db, "select Id_Especie, Nome, Descricao from Especie where Ind_Status = 'ATIVO' "
                                "order by Id_Especie", false);
    });
}

qint64 TfrmMapaRascunho::currentKey() const
{
    const std::optional<TemporarySlots::Slot> slot = currentSlot();
    // A key of 0 doubles as "no row", and deleteSlot relies on it.
    return slot ? slot->key : 0;
}

std::optional<TemporarySlots::Slot> TfrmMapaRascunho::currentSlot() const
{
    const int row = m_grid->currentIndex().row();
    // An invalid current index gives row -1, which this range check turns into nullopt.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

// The pending slots, or none (the list as the window opens and as "Novo"
// leaves it).
void TfrmMapaRascunho::listRows(bool pending)
{
    // The model and m_rows are emptied together so their rows stay aligned.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    if (!pending)
        return;
    UserAction::run([this] {
        const Dialect &dialect = m_module.dialect();
        Statement q(m_module.orva(), rowsSql);
        q.exec();
        while (q.next()) {
            TemporarySlots::Slot s;
            s.key = q.value(0).toLongLong();
            s.unit = q.value(1).toLongLong();
            s.procedure = q.value(2).toLongLong();
            s.species = q.value(3).toLongLong();
            s.at = dialect.readDateTime(q.value(4));
            s.general = q.value(5).toInt();
            s.largeFemale = q.value(6).toInt();
            // An unreadable insertion time becomes an empty cell rather than the text of an
            // invalid QDateTime.
            const QDateTime insertedAt = dialect.readDateTime(q.value(11));
            const QStringList cells = {q.value(7).toString().toUpper(), q.value(8).toString().toUpper(),
                                       q.value(9).toString().toUpper(), dateTimeText(s.at),
                                       QString::number(s.general), QString::number(s.largeFemale),
                                       q.value(10).toString().toUpper(),
                                       insertedAt.isValid() ? dateTimeText(insertedAt) : QString()};
            QList<QStandardItem *> items;
            for (const QString &cell : cells)
                items << new QStandardItem(cell);
            // Only the first cell carries the key.
            items.first()->setData(s.key, keyRole);
            m_model->appendRow(items);
            m_rows << s;
        }
    });
    m_grid->resizeColumnsToContents();
}

void TfrmMapaRascunho::showRow(int row)
{
    // Ignored in Insert and Change, so moving the grid never overwrites typed values; this is why
    // edit calls it before leaving Browse.
    if (m_mode != Mode::Browse || row < 0 || row >= m_rows.size())
        return;
    const TemporarySlots::Slot &s = m_rows.at(row);
    // findData gives -1 for an id missing from the list, such as an inactive unit, which leaves
    // that list blank.
    m_unit->setCurrentIndex(m_unit->findData(s.unit));
    m_procedure->setCurrentIndex(m_procedure->findData(s.procedure));
    m_species->setCurrentIndex(m_species->findData(s.species));
    m_date->setText(s.at.toString(QStringLiteral("dd/MM/yyyy")));
    // Midnight shows an empty hour: a slot at 00:00 leaves Hora blank, while one at 08:30 shows
    // 08:30.
    m_hour->setText(s.at.time() == QTime(0, 0) ? QString() : s.at.toString(QStringLiteral("HH:mm")));
    m_general->setText(QString::number(s.general));
    m_largeFemale->setText(QString::number(s.largeFemale));
}

void TfrmMapaRascunho::selectKey(qint64 key)
{
    // Linear search; a key not in the list leaves the current row unchanged.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).key == key)
            return moveTo(row);
    }
}

void TfrmMapaRascunho::moveTo(int row)
{
    // Out-of-range rows are ignored. On an empty grid, Último asks for row -1 and nothing happens.
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

// Browsing locks the fields and opens the list; inserting and changing the
// other way round.
void TfrmMapaRascunho::setMode(Mode mode)
{
    m_mode = mode;
    const bool browsing = mode == Mode::Browse;
    for (QWidget *field : std::initializer_list<QWidget *>{m_procedure, m_unit, m_species, m_date, m_hour,
                                                           m_general, m_largeFemale}) {
        field->setEnabled(!browsing);
        // Clearing each style sheet also drops any yellow mark left by markField.
        field->setStyleSheet({});
    }
    // Read-only is reset here, so append and edit must apply their own rule after calling setMode.
    m_largeFemale->setReadOnly(false);
    m_grid->setEnabled(browsing);
    for (const char *caption : {"Novo", "Alterar", "Excluir", "Atualizar", "Primeiro", "Anterior", "Próximo",
                                "Último", "Imprimir..."})
        m_actions.value(QString::fromUtf8(caption))->setEnabled(browsing);
    // Sair is never disabled, so leave can be reached in any mode.
    m_actions.value("Gravar")->setEnabled(!browsing);
    m_actions.value("Cancelar")->setEnabled(!browsing);
}

void TfrmMapaRascunho::clearEntry()
{
    for (QComboBox *list : {m_unit, m_procedure, m_species})
        list->setCurrentIndex(-1);
    for (QLineEdit *field : {m_date, m_hour, m_general, m_largeFemale})
        field->clear();
}

void TfrmMapaRascunho::refresh()
{
    if (m_mode == Mode::Browse)
        listRows(true);
}

void TfrmMapaRascunho::append()
{
    if (m_mode != Mode::Browse)
        return;
    listRows(false);
    m_loaded.reset();
    setMode(Mode::Insert);
    clearEntry();
    // Stays read-only until a species is chosen; speciesLeft then unlocks it for a non-feline
    // species.
    m_largeFemale->setReadOnly(true);
    m_procedure->setFocus();
}

void TfrmMapaRascunho::edit()
{
    const std::optional<TemporarySlots::Slot> slot = currentSlot();
    if (m_mode != Mode::Browse || !slot)
        return;
    // Fills the fields from the row first, since showRow does nothing once the mode has left
    // Browse.
    showRow(m_grid->currentIndex().row());
    // The unedited slot is kept so TemporarySlots::change receives both the old and the new slot.
    m_loaded = slot;
    setMode(Mode::Change);
    // A feline slot's field is both read-only and disabled; otherwise the editable state set by
    // setMode stands.
    m_largeFemale->setReadOnly(slot->species == felineSpecies);
    m_largeFemale->setEnabled(slot->species != felineSpecies);
    m_procedure->setFocus();
}

void TfrmMapaRascunho::cancel()
{
    if (m_mode == Mode::Browse)
        return;
    m_loaded.reset();
    setMode(Mode::Browse);
    // The grid is not reread, so a cancelled insert leaves it empty until Atualizar.
    clearEntry();
}

void TfrmMapaRascunho::speciesLeft()
{
    if (m_mode == Mode::Browse)
        return;
    // A null species converts to 0, which is not the feline id.
    const bool feline = chosen(m_species).toInt() == felineSpecies;
    const QString largeFemale = m_largeFemale->text().trimmed();
    // Warns only for a nonzero typed value: 3 warns and becomes 0, while empty or 0 becomes 0
    // silently.
    if (feline && !largeFemale.isEmpty() && largeFemale != QLatin1String("0"))
        Messages::warning(QStringLiteral("Para a especie felino a quantidade de fêmea grande não é permitido, o "
                                         "valor do campo deve ser zero."));
    if (feline)
        m_largeFemale->setText(QStringLiteral("0"));
    m_largeFemale->setEnabled(!feline);
    // Read-only while no species is chosen, so nothing can be typed before the species rule
    // applies.
    m_largeFemale->setReadOnly(feline || chosen(m_species).isNull());
}

TemporarySlots::Entry TfrmMapaRascunho::typedEntry() const
{
    // Values pass raw to the check. Unchosen lists give null QVariants (see chosen()), and masked
    // fields keep their mask characters.
    TemporarySlots::Entry e;
    e.unit = chosen(m_unit);
    e.procedure = chosen(m_procedure);
    e.species = chosen(m_species);
    e.speciesName = m_species->currentText().toUpper();
    e.date = m_date->text();
    e.hour = m_hour->text();
    e.general = m_general->text().trimmed();
    e.largeFemale = m_largeFemale->text().trimmed();
    return e;
}

void TfrmMapaRascunho::markField(Field field)
{
    const QHash<Field, QWidget *> widgets = {
        {Field::Unit, m_unit},   {Field::Procedure, m_procedure}, {Field::Species, m_species},
        {Field::Date, m_date},   {Field::Hour, m_hour},           {Field::General, m_general},
        {Field::LargeFemale, m_largeFemale},
    };
    // A field with no widget in the table gets nullptr from value(), and nothing is marked.
    if (QWidget *widget = widgets.value(field)) {
        widget->setStyleSheet(markedStyle);
        widget->setFocus();
    }
}

void TfrmMapaRascunho::post()
{
    if (m_mode == Mode::Browse)
        return;
    // check may rewrite entry.largeFemale; the field shows the rewritten value whether or not the
    // check passes.
    TemporarySlots::Entry entry = typedEntry();
    const TemporarySlots::Verdict verdict = TemporarySlots::check(entry);
    m_largeFemale->setText(entry.largeFemale);
    if (!verdict.passed()) {
        // The verdict can lock the large-female field before the failing field is marked.
        if (verdict.largeFemaleLocked)
            m_largeFemale->setReadOnly(true);
        markField(verdict.field);
        // Shows a warning or an information box as the verdict says; the mode stays the same so
        // the user can correct the entry.
        return verdict.warning ? Messages::warning(verdict.message) : Messages::information(verdict.message);
    }
    const TemporarySlots::Slot slot = TemporarySlots::fromEntry(entry);
    const bool written = UserAction::run([&] {
        // In Change, m_loaded is the slot that edit() stored.
        if (m_mode == Mode::Change)
            TemporarySlots::change(m_module, *m_loaded, slot);
        else
            TemporarySlots::insert(m_module, slot);
    });
    // A failed write keeps the window in its mode with the typed values intact.
    if (!written)
        return;
    m_loaded.reset();
    setMode(Mode::Browse);
    listRows(true);
    Messages::warning(saved);
}

void TfrmMapaRascunho::deleteSlot()
{
    const qint64 key = currentKey();
    // A key of 0 means the grid has no current row.
    if (m_mode != Mode::Browse || key == 0)
        return;
    if (!Messages::confirm(QStringLiteral("O registro será excluído.\rConfirma a exclusão?")))
        return;
    const bool deleted = UserAction::run([&] { TemporarySlots::remove(m_module, key); });
    // The list is reread even when the delete fails.
    listRows(true);
    if (deleted)
        Messages::warning(saved);
}

void TfrmMapaRascunho::transfer()
{
    if (m_mode != Mode::Browse) {
        return Messages::warning(
            QStringLiteral("Um registro esta sendo editado ou inserido. Finalise a operação para continuar."));
    }
    if (!Messages::confirm(QStringLiteral("Deseja realmente transferir a programação para produção?\r"
                                          "Esta operação será definitiva.")))
        return;
    // A refusal rereads the list and moves to the row the refusal names, then rethrows so the
    // failure still reaches UserAction::run.
    const bool transferred = UserAction::run([&] {
        try {
            TemporarySlots::transfer(m_module);
        } catch (const TemporarySlots::TransferRefusedError &e) {
            listRows(true);
            selectKey(e.pendingKey());
            throw;
        }
    });
    if (!transferred)
        return;
    // On success the list is reread and the date, hour and quantity fields are cleared; the three
    // lists keep their choice.
    listRows(true);
    for (QLineEdit *field : {m_date, m_hour, m_general, m_largeFemale})
        field->clear();
    Messages::warning(saved);
}

void TfrmMapaRascunho::print()
{
    // Opens the quota report modally with no parameters.
    ReportOpener::showModal(m_module, QuotaScheduleReport::name, {}, this);
}

void TfrmMapaRascunho::leave()
{
    // Leaving mid-edit needs confirmation and cancels the edit before the window closes.
    if (m_mode != Mode::Browse) {
        if (!Messages::confirm(QStringLiteral("Tem registro no modo de edição ou inserção.\rFechar este formulário "
                                              "implica no cancelamento destas operações.\rDeseja sair assim mesmo?")))
            return;
        cancel();
    }
    ChildWindows::closeOwnWindow(this);
}

// Leaving a field restores its colour; leaving the species applies its rule.
bool TfrmMapaRascunho::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            widget->setStyleSheet({});
        if (watched == m_species)
            speciesLeft();
    }
    // The event is never consumed here; it goes on to the watched widget.
    return QWidget::eventFilter(watched, event);
}
