/*
 * Builds a generic record maintenance window from a MaintenanceDescription. The constructor makes
 * the toolbar, the paged field forms and the grid, and FieldBinder ties each field to a column of
 * the RecordSet. Nothing is read from the database until the first show, which reloads the
 * look-ups and opens the list. The RecordSet's state and current-row signals drive updateActions,
 * so the toolbar follows editing and navigation, and FunctionWindow::enable keeps any forbidden
 * action off. Saving validates first; deleting runs reference checks, a confirmation and a
 * transaction, and database failures are reported through Messages.
 */
#include "widgets/MaintenanceWindow.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "widgets/ChildWindows.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/ReportLauncher.h"
#include "widgets/StandardToolbar.h"
#include "widgets/UserAction.h"
#include "widgets/UpperCaseEntry.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Messages turns the "\r" into a line break when it shows the box.
const QString standardQuestion = QStringLiteral("O registro será excluído definitivamente.\rDeseja continuar?");
const QString success = QStringLiteral("Operação realizada com sucesso!");

// Null values, and values whose text is empty or only spaces, count as blank.
bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Cuts the query at its last ORDER BY, ignoring case, so sortBy can append a new one; "SELECT *
// FROM T order by A" becomes "SELECT * FROM T". A query without one is only trimmed.
QString withoutOrder(QString sql)
{
    const qsizetype order = sql.lastIndexOf(QRegularExpression("\\border\\s+by\\b", QRegularExpression::CaseInsensitiveOption));
    if (order >= 0)
        sql.truncate(order);
    return sql.trimmed();
}

} // namespace

MaintenanceValidation MaintenanceValidation::filled(const QString &column, const QString &message)
{
    // The column is also where validate puts the focus when this check fails.
    return {[column](const RecordSet &rs) { return !isBlank(rs.value(column)); }, message, column};
}

MaintenanceValidation MaintenanceValidation::chosen(const QString &column, const QString &message)
{
    // Unlike filled, any non-null value passes, even an empty text.
    return {[column](const RecordSet &rs) { return !rs.value(column).isNull(); }, message, column};
}

// Members are initialized in declaration order, so m_rows exists before m_binder and m_model,
// which both take it by reference. All the helpers are given the window as parent.
MaintenanceWindow::MaintenanceWindow(TdtmPrincipal &module, const MaintenanceDescription &description, QWidget *parent)
    : QWidget(parent), m_module(module), m_description(description),
      m_rows(new RecordSet(module, description.table, this)), m_binder(new FieldBinder(*m_rows, this)),
      m_model(new RecordSetModel(*m_rows, description.grid, this)), m_toolbar(new QToolBar(this)),
      m_pages(new QStackedWidget(this)), m_pageButtons(new QButtonGroup(this)), m_grid(new QTableView(this))
{
    setWindowTitle(description.caption);
    buildToolbar();
    buildPages();

    auto *status = new QHBoxLayout;
    // Three sunken status panels of equal stretch; statusText reads them by index.
    for (QLabel *&panel : m_status) {
        panel = new QLabel(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    auto *tabs = new QHBoxLayout;
    // buildPages has already created the page buttons; here they become a tab strip above the
    // stacked pages.
    for (QAbstractButton *b : m_pageButtons->buttons())
        tabs->addWidget(b);
    tabs->addStretch();
    layout->addLayout(tabs);
    layout->addWidget(m_pages, 1);
    layout->addLayout(status);

    connect(m_rows, &RecordSet::stateChanged, this, &MaintenanceWindow::updateActions);
    connect(m_rows, &RecordSet::currentChanged, this, &MaintenanceWindow::updateActions);
    // Mirrors a record move into the grid selection, the reverse of the grid handler in
    // buildPages. A current index of -1 (no record) leaves the selection as it is.
    connect(m_rows, &RecordSet::currentChanged, this, [this] {
        if (m_rows->currentIndex() >= 0)
            m_grid->selectRow(m_rows->currentIndex());
    });
    if (description.enterAsTab)
        EnterAsTab::install(this);
    // Sets the initial enabled state before any data is open.
    updateActions();
}

MaintenanceWindow::~MaintenanceWindow() = default;

void MaintenanceWindow::buildToolbar()
{
    // Handlers are keyed by caption. StandardToolbar::build returns the actions under the same
    // captions, and action() and updateActions look them up by those names, so a caption changed
    // here must change in both places.
    const QHash<QString, std::function<void()>> handlers = {
        {"Novo", [this] { appendRow(); }},
        {"Alterar", [this] { editRow(); }},
        {"Excluir", [this] { deleteRow(); }},
        {"Atualizar", [this] { refreshList(); }},
        {"Gravar", [this] { postRow(); }},
        {"Cancelar", [this] { cancelRow(); }},
        {"Primeiro", [this] { m_rows->first(); }},
        {"Anterior", [this] { m_rows->prior(); }},
        {"Próximo", [this] { m_rows->next(); }},
        {"Último", [this] { m_rows->last(); }},
        {"Imprimir...", [this] { ReportLauncher::open(m_description.report, ReportLauncher::Mode::Modal, this); }},
        {"Pesquisar", [this] {
             if (m_description.search)
                 m_description.search(*this);
         }},
        {"Sair", [this] { ChildWindows::closeOwnWindow(this); }},
    };
    m_actions = StandardToolbar::build(this, m_toolbar, handlers);
    // Pesquisar shows only when the description supplies a search callback, and Imprimir... only
    // when it names a report.
    m_actions.value("Pesquisar")->setVisible(bool(m_description.search));
    m_actions.value("Imprimir...")->setVisible(!m_description.report.isEmpty());
    // Present in every such window, and without effect.
    for (const auto &[caption, key] : {std::pair{"Informações...", QKeySequence(Qt::CTRL | Qt::Key_I)},
                                       std::pair{"Ajuda", QKeySequence(Qt::Key_F1)}}) {
        auto *idle = new QAction(QString::fromUtf8(caption), this);
        idle->setShortcut(key);
        idle->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(idle);
        m_actions.insert(idle->text(), idle);
    }
}

// "Principal", the pages shown before the grid, "Geral", the other pages.
void MaintenanceWindow::buildPages()
{
    QStringList fieldPages = QStringList{QStringLiteral("Principal")} + m_description.pagesBeforeGrid
                             + m_description.extraPages;
    QStringList titles = QStringList{QStringLiteral("Principal")} + m_description.pagesBeforeGrid;
    // Example: with one page before the grid and one extra page, the titles are Principal, P1,
    // Geral, X1 and gridSlot is 2. m_fieldPages then holds the forms of Principal, P1 and X1 at
    // indices 0, 1 and 2.
    const int gridSlot = int(titles.size());
    titles << QStringLiteral("Geral") << m_description.extraPages;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The button id equals the stack index, so idClicked selects the page directly.
        m_pageButtons->addButton(button, i);
        auto *body = new QWidget;
        m_pages->addWidget(body);
        // The grid slot gets a stacked page but no form, so MaintenanceField::page counts field
        // pages only and skips Geral.
        if (i == gridSlot)
            continue;
        m_fieldPages << new QGridLayout(body);
        m_fieldPages.last()->setColumnStretch(1, 1);
    }
    m_pageButtons->button(0)->setChecked(true);
    connect(m_pageButtons, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);

    // Fields are placed in description order; each one takes the next row of its form or group.
    for (const MaintenanceField &f : m_description.fields)
        placeField(f, makeField(f));

    ReadOnlyGrid::setUp(m_grid, m_model);
    // A click on a grid row moves the RecordSet, which then emits currentChanged and updates the
    // actions.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_rows->setCurrentIndex(current.row());
            });
    if (m_description.sortableGrid)
        connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &MaintenanceWindow::sortBy);
    // The Geral button is hidden but its empty stacked page remains. The grid takes a stretching
    // row of Principal so it fills the page, and addToPage records this so keepFieldsAtTop adds no
    // second stretch there.
    if (m_description.gridOnPrincipal) {
        m_pageButtons->button(gridSlot)->hide();
        if (!m_description.gridCaption.isEmpty())
            addToPage(0, new QLabel(m_description.gridCaption));
        addToPage(0, m_grid, 1);
    } else {
        auto *gridPage = new QVBoxLayout(m_pages->widget(gridSlot));
        gridPage->addWidget(m_grid);
    }
}

// A field goes on its page, inside its group box when it names one.
void MaintenanceWindow::placeField(const MaintenanceField &f, QWidget *widget)
{
    // f.page indexes m_fieldPages, so it must lie between 0 and the number of field pages minus
    // one.
    QGridLayout *form = m_fieldPages.at(f.page);
    if (!f.group.isEmpty()) {
        // The first field of a group creates its box, spanning both columns at the next row of its
        // page. Later fields of that group go into the same box wherever they appear. Groups are
        // keyed by caption alone, across all pages.
        if (!m_groups.contains(f.group)) {
            auto *box = new QGroupBox(f.group);
            m_groups.insert(f.group, new QGridLayout(box));
            m_groups.value(f.group)->setColumnStretch(1, 1);
            form->addWidget(box, form->rowCount(), 0, 1, 2);
        }
        form = m_groups.value(f.group);
    }
    const int row = form->rowCount();
    // A check box carries its own caption, so it sits in the field column without a label; every
    // other kind gets a buddy label in column 0.
    if (f.kind == MaintenanceField::Kind::Check)
        form->addWidget(widget, row, 1);
    else
        FieldRows::add(form, row, 0, f.caption, widget);
}

// The widget spans both columns in a new row; a positive stretch lets it take the page's spare
// height.
void MaintenanceWindow::addToPage(int fieldPage, QWidget *widget, int stretch)
{
    QGridLayout *form = m_fieldPages.at(fieldPage);
    const int row = form->rowCount();
    form->addWidget(widget, row, 0, 1, 2);
    form->setRowStretch(row, stretch);
    if (stretch > 0)
        m_stretchedPages.insert(fieldPage);
}

// Pages whose rows do not fill them keep their fields at the top.
void MaintenanceWindow::keepFieldsAtTop()
{
    // Runs once, at the first show, so widgets added through addToPage before then stay above the
    // added empty stretching row.
    for (int page = 0; page < m_fieldPages.size(); ++page) {
        if (!m_stretchedPages.contains(page))
            m_fieldPages[page]->setRowStretch(m_fieldPages[page]->rowCount(), 1);
    }
}

QWidget *MaintenanceWindow::makeField(const MaintenanceField &f)
{
    using Kind = MaintenanceField::Kind;
    switch (f.kind) {
    // Code is a grey, narrow box that takes no focus; only this kind passes true as bindText's
    // third argument.
    case Kind::Code: {
        auto *code = new QLineEdit;
        code->setFocusPolicy(Qt::NoFocus);
        code->setStyleSheet("QLineEdit { background: #e0e0e0; }");
        code->setMaximumWidth(120);
        m_binder->bindText(code, f.column, true);
        return code;
    }
    // Integer and Decimal are plain text boxes too; validate checks Decimal values when saving.
    case Kind::Text:
    case Kind::Integer:
    case Kind::Decimal: {
        auto *text = new QLineEdit;
        m_binder->bindText(text, f.column);
        return text;
    }
    case Kind::UpperText: {
        auto *text = new QLineEdit;
        // The validator has the edit as parent, so it is deleted with the edit.
        text->setValidator(new UpperCaseValidator(text));
        m_binder->bindText(text, f.column);
        return text;
    }
    case Kind::Memo: {
        auto *memo = new QPlainTextEdit;
        // Tab leaves the memo instead of inserting a tab character.
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(80);
        m_binder->bindMemo(memo, f.column);
        return memo;
    }
    case Kind::Check: {
        auto *check = new QCheckBox(f.caption);
        m_binder->bindCheck(check, f.column, f.checkedWord, f.clearedWord);
        return check;
    }
    case Kind::Lookup: {
        auto *lookup = new QComboBox;
        // The look-up's statement is stored on the combo; reloadLookups finds every combo and
        // skips those without it.
        lookup->setProperty("lookupSql", f.lookupSql);
        m_binder->bindLookup(lookup, f.column);
        // A third column of the look-up describes the chosen entry.
        connect(lookup, &QComboBox::currentIndexChanged, lookup, [lookup](int index) {
            // Index -1 (nothing chosen) clears the tooltip.
            lookup->setToolTip(index < 0 ? QString() : lookup->itemData(index, Qt::ToolTipRole).toString());
        });
        return lookup;
    }
    case Kind::Choice: {
        auto *choice = new QComboBox;
        choice->addItems(f.choices);
        // Starts with no entry chosen rather than the first one.
        choice->setCurrentIndex(-1);
        m_binder->bindChoice(choice, f.column);
        return choice;
    }
    }
    // Reached only by a Kind value outside the enum.
    return nullptr;
}

QString MaintenanceWindow::lookupText(const QString &column, const QVariant &key) const
{
    // Empty when the column has no combo, the key is null or no entry holds that key. findData
    // compares the key with the item data that reloadLookups stored.
    auto *lookup = qobject_cast<QComboBox *>(field(column));
    const int index = lookup && !key.isNull() ? lookup->findData(key) : -1;
    return index >= 0 ? lookup->itemText(index) : QString();
}

QAction *MaintenanceWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

QWidget *MaintenanceWindow::field(const QString &column) const
{
    return m_binder->widgetFor(column);
}

QString MaintenanceWindow::statusText(int panel) const
{
    // panel must be 0, 1 or 2; the index is not checked.
    return m_status[panel]->text();
}

QList<QAction *> MaintenanceWindow::actionsGatedBy(Flag flag) const
{
    // Each flag takes away exactly one toolbar action. Imprimir... is gated even when it is hidden
    // for lack of a report.
    switch (flag) {
    case Flag::Incluir:
        return {action("Novo")};
    case Flag::Alterar:
        return {action("Alterar")};
    case Flag::Excluir:
        return {action("Excluir")};
    case Flag::Imprimir:
        return {action("Imprimir...")};
    }
    return {};
}

void MaintenanceWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads data; later shows keep the list as it is.
    if (m_opened)
        return;
    m_opened = true;
    keepFieldsAtTop();
    try {
        // Look-ups load before the list, so the binder's refresh can show the current row's keys
        // in them.
        reloadLookups();
        if (m_description.opensEmpty)
            m_rows->openEmpty();
        else
            openList(listSql());
        m_binder->refresh();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// Every look-up of the window read again from its statement; a chosen entry
// stays chosen while it is still offered.
void MaintenanceWindow::reloadLookups()
{
    for (auto *lookup : findChildren<QComboBox *>()) {
        const QString sql = lookup->property("lookupSql").toString();
        if (sql.isEmpty())
            continue;
        // Columns of the statement: 0 is the key stored as item data, 1 the shown text, 2 an
        // optional description used as the tooltip.
        Statement q(m_module.orva(), sql);
        q.exec();
        const QVariant chosen = lookup->currentIndex() < 0 ? QVariant() : lookup->currentData();
        // Signals stay blocked while the combo is cleared and refilled, so the binder and the
        // tooltip handler see none of the passing index changes.
        const QSignalBlocker quiet(lookup);
        lookup->clear();
        const bool described = q.record().count() > 2;
        while (q.next()) {
            lookup->addItem(q.value(1).toString().toUpper(), q.value(0));  // names offered in capitals
            if (described)
                lookup->setItemData(lookup->count() - 1, q.value(2).toString(), Qt::ToolTipRole);
        }
        // A key no longer offered makes findData return -1, so the combo ends with nothing chosen.
        lookup->setCurrentIndex(chosen.isNull() ? -1 : lookup->findData(chosen));
    }
}

QString MaintenanceWindow::listSql() const
{
    // The whole table, unfiltered and unordered.
    return QStringLiteral("SELECT * FROM ") + m_description.table;
}

void MaintenanceWindow::openList(const QString &sql, const RowValues &parameters)
{
    m_rows->open(sql, parameters);
    // -1 clears the grid's sort mark, since the new query brings its own order.
    m_model->setSortedColumn(-1);
}

void MaintenanceWindow::setLocked(bool locked)
{
    m_locked = locked;
    updateActions();
}

void MaintenanceWindow::updateActions()
{
    // Every action goes through FunctionWindow::enable, so a forbidden action never comes back.
    // Cancelar and navigation ignore the lock. Example: browsing row 1 of 3, unlocked, leaves
    // Novo, Alterar, Excluir, Atualizar, Próximo, Último and Imprimir... on, and Gravar, Cancelar,
    // Primeiro and Anterior off.
    const bool editing = m_rows->isEditing();
    const bool hasRow = m_rows->currentIndex() >= 0;
    const bool free = !m_locked;
    FunctionWindow::enable(action("Novo"), free && !editing);
    FunctionWindow::enable(action("Alterar"), free && !editing && hasRow);
    FunctionWindow::enable(action("Excluir"), free && !editing && hasRow);
    FunctionWindow::enable(action("Atualizar"), free && !editing);
    FunctionWindow::enable(action("Gravar"), free && editing);
    FunctionWindow::enable(action("Cancelar"), editing);
    FunctionWindow::enable(action("Primeiro"), !editing && hasRow && !m_rows->atFirst());
    FunctionWindow::enable(action("Anterior"), !editing && hasRow && !m_rows->atFirst());
    FunctionWindow::enable(action("Próximo"), !editing && hasRow && !m_rows->atLast());
    FunctionWindow::enable(action("Último"), !editing && hasRow && !m_rows->atLast());
    FunctionWindow::enable(action("Imprimir..."), !editing);
}

void MaintenanceWindow::appendRow()
{
    if (m_locked || m_rows->isEditing())
        return;
    // The open list is replaced by an empty one before appending, so the new row is the only one
    // shown.
    m_rows->openEmpty();
    m_rows->append();
    // The description's defaults are written after append, on top of the table's own.
    for (const auto &[column, value] : m_description.defaults.items())
        m_rows->setValue(column, value);
    m_binder->refresh();
    focusFirstField();
    // afterAppend runs last, after the defaults, the refresh and the focus.
    if (m_description.afterAppend)
        m_description.afterAppend(*this);
}

void MaintenanceWindow::focusFirstField()
{
    // Principal comes to the front first, because a widget on a hidden page cannot take focus.
    m_pageButtons->button(0)->click();
    for (const MaintenanceField &f : m_description.fields) {
        QWidget *w = field(f.column);
        // Takes the first field of Principal in description order, skipping Code boxes, which take
        // no focus, and disabled widgets. Nothing is focused when no field qualifies.
        if (f.page == 0 && f.kind != MaintenanceField::Kind::Code && w && w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

void MaintenanceWindow::editRow()
{
    if (m_locked || m_rows->isEditing() || m_rows->currentIndex() < 0)
        return;
    m_rows->edit();
    focusFirstField();
}

void MaintenanceWindow::cancelRow()
{
    // No lock check, matching Cancelar in updateActions.
    m_rows->cancel();
}

void MaintenanceWindow::refreshList()
{
    if (m_locked || m_rows->isEditing())
        return;
    try {
        // Look-ups are read again before the list only when the description asks for it.
        if (m_description.refreshReloadsLookups)
            reloadLookups();
        openList(listSql());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool MaintenanceWindow::validate()
{
    for (const MaintenanceField &f : m_description.fields) {
        const QVariant typed = m_rows->value(f.column);
        // Only Decimal fields are checked. A null value passes; any other value must already be a
        // double, so text that was not read as a number is refused.
        if (f.kind != MaintenanceField::Kind::Decimal || typed.isNull() || typed.metaType().id() == QMetaType::Double)
            continue;
        Messages::information(QStringLiteral("Valor invalido!"));
        // Only the first failure is reported; the remaining fields and validations are not
        // checked.
        focusColumn(f.column);
        return false;
    }
    for (const MaintenanceValidation &v : m_description.validations) {
        if (v.passes(*m_rows))
            continue;
        Messages::information(v.message);
        focusColumn(v.focusColumn);
        return false;
    }
    return true;
}

void MaintenanceWindow::focusColumn(const QString &column)
{
    if (QWidget *w = column.isEmpty() ? nullptr : field(column)) {
        m_pageButtons->button(0)->click();
        w->setFocus();
    }
}

bool MaintenanceWindow::postRow()
{
    // The lock is checked first, then validation, which shows its own message and moves the focus
    // when it fails.
    if (m_locked || !validate() || !m_rows->isEditing())
        return false;
    // The state is read before post, which ends the insert.
    const bool inserted = m_rows->state() == RecordSet::State::Inserting;
    // Success is announced only when UserAction::run returns true.
    const bool saved = UserAction::run([&] {
        m_rows->post();
        // A new row is followed by reopening the whole list and moving to its last row.
        if (inserted && m_description.reloadsAfterInsert) {
            openList(listSql());
            m_rows->last();
        }
    });
    if (!saved)
        return false;
    Messages::information(success);
    return true;
}

bool MaintenanceWindow::deleteRow()
{
    if (m_locked)
        return false;
    const MaintenanceDeletion &d = m_description.deletion;
    // The current row's key; when it is null, the reference checks are skipped.
    const QVariant key = m_rows->key();
    try {
        if (!key.isNull()) {
            // A non-empty refusal stops the delete before any question is asked.
            const QString refused = Deletion::refusal(m_module.orva(), d.checks, key);
            if (!refused.isEmpty()) {
                Messages::information(refused);
                return false;
            }
        }
        // A custom question gets the key through %1; "Excluir %1?" with key 7 reads "Excluir 7?".
        const QString question = d.question.isEmpty() ? standardQuestion : d.question.arg(key.toString());
        if (!Messages::confirm(question))
            return false;
        // The emptiness test comes after the confirmation, so on an empty list the user is asked
        // first and then told there is no record, unless checksEmptyList is false.
        if (m_rows->isEmpty()) {
            if (d.checksEmptyList)
                Messages::information(QStringLiteral("Não há registro!"));
            return false;
        }
        const TableDef &table = m_rows->table();
        // The dependents, the checked delete and the commit share one transaction; an exception
        // before commit leaves it uncommitted.
        Transaction tx(m_module);
        if (d.dependents)
            d.dependents(tx, key);
        Deletion::deleteChecked(tx, table, key, d.checks);
        tx.commit();
        // Reopens the base query, which drops any search result or sort.
        openList(listSql());
    } catch (const RefusedError &e) {
        Messages::information(e.message());
        return false;
    } catch (const ConcurrentChangeError &e) {
        Messages::error(e.message());
        return false;
    } catch (const DbError &e) {
        // The description's failure text, when set, replaces the engine's message and is shown as
        // information, not as an error.
        if (d.failure.isEmpty())
            Messages::error(e.message());
        else
            Messages::information(d.failure);
        return false;
    }
    Messages::information(success);
    return true;
}

void MaintenanceWindow::sortBy(int column)
{
    if (m_rows->isEditing())
        return;
    if (m_rows->sql().isEmpty()) {  // opened empty and never loaded: it stays empty
        m_model->setSortedColumn(column);
        return;
    }
    // The old ORDER BY is cut off and the grid column's field appended, and the current parameters
    // are kept, so a search result is re-sorted rather than replaced.
    const QString sql = withoutOrder(m_rows->sql());
    try {
        // column is the header section index, which must match its index in description.grid.
        m_rows->open(sql + " ORDER BY " + m_description.grid.at(column).column, m_rows->parameters());
        m_model->setSortedColumn(column);
    } catch (const DbError &e) {
        // A failed reorder leaves the sort mark as it was.
        if (m_description.sortFailure.isEmpty())
            Messages::error(e.message());
        else
            Messages::information(m_description.sortFailure);
    }
}
