/*
 * Registers owners and their animals in one window with three tabs: the owner with its address,
 * AnimalTab, and VaccinationTab. The owner row lives in m_owners and its address in m_address, and
 * FieldBinder and AddressGroup tie both to the widgets. Whenever the current owner changes,
 * ownerLoaded() reloads the address, web account, caption and the tab's animals. The owner toolbar
 * and the animal toolbar share shortcut keys, and a pending owner or address change keeps the user
 * on the first tab and blocks closing. Focus leaving the name or tax number box triggers checks;
 * failures mark the field yellow and move the focus there.
 */
#include "registry/TfrmPropAnimal.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalTab.h"
#include "registry/VaccinationTab.h"
#include "registry/TfrmEnderecoPesquisa.h"
#include "registry/OwnerWriter.h"
#include "registry/TaxNumber.h"
#include "registry/TfrmConsultaProprietario.h"
#include "widgets/ChildWindows.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "reports/ReportOpener.h"
#include "widgets/StandardToolbar.h"
#include "widgets/UpperCaseEntry.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString personMask = QStringLiteral("999.999.999-99;0;_");
const QString companyMask = QStringLiteral("99.999.999/9999-99;0;_");
// clearMarks() finds marked widgets by comparing with this exact string, so mark() must set it
// unchanged.
const QString markedStyle = QStringLiteral("background-color: yellow;");

// A company's number may hold capital letters in its first twelve places.
QString companyInputMask()
{
    return QStringLiteral(">nn.nnn.nnn/nnnn-00;_");
}

QLineEdit *maskedBox(const QString &systemMask, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    // Masks are written in the system's mask notation and converted by EditMask into a Qt input
    // mask.
    box->setInputMask(EditMask::fromSystem(systemMask).inputMask);
    return box;
}

} // namespace

TfrmPropAnimal::TfrmPropAnimal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_owners(new RecordSet(module, "proprietario", this)),
      m_address(new RecordSet(module, "endereco", this))
{
    setWindowTitle(QStringLiteral("006 - Cadastro de proprietário e animal."));
    // Opens the owner table with no rows so its columns exist for binding; owners are loaded
    // later.
    m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
    m_address->openEmpty();

    // Tabs drawn as flat buttons: they look like the system's and are pages to
    // assistive technology.
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { border: 1px solid transparent; border-radius: 3px; "
                                         "padding: 4px 16px; margin-right: 2px; background: transparent; } "
                                         "QTabBar::tab:hover { border-color: palette(mid); } "
                                         "QTabBar::tab:selected { border-color: palette(dark); "
                                         "background: palette(midlight); }"));
    for (const QString &caption : {QStringLiteral("Proprietário"), QStringLiteral("Animal"), QStringLiteral("Vacinas")})
        m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(m_tabs);
    tabRow->addStretch();

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildOwnerPage());
    // AnimalTab receives the whole window, and the pages' order matches the tab captions, with
    // index 0 for the owner.
    m_animalTab = new AnimalTab(module, *this);
    m_pages->addWidget(m_animalTab);
    m_vaccinationTab = new VaccinationTab(module, this);
    m_pages->addWidget(m_vaccinationTab);
    // Every animal change reloads the vaccination page for that animal.
    connect(m_animalTab, &AnimalTab::animalChanged, m_vaccinationTab, &VaccinationTab::load);

    m_ownerStatus = new QLabel(this);
    m_otherStatus = new QLabel(this);
    auto *status = new QHBoxLayout;
    for (QLabel *panel : {m_ownerStatus, m_otherStatus}) {
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tabRow);
    layout->addWidget(m_pages, 1);
    layout->addLayout(status);

    // bindOwner() needs the group and boxes built by buildOwnerPage(), and
    // shareKeysWithAnimalTab() needs both toolbars' actions, so these run after the pages exist.
    bindOwner();
    shareKeysWithAnimalTab();
    for (RecordSet *rows : {&m_animalTab->animals(), &m_animalTab->address()})
        connect(rows, &RecordSet::stateChanged, this, &TfrmPropAnimal::updateActions);
    EnterAsTab::install(this);
    // The account boxes start read-only and stay so until setAccountEditable(true) is called.
    setAccountEditable(false);
    updateActions();
}

TfrmPropAnimal::~TfrmPropAnimal() = default;

// The animal toolbar's first ten actions carry the owner toolbar's keys: a key
// runs the owner's action while that is enabled, else the animal's. An action
// the profile took away is never passed on to the other tab.
void TfrmPropAnimal::shareKeysWithAnimalTab()
{
    for (const char *caption : {"Novo", "Alterar", "Excluir", "Atualizar", "Gravar", "Cancelar", "Primeiro",
                                "Anterior", "Próximo", "Último"}) {
        // Both lookups are used without a null check, so every caption here must exist in both
        // toolbars.
        QAction *owner = action(QString::fromUtf8(caption));
        QAction *animal = m_animalTab->action(QString::fromUtf8(caption));
        const QList<QKeySequence> keys = owner->shortcuts();
        // The owner action's own shortcuts are removed, so each key is handled only by the
        // QShortcut below and two actions never compete for it.
        owner->setShortcuts({});
        for (const QKeySequence &key : keys) {
            // WidgetWithChildrenShortcut means the key works only while the focus is inside this
            // window.
            auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [owner, animal] {
                if (!owner->isVisible())
                    return;
                if (owner->isEnabled())
                    owner->trigger();
                else if (animal->isEnabled() && animal->isVisible())
                    animal->trigger();
            });
        }
    }
}

QWidget *TfrmPropAnimal::buildOwnerPage()
{
    auto *page = new QWidget(this);
    m_ownerToolbar = new QToolBar(page);
    // The captions become the keys of m_actions, which action(), updateActions() and
    // actionsGatedBy() look up by the same text.
    m_actions = StandardToolbar::build(this, m_ownerToolbar, {
        {"Novo", [this] { appendOwner(); }},
        {"Alterar", [this] { editOwner(); }},
        {"Excluir", [this] { deleteOwner(); }},
        {"Atualizar", [this] { refreshOwners(); }},
        {"Gravar", [this] { postOwner(); }},
        {"Cancelar", [this] { cancelOwner(); }},
        {"Primeiro", [this] { move(Move::First); }},
        {"Anterior", [this] { move(Move::Prior); }},
        {"Próximo", [this] { move(Move::Next); }},
        {"Último", [this] { move(Move::Last); }},
        {"Imprimir...", [this] { printOwner(); }},
        {"Pesquisar", [this] { searchOwner(); }},
        {"Sair", [this] { ChildWindows::closeOwnWindow(this); }},
    });
    m_addressGroup = new AddressGroup(m_module, AddressGroup::Target::Owner, page);
    m_addressGroup->setTitle(QStringLiteral("Endereço"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_ownerToolbar);
    layout->addWidget(buildOwnerGroup());
    layout->addWidget(m_addressGroup);
    layout->addStretch();
    return page;
}

QWidget *TfrmPropAnimal::buildOwnerGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Dados do proprietário: "), this);
    m_code = new QLineEdit(group);
    m_code->setReadOnly(true);
    m_code->setFocusPolicy(Qt::NoFocus);
    m_code->setEnabled(false);
    m_unit = new QComboBox(group);
    m_name = UpperCaseEntry::create(50, group);
    m_phone = maskedBox(QStringLiteral("(99)9999##9999;1;_"), group);
    m_mobile = maskedBox(QStringLiteral("(99)99999-9999;1;_"), group);
    m_messagePhone = maskedBox(QStringLiteral("(99)99999-9999;1;_"), group);
    m_personType = new QComboBox(group);
    m_personType->addItems({QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});
    m_taxNumber = maskedBox(personMask, group);
    m_taxNumber->setToolTip(QStringLiteral("O campo CPF / CNPJ é somente número."));
    m_identity = UpperCaseEntry::create(15, group);
    m_identity->setToolTip(QStringLiteral("O campo Cart. Identidade é somente número."));
    m_email = new QLineEdit(group);
    m_password = new QLineEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(10);  // every further character is refused
    m_blockWeb = new QCheckBox(QStringLiteral("Bloquear acesso web"), group);
    m_login = new QLineEdit(group);
    // These stay hidden but are still filled: the phones through the binder, and the login from
    // the account or the typed tax number.
    for (QWidget *hidden : {static_cast<QWidget *>(m_mobile), static_cast<QWidget *>(m_messagePhone),
                            static_cast<QWidget *>(m_login)})
        hidden->hide();

    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Código:"), m_code);
    FieldRows::add(grid, 0, 2, QStringLiteral("Unidade:"), m_unit, 3);
    FieldRows::add(grid, 1, 0, QStringLiteral("Nome:"), m_name, 5);
    FieldRows::add(grid, 2, 0, QStringLiteral("Telefone:"), m_phone);
    FieldRows::add(grid, 2, 2, QStringLiteral("Tipo pessoa:"), m_personType);
    FieldRows::add(grid, 2, 4, QStringLiteral("CPF / CNPJ:"), m_taxNumber);
    FieldRows::add(grid, 3, 0, QStringLiteral("Cart. Identidade:"), m_identity);
    FieldRows::add(grid, 3, 2, QStringLiteral("E-mail:"), m_email, 3);
    FieldRows::add(grid, 4, 0, QStringLiteral("Senha:"), m_password);
    grid->addWidget(m_blockWeb, 4, 2, 1, 2);
    grid->setColumnStretch(5, 1);
    return group;
}

void TfrmPropAnimal::bindOwner()
{
    // The tax number and password are not bound here; ownerLoaded() and taxNumberEdited() move the
    // tax number by hand, and the password is handled separately.
    m_ownerFields = new FieldBinder(*m_owners, this);
    m_ownerFields->bindText(m_code, "Id_Proprietario", true);
    m_ownerFields->bindLookup(m_unit, "Id_Unidade_Trabalho");
    m_ownerFields->bindText(m_name, "Nome");
    m_ownerFields->bindText(m_phone, "Telefone_Residencial");
    m_ownerFields->bindText(m_mobile, "Telefone_Celular");
    m_ownerFields->bindText(m_messagePhone, "Telefone_Recado");
    m_ownerFields->bindChoice(m_personType, "Tipo_Pessoa");
    m_ownerFields->bindText(m_identity, "Num_CI");
    m_ownerFields->bindText(m_email, "Email_Proprietario");
    m_addressGroup->bind(*m_address);

    connect(m_personType, &QComboBox::currentIndexChanged, this, &TfrmPropAnimal::personTypeChanged);
    connect(m_taxNumber, &QLineEdit::textEdited, this, &TfrmPropAnimal::taxNumberEdited);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) { setWindowTitle(name); });
    for (RecordSet *rows : {m_owners, m_address}) {
        connect(rows, &RecordSet::stateChanged, this, &TfrmPropAnimal::updateActions);
        connect(rows, &RecordSet::currentChanged, this, &TfrmPropAnimal::updateActions);
    }
    connect(m_owners, &RecordSet::currentChanged, this, &TfrmPropAnimal::ownerLoaded);
    // The tax number box accepts typing only while the owner row is being edited.
    connect(m_owners, &RecordSet::stateChanged, this, [this] {
        m_taxNumber->setReadOnly(!m_owners->isEditing());
    });
    m_taxNumber->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_taxNumber)})
        w->installEventFilter(this);
    // Every child widget gets the filter, so focus-out clears a mark on any field; name and tax
    // number were already filtered above.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Maps a column name to the widget that shows it, for marking and focusing after a failed check.
// Senha and Num_CPF_CNPJ are tested first because the binder does not know them, and the result
// can be null.
QWidget *TfrmPropAnimal::control(const QString &column) const
{
    if (column.compare("Senha", Qt::CaseInsensitive) == 0)
        return m_password;
    if (column.compare("Num_CPF_CNPJ", Qt::CaseInsensitive) == 0)
        return m_taxNumber;
    if (QWidget *w = m_ownerFields->widgetFor(column))
        return w;
    return m_addressGroup->control(column);
}

QString TfrmPropAnimal::statusText() const
{
    return m_ownerStatus->text();
}

QList<QAction *> TfrmPropAnimal::actionsGatedBy(Flag flag) const
{
    // Inserting, changing and deleting are taken away on both tabs.
    switch (flag) {
    case Flag::Incluir:
        return {m_actions.value("Novo"), m_animalTab->action("Novo")};
    case Flag::Alterar:
        return {m_actions.value("Alterar"), m_animalTab->action("Alterar")};
    case Flag::Excluir:
        return {m_actions.value("Excluir"), m_animalTab->action("Excluir")};
    case Flag::Imprimir:
        // Printing exists only on the owner toolbar.
        return {m_actions.value("Imprimir...")};
    }
    return {};
}

void TfrmPropAnimal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show of the window starts without an animal waiting to be selected.
    m_pendingAnimalId = 0;
    openLookups();
    m_animalTab->openLists();
    m_vaccinationTab->openLists();
}

void TfrmPropAnimal::openLookups()
{
    // Once the units are loaded, later shows skip the query; a failed load leaves the list empty,
    // so the next show retries.
    if (m_unit->count() > 0)
        return;
    try {
        Statement units(m_module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho "
                                         "WHERE Ind_Status = 'ATIVO' ORDER BY Id_Unidade_Trabalho");
        units.exec();
        // Blocks the combo's signals while it is filled, so adding items emits no index changes.
        const QSignalBlocker quiet(m_unit);
        while (units.next())
            m_unit->addItem(units.value(1).toString().trimmed().toUpper(), units.value(0).toLongLong());
        m_unit->setCurrentIndex(-1);
        m_addressGroup->openLists();
        // The binder is refreshed after the lists hold items, so the current row's values can be
        // shown in them.
        m_ownerFields->refresh();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

QVariant TfrmPropAnimal::ownerKey() const
{
    // Falls back to the last loaded owner when the record set has no current key, for example
    // while it is empty; an id of 0 means no owner.
    const QVariant key = m_owners->key();
    if (!key.isNull())
        return key;
    return m_currentOwnerId ? QVariant(m_currentOwnerId) : QVariant();
}

// The current owner row changed: its address, account, caption and panels follow.
void TfrmPropAnimal::ownerLoaded()
{
    // While editing, a current-row signal must not overwrite the boxes with stored values.
    if (m_owners->isEditing())
        return;
    // m_loading makes eventFilter() ignore the focus changes caused by refilling the boxes.
    m_loading = true;
    // A null key converts to 0, which ownerKey() treats as no owner.
    m_currentOwnerId = m_owners->key().toLongLong();
    const QString name = m_owners->value("Nome").toString().trimmed();
    const QVariant addressKey = m_owners->value("Id_Endereco");
    try {
        if (!addressKey.isNull())
            m_address->open("SELECT * FROM endereco WHERE Id_Endereco = :key", {{":key", addressKey}});
        else
            m_address->openEmpty();
        m_addressGroup->reloadNeighbourhoods();
        // The tax number is copied by hand because it is not bound through FieldBinder.
        m_taxNumber->setText(m_owners->value("Num_CPF_CNPJ").toString());
        m_ownerStatus->setText(name.isEmpty() ? QString()
                                              : QString("Prop.:%1 - %2").arg(m_owners->key().toString(), name));
        loadAccount();
        showCaption();
        m_animalTab->loadAnimals(m_pendingAnimalId);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // Cleared after the catch as well, so a database error does not leave focus checks switched
    // off.
    m_loading = false;
}

void TfrmPropAnimal::loadAccount()
{
    // Cleared first, so an owner without an account, or no owner at all, shows empty boxes.
    m_login->clear();
    m_password->clear();
    m_blockWeb->setChecked(false);
    if (m_owners->key().isNull())
        return;
    // Only the first account by Id_Usuario is shown when an owner has several.
    Statement account(m_module.orva(), "SELECT Login, Bloqueado FROM usuario WHERE Id_proprietario = :owner "
                                       "ORDER BY Id_Usuario");
    account.bind(":owner", m_owners->key()).exec();
    if (!account.next())
        return;
    m_login->setText(account.value(0).toString().trimmed());
    // The box shows the block set here; the web system's own block ("WEB") leaves it clear.
    m_blockWeb->setChecked(account.value(1).toString().trimmed() == QStringLiteral("SIM"));
}

void TfrmPropAnimal::showCaption()
{
    if (m_owners->key().isNull()) {
        setWindowTitle(QStringLiteral("006 - Cadastro de proprietário e animal."));
        return;
    }
    Statement animals(m_module.orva(), "SELECT count(*) FROM animal WHERE Id_Proprietario = :owner");
    // Example: an owner with two animals gets a caption ending in "ele tem "2" animal(s) em seu
    // nome.".
    const int count = animals.bind(":owner", m_owners->key()).scalar().toInt();
    setWindowTitle(QString("Prop.: %1 ele tem \"%2\" animal(s) em seu nome.")
                       .arg(m_owners->value("Nome").toString().trimmed())
                       .arg(count));
}

void TfrmPropAnimal::updateActions()
{
    // The owner waits while its animal is inserted or changed.
    const bool editing = pendingChange() || (m_animalTab && m_animalTab->isEditing());
    const bool hasOwner = m_owners->currentIndex() >= 0 && !m_owners->key().isNull();
    FunctionWindow::enable(action("Novo"), !editing);
    FunctionWindow::enable(action("Alterar"), !editing && hasOwner);
    FunctionWindow::enable(action("Excluir"), !editing && hasOwner);
    FunctionWindow::enable(action("Atualizar"), !editing);
    // Saving and cancelling follow only the owner's own pending change, because the animal tab has
    // its own toolbar for those.
    FunctionWindow::enable(action("Gravar"), pendingChange());
    FunctionWindow::enable(action("Cancelar"), pendingChange());
    // When browsing all owners page by page, the ends come from m_hasPrior and m_hasNext rather
    // than from the loaded rows.
    const bool atFirst = m_browsingAll ? !m_hasPrior : m_owners->atFirst();
    const bool atLast = m_browsingAll ? !m_hasNext : m_owners->atLast();
    FunctionWindow::enable(action("Primeiro"), !editing && hasOwner && !atFirst);
    FunctionWindow::enable(action("Anterior"), !editing && hasOwner && !atFirst);
    FunctionWindow::enable(action("Próximo"), !editing && hasOwner && !atLast);
    FunctionWindow::enable(action("Último"), !editing && hasOwner && !atLast);
    FunctionWindow::enable(action("Imprimir..."), !editing);
    FunctionWindow::enable(action("Pesquisar"), !editing);
}

bool TfrmPropAnimal::pendingChange() const
{
    // An address edit counts as an owner change, so it too blocks tabs, navigation and closing.
    return m_owners->isEditing() || m_address->isEditing();
}

void TfrmPropAnimal::setAccountEditable(bool editable)
{
    m_password->setReadOnly(!editable);
    m_login->setReadOnly(!editable);
    m_blockWeb->setEnabled(editable);
}

// A password is asked for an owner whose account has none yet; an owner
// whose account already has one keeps it unless a new one is typed.
void TfrmPropAnimal::setPasswordAsked(bool asked)
{
    m_passwordAsked = asked;
    // The box is disabled whenever no password is asked for.
    m_password->setEnabled(asked);
}

void TfrmPropAnimal::personTypeChanged()
{
    const bool company = m_personType->currentText() == QStringLiteral("JURÍDICA");
    // Read before the mask changes, so the stored number can be shown again under the new mask.
    const QString stored = m_owners->value("Num_CPF_CNPJ").toString();
    m_taxNumber->setInputMask(company ? companyInputMask() : EditMask::fromSystem(personMask).inputMask);
    m_taxNumber->setText(stored);
}

void TfrmPropAnimal::taxNumberEdited()
{
    // Typing is only taken into the row while it is being edited; otherwise the box is read-only
    // anyway.
    if (!m_owners->isEditing())
        return;
    const QString stored = TaxNumber::storedForm(m_taxNumber->text());
    // An empty stored form is written as NULL, not as an empty string.
    m_owners->setValue("Num_CPF_CNPJ", stored.isEmpty() ? QVariant() : QVariant(stored));
    // The login follows the stored tax number.
    m_login->setText(stored);
}

bool TfrmPropAnimal::eventFilter(QObject *watched, QEvent *event)
{
    // Ignored while ownerLoaded() refills the boxes, so loading a row neither clears marks nor
    // runs the leave checks.
    if (event->type() == QEvent::FocusOut && !m_loading) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            w->setStyleSheet(QString());
        // Another window or a pop-up taking the focus is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool movedInside = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (movedInside && watched == m_name)
            nameLeft();
        else if (movedInside && watched == m_taxNumber)
            taxNumberLeft();
    }
    // The event is never consumed here, so the widget still sees its focus-out.
    return QWidget::eventFilter(watched, event);
}

void TfrmPropAnimal::failWith(const OwnerCheckFailure &failure)
{
    Messages::information(failure.message);
    // Some failures only inform and focus the field; only those with marks set are painted.
    if (failure.marks)
        mark(failure.column);
    if (QWidget *w = control(failure.column))
        w->setFocus();
}

void TfrmPropAnimal::mark(const QString &column)
{
    if (QWidget *w = control(column))
        w->setStyleSheet(markedStyle);
}

void TfrmPropAnimal::clearMarks()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->styleSheet() == markedStyle)
            w->setStyleSheet(QString());
    }
    // Address fields are marked inside AddressGroup, so their marks are cleared there.
    m_addressGroup->clearMarks();
}

bool TfrmPropAnimal::showTab(int index)
{
    const int wanted = index;
    // The owner tab is always allowed, and any other tab is refused while an owner or address
    // change is pending.
    if (index != 0 && pendingChange()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "proprietário antes de prosseguir!"));
        index = 0;
    }
    // Without the blocker, setCurrentIndex would emit currentChanged and call showTab() again.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
    // Returns false when the user was sent back to the owner tab.
    return index == wanted;
}

void TfrmPropAnimal::closeEvent(QCloseEvent *event)
{
    // A pending animal edit is checked before the owner's, and both cases leave the window open on
    // the owner tab.
    if (m_animalTab->isEditing()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "animal antes de fechar o formulário!"));
        showTab(0);
        event->ignore();
        return;
    }
    if (pendingChange()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "proprietário antes de fechar o formulário!"));
        showTab(0);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
