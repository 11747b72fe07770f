/*
 * A window that lists and records the private care given to one animal. Picking an owner in
 * OwnerLookup refills the animal list. Picking an animal reopens the RecordSet with that animal's
 * records, which the read-only grid shows, and the grid's row and the RecordSet's current row are
 * kept in step. "&Incluir" runs refusedBeforeWriting first, then writes through PrivateCare::add
 * and reopens the records. "&Excluir" deletes the current row after a confirmation, and
 * "&Atualiza" refills the procedure list. The buttons are kept in m_actions by caption so that
 * actionsGatedBy can hand them out by flag.
 */
#include "scheduling/TfrmAtendimentoParticular.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/PrivateCare.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/ActionButton.h"
#include "widgets/DateEntry.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/OwnerLookup.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/RowDeletion.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <functional>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString saved = QStringLiteral("operação realizada com sucesso!");

QVariant keyOf(const QComboBox *list)
{
    // Every drop-down with nothing selected gives a null key, and the checks and queries treat
    // that null as "not chosen".
    return list->currentIndex() < 0 ? QVariant() : list->currentData();
}

QString textOfKey(const QVariant &key)
{
    // A null key clears the code box instead of showing a number.
    return key.isNull() ? QString() : QString::number(key.toLongLong());
}

// The typed day/month/two-digit year; the care was given, so the year is the
// latest such year not after the current one. Invalid when incomplete or no real day.
QDate typedDate(const QString &text)
{
    return DateEntry::parse(text, DateEntry::Year::TwoDigits);
}

QFrame *panel(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

TfrmAtendimentoParticular::TfrmAtendimentoParticular(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_records(new RecordSet(module, "atendimento_particular", this))
{
    setWindowTitle(QStringLiteral("008 - Atendimento particular."));
    // The grid's model needs an open RecordSet before any animal has been chosen.
    m_records->openEmpty();
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(buildPage(), QStringLiteral("Principal"));
    layout->addWidget(tabs);
    resize(780, 520);
    EnterAsTab::install(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu offers the entries from functionShortcuts and only pops up when there is at least
    // one.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addActions(functionShortcuts());
        if (!menu.isEmpty())
            menu.exec(mapToGlobal(at));
    });

    // Both lists are filled once at start; after that the procedure list is refilled only through
    // "&Atualiza".
    UserAction::run([this] {
        reloadProcedures();
        m_owner->reload();
    });
}

QWidget *TfrmAtendimentoParticular::buildPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(buildOwnerPanel());
    layout->addWidget(buildCarePanel(), 1);
    return page;
}

QWidget *TfrmAtendimentoParticular::buildOwnerPanel()
{
    QFrame *upper = panel(this);
    auto *grid = new QGridLayout(upper);
    m_ownerCode = new QLineEdit(upper);
    m_ownerCode->setReadOnly(true);
    m_owner = new OwnerLookup(m_module.orva(), upper);
    m_animalCode = new QLineEdit(upper);
    m_animalCode->setReadOnly(true);
    m_animal = new QComboBox(upper);
    m_owner->setMinimumWidth(360);
    m_animal->setMinimumWidth(240);
    for (QLineEdit *code : {m_ownerCode, m_animalCode}) {
        code->setFocusPolicy(Qt::NoFocus);
        code->setMaximumWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    }
    FieldRows::add(grid, 0, 0, QStringLiteral("Cód. prop.:"), m_ownerCode);
    FieldRows::add(grid, 0, 2, QStringLiteral("Proprietário:"), m_owner);
    FieldRows::add(grid, 1, 0, QStringLiteral("Cód. animal.:"), m_animalCode);
    FieldRows::add(grid, 1, 2, QStringLiteral("Animal:"), m_animal);
    grid->setColumnStretch(3, 1);

    connect(m_owner, &OwnerLookup::ownerChosen, this, &TfrmAtendimentoParticular::ownerChosen);
    connect(m_animal, &QComboBox::currentIndexChanged, this, &TfrmAtendimentoParticular::animalChosen);
    return upper;
}

QWidget *TfrmAtendimentoParticular::buildCarePanel()
{
    QFrame *lower = panel(this);
    auto *layout = new QVBoxLayout(lower);
    auto *fields = new QGridLayout;
    m_procedure = new QComboBox(lower);
    m_procedure->setMinimumWidth(240);
    m_date = new DateEntry(DateEntry::Year::TwoDigits, lower);
    m_date->setMaximumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")));
    FieldRows::add(fields, 0, 0, QStringLiteral("Procedimento:"), m_procedure);
    FieldRows::add(fields, 0, 2, QStringLiteral("Data  realização:"), m_date);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    // These captions are also the keys of m_actions, which actionsGatedBy looks up by the same
    // text, so a caption change must be made in both places.
    const QList<std::pair<QString, std::function<void()>>> handlers = {
        {"&Incluir", [this] { include(); }},
        {"&Excluir", [this] { remove(); }},
        {"&Sair", [this] { close(); }},
        {"&Atualiza", [this] { refreshProcedures(); }}};
    for (const auto &[caption, handler] : handlers)
        m_actions.insert(caption, ActionButton::add(buttons, caption, this, handler));
    buttons->addStretch();
    layout->addLayout(buttons);

    m_grid = new QTableView(lower);
    const QList<RecordSetModel::Column> columns = {
        {QStringLiteral("Código"), "Id_Atendimento_Particular"},
        {QStringLiteral("Id_Animal"), "Id_Animal"},
        {QStringLiteral("Id_Tipo_Procedimento"), "Id_Tipo_Procedimento"},
        {QStringLiteral("Data"), "dt_Atendimento"},
        {QStringLiteral("Atendimento"), "Nome_Procedimento"}};
    ReadOnlyGrid::setUp(m_grid, new RecordSetModel(*m_records, columns, m_grid));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This connection and the next keep the grid row and the RecordSet's current row the same,
    // whichever of the two moves first.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_records->setCurrentIndex(current.row()); });
    connect(m_records, &RecordSet::currentChanged, this, [this] { m_grid->selectRow(m_records->currentIndex()); });
    layout->addWidget(m_grid, 1);
    return lower;
}

QList<QAction *> TfrmAtendimentoParticular::actionsGatedBy(Flag flag) const
{
    // Only these two flags gate a button; any other flag gates nothing.
    if (flag == Flag::Incluir)
        return {m_actions.value("&Incluir")};
    if (flag == Flag::Excluir)
        return {m_actions.value("&Excluir")};
    return {};
}

void TfrmAtendimentoParticular::reloadProcedures()
{
    const QVariant chosen = keyOf(m_procedure);
    // Signals are blocked so that refilling does not fire selection handlers. The earlier choice
    // is then looked up by key, and if it is gone findData gives -1, which leaves nothing
    // selected.
    QSignalBlocker quiet(m_procedure);
    m_procedure->clear();
    Statement q(m_module.orva(), "SELECT Id_Tipo_Procedimento, Nome, Descricao FROM tipo_procedimento ORDER BY Nome");
    q.exec();
    while (q.next()) {
        m_procedure->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
        m_procedure->setItemData(m_procedure->count() - 1, q.value(2).toString().trimmed(), Qt::ToolTipRole);
    }
    m_procedure->setCurrentIndex(chosen.isNull() ? -1 : m_procedure->findData(chosen));
}

void TfrmAtendimentoParticular::ownerChosen()
{
    const QVariant owner = m_owner->currentOwner();
    m_ownerCode->setText(textOfKey(owner));
    const QVariant chosen = keyOf(m_animal);
    UserAction::run([&] {
        // Signals stay blocked while the list is refilled, so animalChosen runs exactly once
        // below. It also runs when the owner is null or the query failed, which shows an empty
        // list.
        QSignalBlocker quiet(m_animal);
        m_animal->clear();
        if (owner.isNull())
            return;
        Statement q(m_module.orva(), "SELECT Id_Animal, Nome FROM animal WHERE Id_Proprietario = :owner ORDER BY Nome");
        q.bind(":owner", owner).exec();
        while (q.next())
            m_animal->addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
        // The previous animal stays chosen only if the new owner also has it; otherwise nothing is
        // selected and the records empty.
        m_animal->setCurrentIndex(chosen.isNull() ? -1 : m_animal->findData(chosen));
    });
    animalChosen();
}

void TfrmAtendimentoParticular::animalChosen()
{
    m_animalCode->setText(textOfKey(keyOf(m_animal)));
    UserAction::run([this] { reloadRecords(); });
}

// The current animal's records, each with its procedure's name. Throws DbError.
void TfrmAtendimentoParticular::reloadRecords()
{
    const QVariant animal = keyOf(m_animal);
    if (animal.isNull()) {
        m_records->openEmpty();
        return;
    }
    m_records->open("SELECT a.*, t.Nome AS Nome_Procedimento FROM atendimento_particular a "
                    "LEFT JOIN tipo_procedimento t ON t.Id_Tipo_Procedimento = a.Id_Tipo_Procedimento "
                    "WHERE a.Id_Animal = :animal ORDER BY a.Id_Atendimento_Particular",
                    RowValues{{":animal", animal}});
}

// The first thing missing or wrong, said and given the focus; false when the
// record can be written.
bool TfrmAtendimentoParticular::refusedBeforeWriting()
{
    // The date is parsed once, before the checks. The checks run in order and the first failure
    // stops them. A blank box gets its own message, while "12/05" (incomplete) and a date later
    // than the server's today both get "inválida".
    const QDate date = typedDate(m_date->text());
    const struct {
        std::function<bool()> fails;
        const char *message;
        QWidget *field;
    } checks[] = {
        {[&] { return keyOf(m_animal).isNull(); }, "Falta selecionar o animal!", m_animal},
        {[&] { return keyOf(m_procedure).isNull(); }, "Falta selecionar o procedimento!", m_procedure},
        {[&] { return m_date->isBlank(); }, "Falta preencher a data de realização!", m_date},
        {[&] { return !date.isValid(); }, "Data de realização inválida!", m_date},
        {[&] { return isAfterServerToday(date, m_module.orva()); }, "Data de realização inválida!", m_date},
    };
    for (const auto &check : checks) {
        if (check.fails()) {
            Messages::information(QString::fromUtf8(check.message));
            check.field->setFocus();
            return true;
        }
    }
    return false;
}

bool TfrmAtendimentoParticular::include()
{
    // The flag starts true so that nothing is written when the checks themselves throw and run
    // returns false.
    bool refused = true;
    if (!UserAction::run([&] { refused = refusedBeforeWriting(); }) || refused)
        return false;
    try {
        // DbError is caught here rather than inside UserAction::run so that this write shows its
        // own error message and returns false.
        PrivateCare::add(m_module, keyOf(m_animal), keyOf(m_procedure), typedDate(m_date->text()));
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao gravar!\rOperação cancelada."));
        return false;
    }
    // The new record is read back from the database, which also moves it into the grid.
    UserAction::run([this] { reloadRecords(); });
    Messages::information(saved);
    return true;
}

bool TfrmAtendimentoParticular::remove()
{
    // A refusal leaves the records untouched and returns false.
    if (!RowDeletion::confirmed(*m_records))
        return false;
    const bool deleted = UserAction::run([this] { m_records->deleteCurrent(); });
    // Whatever happened, the list shows the animal's records as they now are.
    UserAction::run([this] { reloadRecords(); });
    return deleted;
}

bool TfrmAtendimentoParticular::refreshProcedures()
{
    return UserAction::run([this] { reloadProcedures(); });
}

QList<QAction *> TfrmAtendimentoParticular::functionShortcuts() const
{
    // Outside the main menu window, or when that window has no entry "017", there are no shortcuts
    // and the context menu stays hidden.
    const auto *main = qobject_cast<const TfrmMenuPrincipal *>(window());
    QAction *procedureTypes = main ? main->entry(QStringLiteral("017")) : nullptr;
    if (!procedureTypes)
        return {};
    return {procedureTypes};
}
