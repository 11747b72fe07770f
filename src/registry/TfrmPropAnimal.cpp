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
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString success = QStringLiteral("Operação realizada com sucesso!");
const QString personMask = QStringLiteral("999.999.999-99;0;_");
const QString companyMask = QStringLiteral("99.999.999/9999-99;0;_");
const QString markedStyle = QStringLiteral("background-color: yellow;");

// A company's number may hold capital letters in its first twelve places.
QString companyInputMask()
{
    return QStringLiteral(">nn.nnn.nnn/nnnn-00;_");
}

QLineEdit *maskedBox(const QString &systemMask, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setInputMask(EditMask::fromSystem(systemMask).inputMask);
    return box;
}

} // namespace

TfrmPropAnimal::TfrmPropAnimal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_owners(new RecordSet(module, "proprietario", this)),
      m_address(new RecordSet(module, "endereco", this))
{
    setWindowTitle(QStringLiteral("006 - Cadastro de proprietário e animal."));
    m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
    m_address->openEmpty();

    m_tabs = new QButtonGroup(this);
    auto *tabRow = new QHBoxLayout;
    const QStringList captions = {QStringLiteral("Proprietário"), QStringLiteral("Animal"), QStringLiteral("Vacinas")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *tab = new QPushButton(captions[i], this);
        tab->setCheckable(true);
        tab->setFlat(true);
        m_tabs->addButton(tab, i);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    m_tabs->button(0)->setChecked(true);
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int index) { showTab(index); });

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildOwnerPage());
    m_animalTab = new AnimalTab(module, *this);
    m_pages->addWidget(m_animalTab);
    m_vaccinationTab = new VaccinationTab(module, this);
    m_pages->addWidget(m_vaccinationTab);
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

    bindOwner();
    shareKeysWithAnimalTab();
    for (RecordSet *rows : {&m_animalTab->animals(), &m_animalTab->address()})
        connect(rows, &RecordSet::stateChanged, this, &TfrmPropAnimal::updateActions);
    EnterAsTab::install(this);
    setAccountEditable(false);
    updateActions();
}

TfrmPropAnimal::~TfrmPropAnimal() = default;

// The animal toolbar's first ten actions carry the owner toolbar's keys: a key
// runs the owner's action while that is enabled, else the animal's.
void TfrmPropAnimal::shareKeysWithAnimalTab()
{
    for (const char *caption : {"Novo", "Alterar", "Excluir", "Atualizar", "Gravar", "Cancelar", "Primeiro",
                                "Anterior", "Próximo", "Último"}) {
        QAction *owner = action(QString::fromUtf8(caption));
        QAction *animal = m_animalTab->action(QString::fromUtf8(caption));
        const QList<QKeySequence> keys = owner->shortcuts();
        owner->setShortcuts({});
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [owner, animal] {
                if (owner->isEnabled() && owner->isVisible())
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
    connect(m_owners, &RecordSet::stateChanged, this, [this] {
        m_taxNumber->setReadOnly(!m_owners->isEditing());
    });
    m_taxNumber->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_taxNumber)})
        w->installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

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
    switch (flag) {
    case Flag::Incluir:
        return {m_actions.value("Novo")};
    case Flag::Alterar:
        return {m_actions.value("Alterar")};
    case Flag::Excluir:
        return {m_actions.value("Excluir")};
    case Flag::Imprimir:
        return {m_actions.value("Imprimir...")};
    }
    return {};
}

void TfrmPropAnimal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pendingAnimalId = 0;
    openLookups();
    m_animalTab->openLists();
    m_vaccinationTab->openLists();
}

void TfrmPropAnimal::openLookups()
{
    if (m_unit->count() > 0)
        return;
    try {
        Statement units(m_module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho "
                                         "WHERE Ind_Status = 'ATIVO' ORDER BY Id_Unidade_Trabalho");
        units.exec();
        const QSignalBlocker quiet(m_unit);
        while (units.next())
            m_unit->addItem(units.value(1).toString().trimmed().toUpper(), units.value(0).toLongLong());
        m_unit->setCurrentIndex(-1);
        m_addressGroup->openLists();
        m_ownerFields->refresh();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

QVariant TfrmPropAnimal::ownerKey() const
{
    const QVariant key = m_owners->key();
    if (!key.isNull())
        return key;
    return m_currentOwnerId ? QVariant(m_currentOwnerId) : QVariant();
}

// The current owner row changed: its address, account, caption and panels follow.
void TfrmPropAnimal::ownerLoaded()
{
    if (m_owners->isEditing())
        return;
    m_loading = true;
    m_currentOwnerId = m_owners->key().toLongLong();
    const QString name = m_owners->value("Nome").toString().trimmed();
    const QVariant addressKey = m_owners->value("Id_Endereco");
    try {
        if (!addressKey.isNull())
            m_address->open("SELECT * FROM endereco WHERE Id_Endereco = :key", {{":key", addressKey}});
        else
            m_address->openEmpty();
        m_addressGroup->reloadNeighbourhoods();
        m_taxNumber->setText(m_owners->value("Num_CPF_CNPJ").toString());
        m_ownerStatus->setText(name.isEmpty() ? QString()
                                              : QString("Prop.:%1 - %2").arg(m_owners->key().toString(), name));
        loadAccount();
        showCaption();
        m_animalTab->loadAnimals(m_pendingAnimalId);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    m_loading = false;
}

void TfrmPropAnimal::loadAccount()
{
    m_login->clear();
    m_password->clear();
    m_blockWeb->setChecked(false);
    if (m_owners->key().isNull())
        return;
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
    FunctionWindow::enable(action("Gravar"), pendingChange());
    FunctionWindow::enable(action("Cancelar"), pendingChange());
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
    m_password->setEnabled(asked);
}

void TfrmPropAnimal::personTypeChanged()
{
    const bool company = m_personType->currentText() == QStringLiteral("JURÍDICA");
    const QString stored = m_owners->value("Num_CPF_CNPJ").toString();
    m_taxNumber->setInputMask(company ? companyInputMask() : EditMask::fromSystem(personMask).inputMask);
    m_taxNumber->setText(stored);
}

void TfrmPropAnimal::taxNumberEdited()
{
    if (!m_owners->isEditing())
        return;
    const QString stored = TaxNumber::storedForm(m_taxNumber->text());
    m_owners->setValue("Num_CPF_CNPJ", stored.isEmpty() ? QVariant() : QVariant(stored));
    m_login->setText(stored);
}

bool TfrmPropAnimal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_loading) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            w->setStyleSheet(QString());
        if (watched == m_name)
            nameLeft();
        else if (watched == m_taxNumber)
            taxNumberLeft();
    }
    return QWidget::eventFilter(watched, event);
}

// A new owner whose name is already registered may be that owner.
void TfrmPropAnimal::nameLeft()
{
    const QString name = m_name->text().trimmed();
    if (m_owners->state() != RecordSet::State::Inserting || name.isEmpty())
        return;
    try {
        Statement same(m_module.orva(),
                       "SELECT a.Id_Proprietario, a.Nome, a.Telefone_Residencial, a.Telefone_Celular, "
                       "a.Telefone_Recado, b.TIP_LOGR, b.NOM_LOGR, b.NUM_IMOV_LOGR, b.DES_CMPL_ENDR "
                       "FROM proprietario a LEFT JOIN endereco b ON (a.Id_Endereco = b.Id_Endereco) "
                       "WHERE a.Nome = :name ORDER BY a.Id_Proprietario LIMIT 1");
        same.bind(":name", name).exec();
        if (!same.next())
            return;
        auto text = [&same](int i) { return same.value(i).toString().trimmed(); };
        const qint64 found = same.value(0).toLongLong();
        const QString question =
            QString("Um Proprietário com o mesmo nome foi localizado. Click em \"SIM\" se o proprietário for o mesmo "
                    "ou \"NÂO\" caso não seja.\rNome: %1\rTelefones: %2 / %3 / %4\rEndereço: %5:%6,%7 %8")
                .arg(text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8));
        same.finish();
        if (!Messages::confirm(question))
            return;
        cancelOwner();
        loadOwner(found);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// A taxpayer number already registered brings that owner instead.
void TfrmPropAnimal::taxNumberLeft()
{
    if (!m_owners->isEditing())
        return;
    const QString stored = TaxNumber::storedForm(m_taxNumber->text());
    if (stored.isEmpty())
        return;
    try {
        const QVariant except = m_owners->state() == RecordSet::State::Editing ? m_owners->key() : QVariant();
        const qint64 found = OwnerChecks::ownerWithTaxNumber(m_module.orva(), stored, except);
        if (!found)
            return;
        Messages::information(QStringLiteral("Usuário já cadastrado!"));
        cancelOwner();
        loadOwner(found);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmPropAnimal::loadOwner(qint64 ownerId, qint64 animalId)
{
    if (pendingChange() || m_animalTab->isEditing()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "proprietário antes de prosseguir!"));
        return false;
    }
    m_pendingAnimalId = animalId;
    m_browsingAll = false;
    try {
        m_owners->open("SELECT * FROM proprietario WHERE Id_Proprietario = :key AND Status_Registro = 'ATIVO'",
                       {{":key", ownerId}});
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

void TfrmPropAnimal::appendOwner()
{
    if (pendingChange())
        return;
    m_browsingAll = false;
    try {
        m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
        m_address->openEmpty();
        m_addressGroup->showAllNeighbourhoods();
        m_address->append();
        m_address->setValue("Ind_Endereco_Informado", "SIM");
        m_owners->append();
        m_owners->setValue("Tipo_Pessoa", QStringLiteral("FÍSICA"));
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_taxNumber->clear();
    m_login->clear();
    m_password->clear();
    setPasswordAsked(true);
    setAccountEditable(true);
    m_ownerStatus->clear();
    m_unit->setFocus();
}

void TfrmPropAnimal::editOwner()
{
    if (pendingChange() || m_owners->key().isNull())
        return;
    try {
        Statement digest(m_module.orva(), "SELECT senha_crip FROM usuario WHERE Id_proprietario = :owner "
                                          "AND Status_Registro = 'ATIVO' AND Id_Unidade_Trabalho = 15");
        const bool hasPassword = !digest.bind(":owner", m_owners->key()).scalar().toString().trimmed().isEmpty();
        m_owners->edit();
        if (m_address->currentIndex() >= 0)
            m_address->edit();
        else
            m_address->append();
        setPasswordAsked(!hasPassword);
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    setAccountEditable(true);
}

void TfrmPropAnimal::failWith(const OwnerCheckFailure &failure)
{
    Messages::information(failure.message);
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
    m_addressGroup->clearMarks();
}

bool TfrmPropAnimal::postOwner()
{
    if (!pendingChange())
        return false;
    clearMarks();
    const OwnerEntry entry{m_personType->currentText(), m_password->text(), m_passwordAsked};
    if (const auto failure = OwnerChecks::typed(*m_owners, *m_address, entry)) {
        failWith(*failure);
        return false;
    }
    return saveOwner();
}

bool TfrmPropAnimal::saveOwner()
{
    const bool inserting = m_owners->state() == RecordSet::State::Inserting;
    WebAccount account{TaxNumber::storedForm(m_owners->value("Num_CPF_CNPJ").toString()),
                       m_passwordAsked ? m_password->text() : QString(), m_blockWeb->isChecked(), false};
    try {
        if (!inserting && OwnerWriter::accountBlock(m_module, m_owners->key()) == QStringLiteral("WEB"))
            account.keepWebBlock =
                Messages::confirm(QStringLiteral("Este tutor está bloqueado pelo sistema web deseja manter este bloqueio?"));
        Transaction tx(m_module);
        const QVariant key = inserting ? QVariant() : m_owners->key();
        if (const auto failure = OwnerChecks::registry(tx, *m_owners, key)) {
            tx.rollback();
            failWith(*failure);
            return false;
        }
        const QVariant saved = OwnerWriter::save(tx, *m_owners, *m_address, m_addressGroup->neighbourhoodName(), account);
        tx.commit();
        setAccountEditable(false);
        loadOwner(saved.toLongLong());
    } catch (const RefusedError &e) {
        Messages::information(e.message());
        return false;
    } catch (const DbError &e) {
        Messages::error(inserting ? e.message() : QStringLiteral("Um erro ocorreu ao tentar alterar o registro.\r") + e.message());
        return false;
    }
    if (!inserting) {
        Messages::information(success);
        return true;
    }
    Messages::information(QStringLiteral("Proprietário cadastrado com sucesso.\rCadastre o(s) animal(s)."));
    showTab(1);
    return true;
}

void TfrmPropAnimal::cancelOwner()
{
    m_owners->cancel();
    if (m_address->isEditing())
        m_address->cancel();
    setPasswordAsked(true);
    setAccountEditable(false);
    clearMarks();
    ownerLoaded();
}

// Every active owner: a city holds a million, so the list is walked by its
// key one owner at a time (the key's index finds each neighbour at once), and
// counted once.
void TfrmPropAnimal::refreshOwners()
{
    if (pendingChange())
        return;
    setPasswordAsked(true);
    try {
        m_addressGroup->openAreas();
        m_animalTab->addressGroup().openAreas();
        const int count = Statement(m_module.orva(), "SELECT count(*) FROM proprietario WHERE Status_Registro = 'ATIVO'")
                              .scalar()
                              .toInt();
        m_otherStatus->setText(QString("Qt. registro: %1").arg(count));
        m_browsingAll = true;
        move(Move::First);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmPropAnimal::move(Move where)
{
    if (pendingChange())
        return;
    if (!m_browsingAll) {
        switch (where) {
        case Move::First: m_owners->first(); break;
        case Move::Prior: m_owners->prior(); break;
        case Move::Next: m_owners->next(); break;
        case Move::Last: m_owners->last(); break;
        }
        return;
    }
    QString step = "ORDER BY Id_Proprietario";
    if (where == Move::Prior)
        step = "AND Id_Proprietario < :key ORDER BY Id_Proprietario DESC";
    else if (where == Move::Next)
        step = "AND Id_Proprietario > :key ORDER BY Id_Proprietario";
    else if (where == Move::Last)
        step = "ORDER BY Id_Proprietario DESC";
    const QString active = "SELECT * FROM proprietario WHERE Status_Registro = 'ATIVO' ";
    RowValues key;
    if (where == Move::Prior || where == Move::Next)
        key.set(":key", m_owners->key());
    try {
        m_owners->open(active + step + " LIMIT 1", key);
        m_hasPrior = hasNeighbour("<");
        m_hasNext = hasNeighbour(">");
        m_browsingAll = true;  // opening the list ended it; the walk goes on
        updateActions();
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool TfrmPropAnimal::hasNeighbour(const char *side)
{
    if (m_owners->key().isNull())
        return false;
    Statement q(m_module.orva(), QString("SELECT 1 FROM proprietario WHERE Status_Registro = 'ATIVO' "
                                         "AND Id_Proprietario %1 :key LIMIT 1").arg(side));
    return !q.bind(":key", m_owners->key()).scalar().isNull();
}

bool TfrmPropAnimal::deleteOwner()
{
    if (pendingChange() || m_owners->key().isNull())
        return false;
    const QVariant key = m_owners->key();
    try {
        const QString refused = Deletion::refusal(m_module.orva(), OwnerWriter::deletionChecks(), key);
        if (!refused.isEmpty()) {
            Messages::information(refused);
            return false;
        }
        if (!Messages::confirm(QString(" Você irá excluir definitivamente o proprietário %1\r deseje continuar?")
                                   .arg(m_owners->value("Nome").toString().trimmed())))
            return false;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    const bool deleted = UserAction::run([&] {
        Transaction tx(m_module);
        OwnerWriter::remove(tx, key, m_owners->value("Id_Endereco"));
        tx.commit();
        m_browsingAll = false;
        m_owners->open("SELECT * FROM proprietario WHERE 1 = 2");
    });
    if (!deleted)
        return false;
    Messages::information(success);
    return true;
}

void TfrmPropAnimal::searchOwner()
{
    if (pendingChange())
        return;
    setPasswordAsked(true);
    auto *consult = new TfrmConsultaProprietario(m_module);
    consult->setReceiver(this, [this](qint64 ownerId, qint64 animalId) { return loadOwner(ownerId, animalId); });
    consult->setPendingAnimalReceiver([this](qint64 animalId) { m_pendingAnimalId = animalId; });
    ChildWindows::showBeside(this, consult);
}

void TfrmPropAnimal::printOwner()
{
    if (m_code->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Localize um tutor para gerar o relatório."));
        return;
    }
    ReportParameters parameters;
    parameters.owner = m_code->text().toLongLong();
    ReportOpener::showModal(m_module, QStringLiteral("049"), parameters, this);
}

bool TfrmPropAnimal::showTab(int index)
{
    if (index != 0 && pendingChange()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "proprietário antes de prosseguir!"));
        m_tabs->button(0)->setChecked(true);
        m_pages->setCurrentIndex(0);
        return false;
    }
    m_tabs->button(index)->setChecked(true);
    m_pages->setCurrentIndex(index);
    return true;
}

void TfrmPropAnimal::closeEvent(QCloseEvent *event)
{
    if (m_animalTab->isEditing()) {
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "animal antes de fechar o formulário!"));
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
