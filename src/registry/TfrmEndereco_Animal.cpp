/*
 * Window "024" keeps the address history of one animal. An owner is picked in a search dialog, and
 * one of that owner's animals in a combo. The edited address lives in the record set m_address,
 * which is bound to the address group and saved or removed through AnimalAddresses. A second
 * record set on the same table, m_history, feeds the grid on the history page. Choosing an animal
 * empties the edited address, and every state or row change of m_address re-enables the actions
 * and shows its date. Export writes every animal that has an owner to a dbf file.
 */
#include "registry/TfrmEndereco_Animal.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "export/DbfExport.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalAddresses.h"
#include "registry/AnimalWriter.h"
#include "registry/NearestNumber.h"
#include "registry/TfrmPesquisaNovoEndAnimal.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/StandardToolbar.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString success = QStringLiteral("Operação realizada com sucesso!");
const QString noAddress = QStringLiteral("Não há registro de endereço.");
const QString markedStyle = QStringLiteral("background-color: yellow;");

// Every animal that has an owner, with its breed and its owner's contacts.
const QString animalsWithOwners = QStringLiteral(
    "SELECT a.Id_Animal, c.Nome AS nome_raca, a.Nome, a.Sexo, a.Esterilizado, a.Num_Microchip, a.Cor, a.Sinais, "
    "a.Num_Pedigree, b.Id_Proprietario, b.Nome AS nome_Proprietario, b.Telefone_Residencial, b.Telefone_Celular, "
    "b.Telefone_Recado, b.Num_CPF_CNPJ, b.Num_CI FROM animal a "
    "JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario "
    "LEFT JOIN raca c ON c.Id_Raca = a.Id_Raca");

QList<DbfColumn> exportedColumns()
{
    const auto animal = [](const QString &column) { return DbfColumn::fromSchema("animal", column); };
    const auto owner = [](const QString &column, const QString &name = {}) {
        return DbfColumn::fromSchema("proprietario", column, name);
    };
    // One column per item of the select list, in the same order; a third argument gives the alias
    // the statement uses, as with "c.Nome AS nome_raca".
    return {animal("Id_Animal"), DbfColumn::fromSchema("raca", "Nome", "nome_raca"), animal("Nome"),
            animal("Sexo"), animal("Esterilizado"), animal("Num_Microchip"), animal("Cor"), animal("Sinais"),
            animal("Num_Pedigree"), owner("Id_Proprietario"), owner("Nome", "nome_Proprietario"),
            owner("Telefone_Residencial"), owner("Telefone_Celular"), owner("Telefone_Recado"),
            owner("Num_CPF_CNPJ"), owner("Num_CI")};
}

QList<RecordSetModel::Column> historyColumns()
{
    // The second entry is the record-set field, which sortHistory also passes as the order column.
    return {{QStringLiteral("Data inicial do endereço"), "data_inicial_end"},
            {QStringLiteral("Código"), "Id_Endereco"},
            {QStringLiteral("Cód. área"), "COD_AREA_ABRN"},
            {QStringLiteral("Nº Lograd."), "NUM_LOGR"},
            {QStringLiteral("Seg."), "NUM_SEQU_LOGR"},
            {QStringLiteral("Tipo lograd."), "TIP_LOGR"},
            {QStringLiteral("Logradouro"), "NOM_LOGR"},
            {QStringLiteral("Nº Imóvel"), "NUM_IMOV_LOGR"},
            {QStringLiteral("Complemento"), "DES_CMPL_ENDR"},
            {QStringLiteral("Bairro"), "NOM_BAIR"},
            {QStringLiteral("CEP"), "NUM_CEP"},
            {QStringLiteral("Localidade"), "nom_locl"}};
}

bool blank(const QVariant &value)
{
    // For example, "   " is blank but "0" is not.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

QLineEdit *readOnlyBox(bool greyed)
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    // Greyed boxes are disabled and leave the tab order; the owner's name box stays enabled so it
    // can be selected and copied.
    if (greyed) {
        box->setEnabled(false);
        box->setFocusPolicy(Qt::NoFocus);
    }
    return box;
}

QString keyText(const QVariant &key)
{
    // A null key shows an empty box; any other key shows as an integer, so 7 gives "7".
    return key.isNull() ? QString() : QString::number(key.toLongLong());
}

} // namespace

TfrmEndereco_Animal::TfrmEndereco_Animal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_address(new RecordSet(module, "endereco", this)),
      m_history(new RecordSet(module, "endereco", this))
{
    setWindowTitle(QStringLiteral("024 - Endereço do animal."));
    // Both sets are open and empty before any owner is chosen, so the bound group and the history
    // model always have a set to read.
    m_address->openEmpty();
    m_history->openEmpty();
    // exportAnimals asks this for the target path, and an empty path cancels the export.
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportação do endereço do animal."), {},
                                            QStringLiteral("dbf (*.dbf)"));
    };

    m_pageButtons = new QButtonGroup(this);
    auto *pageRow = new QHBoxLayout;
    const QStringList captions = {QStringLiteral("Animal"), QStringLiteral("Histórico de endereços do animal.")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setCheckable(true);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Button ids 0 and 1 are the page indexes of the stacked widget filled below, and showPage
        // uses them as such.
        m_pageButtons->addButton(button, i);
        pageRow->addWidget(button);
    }
    pageRow->addStretch();
    m_pageButtons->button(0)->setChecked(true);
    connect(m_pageButtons, &QButtonGroup::idClicked, this, &TfrmEndereco_Animal::showPage);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildAnimalPage());
    m_pages->addWidget(buildHistoryPage());

    auto *status = new QHBoxLayout;
    // Three panels; the first is twice as wide and holds the text of refresh and statusText.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel, i == 0 ? 2 : 1);
        m_panels << panel;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pageRow);
    layout->addWidget(m_pages, 1);
    layout->addLayout(status);

    // Both signals of m_address drive both slots, so enablement and the date follow every state
    // change and every move of the current row.
    for (const auto signal : {&RecordSet::stateChanged, &RecordSet::currentChanged}) {
        connect(m_address, signal, this, &TfrmEndereco_Animal::updateActions);
        connect(m_address, signal, this, &TfrmEndereco_Animal::showDate);
    }
    EnterAsTab::install(this);
    updateActions();
    resize(760, 560);
}

TfrmEndereco_Animal::~TfrmEndereco_Animal() = default;

QWidget *TfrmEndereco_Animal::buildAnimalPage()
{
    auto *page = new QWidget(this);
    // Created before buildToolbar, which fills it.
    m_toolbar = new QToolBar(page);
    buildToolbar();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_toolbar);
    layout->addWidget(buildChoiceRows());
    layout->addWidget(buildAddressGroup());
    layout->addStretch();
    return page;
}

// The standard bar, less what this window does not show: "Atualizar" and the
// navigation keep their keys without a button, and there is nothing to print.
void TfrmEndereco_Animal::buildToolbar()
{
    m_actions = StandardToolbar::build(this, m_toolbar, {
        {"Novo", [this] { append(); }},
        {"Alterar", [this] { edit(); }},
        {"Excluir", [this] { remove(); }},
        {"Atualizar", [this] { refresh(); }},
        {"Gravar", [this] { save(); }},
        {"Cancelar", [this] { cancel(); }},
        {"Primeiro", [this] { move(Move::First); }},
        {"Anterior", [this] { move(Move::Prior); }},
        {"Próximo", [this] { move(Move::Next); }},
        {"Último", [this] { move(Move::Last); }},
        {"Pesquisar", [this] { openSearch(); }},
        {"Sair", [this] { ChildWindows::closeOwnWindow(this); }},
    });
    QAction *print = m_actions.take(QStringLiteral("Imprimir..."));
    const QList<QAction *> bar = m_toolbar->actions();
    // The bar entry right before "Primeiro" goes with the navigation buttons.
    QAction *navigationGap = bar.at(bar.indexOf(m_actions.value(QStringLiteral("Primeiro"))) - 1);
    // Only the buttons go; these actions stay in m_actions, and updateActions still enables them.
    for (QAction *hidden : {m_actions.value(QStringLiteral("Atualizar")), m_actions.value(QStringLiteral("Primeiro")),
                            m_actions.value(QStringLiteral("Anterior")), m_actions.value(QStringLiteral("Próximo")),
                            m_actions.value(QStringLiteral("Último")), navigationGap, print})
        m_toolbar->removeAction(hidden);
    // Print is taken out of the map, the bar and the window, and deleted, so no key or button
    // reaches it.
    removeAction(print);
    delete print;

    QAction *search = m_actions.value(QStringLiteral("Pesquisar"));
    search->setText(QStringLiteral("&Pesquisar..."));
    search->setIconText(search->text());
    auto *exportAction = new QAction(QStringLiteral("&Exportação..."), this);
    exportAction->setIconText(exportAction->text());
    connect(exportAction, &QAction::triggered, this, &TfrmEndereco_Animal::exportAnimals);
    // Export sits just before search on the bar and is kept in m_actions under its caption.
    m_toolbar->insertAction(search, exportAction);
    m_actions.insert(QStringLiteral("&Exportação..."), exportAction);
}

QWidget *TfrmEndereco_Animal::buildChoiceRows()
{
    auto *rows = new QWidget(this);
    m_ownerCode = readOnlyBox(true);
    m_ownerName = readOnlyBox(false);
    m_animalCode = readOnlyBox(true);
    m_animal = new QComboBox;
    m_animal->setMinimumContentsLength(30);
    for (QLineEdit *code : {m_ownerCode, m_animalCode})
        code->setMaximumWidth(90);
    auto *findOwner = new QPushButton(QStringLiteral("..."));
    findOwner->setAutoDefault(false);
    findOwner->setMaximumWidth(32);

    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    FieldRows::add(grid, 0, 0, QStringLiteral("Cód. prop.:"), m_ownerCode);
    FieldRows::add(grid, 0, 2, QStringLiteral("Proprietário:"), m_ownerName);
    grid->addWidget(findOwner, 0, 4);
    FieldRows::add(grid, 1, 0, QStringLiteral("Cód. animal:"), m_animalCode);
    FieldRows::add(grid, 1, 2, QStringLiteral("Animal:"), m_animal);
    grid->setColumnStretch(3, 1);

    connect(findOwner, &QPushButton::clicked, this, &TfrmEndereco_Animal::openSearch);
    // Each change of animal runs animalChosen; loadOwner blocks this signal while it fills the
    // list.
    connect(m_animal, &QComboBox::currentIndexChanged, this, &TfrmEndereco_Animal::animalChosen);
    return rows;
}

QWidget *TfrmEndereco_Animal::buildAddressGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Endereço do animal"), this);
    m_date = new DateEntry(DateEntry::Year::FourDigits, group);
    m_date->setMaximumWidth(110);
    m_addressGroup = new AddressGroup(m_module, AddressGroup::Target::AddressWindow, group);
    m_addressGroup->setTitle({});
    m_addressGroup->setFlat(true);
    // The group's fields read and write the current row of m_address.
    m_addressGroup->bind(*m_address);

    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Data:"), m_date);
    grid->setColumnStretch(2, 1);
    grid->addWidget(m_addressGroup, 1, 0, 1, 3);
    setTabOrder(m_date, m_addressGroup);
    return group;
}

QWidget *TfrmEndereco_Animal::buildHistoryPage()
{
    auto *page = new QWidget(this);
    m_historyGrid = new QTableView(page);
    m_historyModel = new RecordSetModel(*m_history, historyColumns(), m_historyGrid);
    ReadOnlyGrid::setUp(m_historyGrid, m_historyModel);
    m_historyGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A title click reloads the history ordered by that column.
    connect(m_historyGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmEndereco_Animal::sortHistory);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_historyGrid);
    return page;
}

QList<QAction *> TfrmEndereco_Animal::actionsGatedBy(Flag flag) const
{
    switch (flag) {
    case Flag::Incluir: return {action("Novo")};
    case Flag::Alterar: return {action("Alterar")};
    case Flag::Excluir: return {action("Excluir")};
    // Nothing to gate for printing, since buildToolbar removes print.
    case Flag::Imprimir: return {};
    }
    return {};
}

void TfrmEndereco_Animal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The group's lists open once, on the first show, and not at construction.
    if (m_listsOpen)
        return;
    m_listsOpen = true;
    m_addressGroup->openLists();
}

QString TfrmEndereco_Animal::statusText() const
{
    return m_panels.first()->text();
}

// ----- owner and animal

void TfrmEndereco_Animal::openSearch()
{
    // Only one search dialog at a time; an open one is closed before the new one is made.
    if (m_search)
        m_search->close();
    m_search = new TfrmPesquisaNovoEndAnimal(m_module, this);
    // The dialog deletes itself when it finishes; m_search is a guarded pointer, so the check
    // above sees null afterwards.
    connect(m_search, &QDialog::finished, m_search, &QObject::deleteLater);
    m_search->setWindowModality(Qt::ApplicationModal);
    // The chosen owner and animal come back through choose.
    m_search->setReceiver(this, [this](qint64 owner, qint64 animal) { choose(owner, animal); });
    m_search->show();
    // Centred on the screen the dialog appeared on.
    if (const QScreen *shown = m_search->screen())
        m_search->move(shown->availableGeometry().center() - m_search->rect().center());
}

void TfrmEndereco_Animal::choose(qint64 ownerKey, qint64 animalKey)
{
    UserAction::run([&] {
        loadOwner(ownerKey);
        const int animal = m_animal->findData(animalKey);
        // If the animal is not among the owner's animals, the owner stays loaded and no address is
        // begun.
        if (animal < 0)
            return;
        // Selecting the animal runs animalChosen, which empties the address; append then begins a
        // new one for this animal.
        m_animal->setCurrentIndex(animal);
        append();
    });
}

void TfrmEndereco_Animal::loadOwner(qint64 ownerKey)
{
    Statement owner(m_module.orva(), "SELECT Id_Proprietario, Nome FROM proprietario WHERE Id_Proprietario = :owner");
    owner.bind(":owner", ownerKey).exec();
    const bool found = owner.next();
    // An unknown owner leaves the key null and both boxes empty.
    m_ownerKey = found ? owner.value(0) : QVariant();
    m_ownerCode->setText(keyText(m_ownerKey));
    m_ownerName->setText(found ? owner.value(1).toString().trimmed() : QString());
    owner.finish();

    Statement animals(m_module.orva(), "SELECT Id_Animal, Nome FROM animal WHERE Id_Proprietario = :owner "
                                       "ORDER BY Nome, Id_Animal");
    // With a null key the equality never holds, so no animals are listed.
    animals.bind(":owner", m_ownerKey).exec();
    {
        // Blocked so that clearing and refilling do not run animalChosen once per item; it runs
        // once after the block.
        const QSignalBlocker quiet(m_animal);
        m_animal->clear();
        while (animals.next())
            m_animal->addItem(animals.value(1).toString().trimmed(), animals.value(0).toLongLong());
        // The first animal by name, then by id, is selected, or none when the owner has no animal.
        m_animal->setCurrentIndex(m_animal->count() > 0 ? 0 : -1);
    }
    animalChosen();
}

QVariant TfrmEndereco_Animal::currentAnimal() const
{
    // Null when no item is selected, which every action checks before working on an animal.
    return m_animal->currentIndex() < 0 ? QVariant() : m_animal->currentData();
}

QString TfrmEndereco_Animal::currentAnimalName() const
{
    return m_animal->currentText();
}

// The group shows nothing of the previous animal: its addresses, and an
// address begun for it, go.
void TfrmEndereco_Animal::animalChosen()
{
    m_animalCode->setText(keyText(currentAnimal()));
    emptyAddress();
    // The history is reloaded at once only while its page is shown; otherwise showPage loads it
    // when the page is opened.
    if (m_pages->currentIndex() == 1)
        UserAction::run([this] { loadHistory(); });
    updateActions();
}

void TfrmEndereco_Animal::emptyAddress()
{
    // A pending append or change is dropped before the set is reopened empty.
    if (m_address->isEditing())
        m_address->cancel();
    m_address->openEmpty();
    m_addressGroup->clearMarks();
}

void TfrmEndereco_Animal::move(Move where)
{
    const int last = m_animal->count() - 1;
    const int current = m_animal->currentIndex();
    // For example, with five animals (last 4) and the third selected (2), Next gives 3, Prior
    // gives 1, First gives 0 and Last gives 4. With none selected (-1), Prior gives 0.
    const int target = where == Move::First   ? 0
                       : where == Move::Prior ? qMax(0, current - 1)
                       : where == Move::Next  ? qMin(last, current + 1)
                                              : last;
    // An empty list leaves the selection as it is.
    if (last >= 0)
        m_animal->setCurrentIndex(target);
}

// ----- the address

void TfrmEndereco_Animal::append()
{
    // Needs an animal and no edit in progress; an address already being typed is not replaced.
    if (currentAnimal().isNull() || m_address->isEditing())
        return;
    // Any loaded history rows are dropped first, so the new row is the only one in the set.
    emptyAddress();
    m_address->append();
    m_date->setFocus();
}

void TfrmEndereco_Animal::edit()
{
    if (m_address->isEditing())
        return;
    // After an animal is chosen, the set is empty until refresh or remove loads the history, so
    // "Alterar" first needs "Atualizar".
    if (m_address->currentIndex() < 0) {
        Messages::information(noAddress);
        return;
    }
    m_address->edit();
}

void TfrmEndereco_Animal::cancel()
{
    if (!m_address->isEditing())
        return;
    m_address->cancel();
    // Marks from a failed save go with the cancelled edit.
    m_addressGroup->clearMarks();
}

void TfrmEndereco_Animal::showDate()
{
    const QDateTime date = m_address->value("data_inicial_end").toDateTime();
    // A null or invalid stored date shows an empty date box.
    m_date->setDate(date.isValid() ? date.date() : QDate());
    // The date can be typed only while the address is edited.
    m_date->setReadOnly(!m_address->isEditing());
}

// What the save needs and the lookups may leave out: the street code and the
// house number for the coordinates, and a real day when one is typed.
bool TfrmEndereco_Animal::checkTyped()
{
    // Marks from an earlier attempt are cleared, and only the first missing field is marked.
    m_addressGroup->clearMarks();
    m_date->setStyleSheet({});
    for (const auto &[column, message] : {std::pair{"NUM_LOGR", "Falta preencher o código do logradouro."},
                                          std::pair{"NUM_IMOV_LOGR", "Falta preencher o número do imóvel."}}) {
        if (blank(m_address->value(column))) {
            Messages::information(QString::fromUtf8(message));
            m_addressGroup->mark(column);
            return false;
        }
    }
    // A blank date is allowed and is saved as null; a date typed but not a real day stops the
    // save.
    if (!m_date->isBlank() && !m_date->date().isValid()) {
        Messages::information(QStringLiteral("Data inválida."));
        m_date->setStyleSheet(markedStyle);
        m_date->setFocus();
        return false;
    }
    return true;
}

bool TfrmEndereco_Animal::save()
{
    const QVariant animal = currentAnimal();
    if (!m_address->isEditing() || animal.isNull() || !checkTyped())
        return false;
    const bool saved = UserAction::run([&] {
        const QDate date = m_date->date();
        // A typed day is stored at midnight; a blank box stores null.
        m_address->setValue("data_inicial_end", date.isValid() ? QVariant(Dialect::wallClock(date, QTime(0, 0)))
                                                               : QVariant());
        const QString neighbourhood = AnimalWriter::neighbourhoodName(m_module, m_address->value("NUM_BAIR"));
        // An empty neighbourhood name is stored as null, not as an empty string.
        m_address->setValue("NOM_BAIR", neighbourhood.isEmpty() ? QVariant() : QVariant(neighbourhood));
        // Coordinates come from the street code and the house number; a value that is not a number
        // converts to 0.
        const NearestNumber::Coordinates at = NearestNumber::locate(
            m_module.padrao(), m_address->value("NUM_LOGR").toLongLong(), m_address->value("NUM_IMOV_LOGR").toLongLong());
        m_address->setValue("End_X", at.x);
        m_address->setValue("End_Y", at.y);
        Transaction tx(m_module);
        AnimalAddresses::save(tx, *m_address, animal);
        tx.commit();
    });
    // The message shows only when the whole block ran through to the commit.
    if (saved)
        Messages::information(success);
    return saved;
}

bool TfrmEndereco_Animal::remove()
{
    const QVariant animal = currentAnimal();
    // Changing an existing row blocks removal; an append in progress falls through to the next
    // check.
    if (animal.isNull() || m_address->state() == RecordSet::State::Editing)
        return false;
    // During an append, or with no history loaded, this gives 0 and the "no address" message.
    const int saved = m_address->isEditing() ? 0 : m_address->rowCount();
    if (saved == 0) {
        Messages::information(noAddress);
        return false;
    }
    // One loaded row is refused, so an animal always keeps at least one address.
    if (saved == 1) {
        Messages::information(QStringLiteral("O animal só tem um endereço e este não pode ser excluído!"));
        return false;
    }
    if (!Messages::confirm("Você esta preste a deletar o endereço do " + currentAnimalName() + "\r"
                           + "Deseje continuar?"))
        return false;
    // The key of the current row of the loaded history is the one removed.
    const QVariant address = m_address->key();
    const bool removed = UserAction::run([&] {
        Transaction tx(m_module);
        AnimalAddresses::remove(tx, animal, address);
        tx.commit();
    });
    // The history is reloaded into m_address whether or not the removal succeeded.
    UserAction::run([&] { m_address->open(AnimalAddresses::historySql(), {{":animal", animal}}); });
    if (removed)
        Messages::information(success);
    return removed;
}

void TfrmEndereco_Animal::refresh()
{
    const QVariant animal = currentAnimal();
    if (animal.isNull() || m_address->isEditing())
        return;
    if (!UserAction::run([&] { m_address->open(AnimalAddresses::historySql(), {{":animal", animal}}); }))
        return;
    // For example, three loaded rows for "REX" show "REX já teve 3 endereço." in the first panel.
    m_panels.first()->setText(currentAnimalName() + " já teve " + QString::number(m_address->rowCount())
                              + " endereço.");
}

// ----- history

void TfrmEndereco_Animal::showPage(int index)
{
    // The button is checked here too, so a call from code keeps the buttons and the page in step.
    m_pageButtons->button(index)->setChecked(true);
    m_pages->setCurrentIndex(index);
    if (index == 1)
        UserAction::run([this] { loadHistory(); });
}

void TfrmEndereco_Animal::loadHistory(const QString &orderColumn)
{
    const QVariant animal = currentAnimal();
    if (animal.isNull()) {
        // Without an animal, the grid is emptied instead of queried.
        m_history->openEmpty();
        return;
    }
    m_history->open(AnimalAddresses::historySql(orderColumn), {{":animal", animal}});
    // The default order clears the sort mark; a sorted load gets its mark from sortHistory.
    if (orderColumn.isEmpty())
        m_historyModel->setSortedColumn(-1);
}

void TfrmEndereco_Animal::sortHistory(int column)
{
    if (column < 0 || column >= m_historyModel->columns().size())
        return;
    try {
        loadHistory(m_historyModel->columns().at(column).column);
        // Set only after the load succeeded, so a failed sort keeps the old mark.
        m_historyModel->setSortedColumn(column);
    } catch (const DbError &) {
        Messages::information(QStringLiteral("Não foi possível ordenar por este campo."));
    }
}

// ----- export

QString TfrmEndereco_Animal::exportStatement()
{
    // Gives the same statement exportAnimals runs.
    return animalsWithOwners;
}

void TfrmEndereco_Animal::exportAnimals()
{
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    try {
        // The completion message shows only when the export reports success.
        if (DbfExport::run(m_module.orva(), {animalsWithOwners, {}}, exportedColumns(), path, this))
            Messages::information(QStringLiteral("Exportação concluída."));
    } catch (const std::runtime_error &) {  // the engine's or the file's
        Messages::error(QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA."));
    }
}

// ----- state

void TfrmEndereco_Animal::updateActions()
{
    const bool hasAnimal = !currentAnimal().isNull();
    // Editing covers both an append and a change of an existing row; changing is only the latter.
    const bool editing = m_address->isEditing();
    const bool changing = m_address->state() == RecordSet::State::Editing;
    const int current = m_animal->currentIndex();
    const int last = m_animal->count() - 1;
    FunctionWindow::enable(action("Novo"), hasAnimal && !editing);
    FunctionWindow::enable(action("Alterar"), hasAnimal && !editing);
    // Removal stays enabled during an append; remove then answers that there is no address.
    FunctionWindow::enable(action("Excluir"), hasAnimal && !changing);
    FunctionWindow::enable(action("Atualizar"), hasAnimal && !editing);
    FunctionWindow::enable(action("Gravar"), editing);
    FunctionWindow::enable(action("Cancelar"), editing);
    FunctionWindow::enable(action("Primeiro"), !editing && current > 0);
    FunctionWindow::enable(action("Anterior"), !editing && current > 0);
    // Next and Last need a selected animal that is not the last one.
    FunctionWindow::enable(action("Próximo"), !editing && current >= 0 && current < last);
    FunctionWindow::enable(action("Último"), !editing && current >= 0 && current < last);
    // The combo is locked only while an existing row is changed; during an append, switching
    // animals drops the new address through animalChosen.
    m_animal->setEnabled(!changing);
}
