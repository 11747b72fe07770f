/*
 * The animal tab of the owner window: it lists, shows and edits the animals of that window's owner
 * together with each animal's newest address. The animal row is bound to its controls through a
 * FieldBinder, and the endereco row through an AddressGroup. The birth date is kept apart from the
 * binder and passes between the DateEntry and the row by hand. When the current animal changes,
 * its newest address is opened and animalChanged is emitted. Lookups are filled from queries on
 * the module's orva connection, and a control that fails a check is marked yellow until it loses
 * focus.
 */
#include "registry/AnimalTab.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/TfrmEnderecoPesquisa.h"
#include "registry/AnimalChecks.h"
#include "registry/AnimalWriter.h"
#include "registry/AppointmentRequest.h"
#include "registry/TfrmCalcula_Idade.h"
#include "registry/TfrmRegistroOcorrencia.h"
#include "registry/TfrmPropAnimal.h"
#include "shell/FunctionLauncher.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/FunctionWindow.h"
#include "widgets/Messages.h"
#include "widgets/UpperCaseEntry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Marks are found by comparing style sheets to this exact text, so a control with any other style
// sheet is never taken for a marked one.
const QString markedStyle = QStringLiteral("background-color: yellow;");

// The columns the owner's address lends to the animal's.
const QStringList copiedColumns = {"Id_Distrito", "COD_AREA_ABRN", "NUM_LOGR", "NUM_SEQU_LOGR", "TIP_LOGR",
                                   "NOM_LOGR", "NUM_IMOV_LOGR", "DES_CMPL_ENDR", "NUM_BAIR", "NOM_BAIR",
                                   "NUM_CEP", "num_locl", "nom_locl", "End_X", "End_Y"};

bool blank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

QComboBox *lookupList(QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setMaxVisibleItems(20);
    return list;
}

// The item whose text is this one, whatever the case of either; -1 for none.
int itemNamed(const QComboBox *list, const QString &text)
{
    // Only the item's text is trimmed: an item " CANINA " matches "canina", but a text given with
    // spaces matches nothing.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

AnimalTab::AnimalTab(TdtmPrincipal &module, TfrmPropAnimal &window)
    : QWidget(&window), m_module(module), m_window(window), m_animals(new RecordSet(module, "animal", this)),
      m_address(new RecordSet(module, "endereco", this))
{
    // "1 = 2" opens the animal table with its columns and no rows, so the binder has columns to
    // bind before any owner is loaded.
    m_animals->open("SELECT * FROM animal WHERE 1 = 2");
    m_address->openEmpty();

    buildToolbar();
    m_ownerName = new QLabel(this);
    QFont bold = m_ownerName->font();
    bold.setBold(true);
    m_ownerName->setFont(bold);
    m_ownerName->setAlignment(Qt::AlignCenter);

    m_sameAddress = new QCheckBox(QStringLiteral("End. mesmo do propietário."), this);
    connect(m_sameAddress, &QCheckBox::clicked, this, &AnimalTab::sameAddressClicked);
    m_addressGroup = new AddressGroup(module, AddressGroup::Target::Animal, this);
    m_addressGroup->setTitle(QStringLiteral("Endereço do animal"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_ownerName);
    layout->addWidget(buildAnimalGroup());
    layout->addWidget(m_sameAddress);
    layout->addWidget(m_addressGroup);
    layout->addStretch();
    // Binding comes after every control is built and laid out, since bindAnimal finds the unnamed
    // members by object name and installs its event filter only on children that exist at that
    // moment.
    bindAnimal();
    updateActions();
}

QWidget *AnimalTab::buildAnimalGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Animal "), this);
    m_code = new QLineEdit(group);
    m_code->setReadOnly(true);
    m_code->setFocusPolicy(Qt::NoFocus);
    m_code->setEnabled(false);
    m_name = UpperCaseEntry::create(100, group);
    m_group = lookupList(group);
    m_species = lookupList(group);
    m_breed = lookupList(group);
    m_size = lookupList(group);
    m_coat = lookupList(group);
    m_colour = UpperCaseEntry::create(100, group);
    m_birthDate = new DateEntry(DateEntry::Year::FourDigits, group);
    auto *ageButton = new QPushButton(QStringLiteral("..."), group);
    // The button is as wide as "...." plus 16 pixels.
    ageButton->setFixedWidth(ageButton->fontMetrics().horizontalAdvance("....") + 16);
    connect(ageButton, &QPushButton::clicked, this, [this] { openAgeCalculator(); });
    m_sex = new QComboBox(group);
    m_sex->addItems({"M", "F"});
    m_sterilised = new QComboBox(group);
    m_sterilised->addItems({"SIM", "NAO"});
    auto *pedigree = new QLineEdit(group);
    pedigree->setObjectName("Num_Pedigree");
    auto *microchip = new QLineEdit(group);
    microchip->setObjectName("Num_Microchip");
    auto *marks = new QLineEdit(group);
    marks->setObjectName("Sinais");
    auto *remarks = new QPlainTextEdit(group);
    remarks->setObjectName("OBS");
    remarks->setTabChangesFocus(true);
    remarks->setFixedHeight(remarks->fontMetrics().lineSpacing() * 3 + 12);

    // The box and its button share a cell but stay children of the group, so
    // that the caption, their sibling, names the box for screen readers.
    auto *birth = new QHBoxLayout;
    birth->addWidget(m_birthDate, 1);
    birth->addWidget(ageButton);

    auto *grid = new QGridLayout(group);
    FieldRows::add(grid, 0, 0, QStringLiteral("Código:"), m_code);
    FieldRows::add(grid, 0, 2, QStringLiteral("Nome:"), m_name, 3);
    FieldRows::add(grid, 1, 0, QStringLiteral("Grupo:"), m_group);
    FieldRows::add(grid, 1, 2, QStringLiteral("Especie:"), m_species);
    FieldRows::add(grid, 1, 4, QStringLiteral("Raça:"), m_breed);
    FieldRows::add(grid, 2, 0, QStringLiteral("Porte:"), m_size);
    FieldRows::add(grid, 2, 2, QStringLiteral("Pelo:"), m_coat);
    FieldRows::add(grid, 2, 4, QStringLiteral("Cor:"), m_colour);
    // That cell holds a layout rather than a widget, so its caption is placed by hand and names
    // the date box.
    grid->addWidget(FieldRows::caption(QStringLiteral("Data nasc.:"), m_birthDate), 3, 0);
    grid->addLayout(birth, 3, 1);
    FieldRows::add(grid, 3, 2, QStringLiteral("Sexo:"), m_sex);
    FieldRows::add(grid, 3, 4, QStringLiteral("Esterilizado:"), m_sterilised);
    FieldRows::add(grid, 4, 0, QStringLiteral("Pedigree:"), pedigree);
    FieldRows::add(grid, 4, 2, QStringLiteral("Nº microchip:"), microchip);
    FieldRows::add(grid, 4, 4, QStringLiteral("Sinais:"), marks);
    FieldRows::add(grid, 5, 0, QStringLiteral("OBS:"), remarks, 5);
    // Captions sit in columns 0, 2 and 4, and only the control columns 1, 3 and 5 stretch.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    return group;
}

void AnimalTab::bindAnimal()
{
    m_fields = new FieldBinder(*m_animals, this);
    m_fields->bindText(m_code, "Id_Animal", true);
    m_fields->bindText(m_name, "Nome");
    m_fields->bindLookup(m_group, "Id_Grupo_Animal");
    m_fields->bindLookup(m_species, "Id_Especie");
    m_fields->bindLookup(m_breed, "Id_Raca");
    m_fields->bindLookup(m_size, "Id_Porte");
    m_fields->bindLookup(m_coat, "Id_Pelo");
    m_fields->bindText(m_colour, "Cor");
    m_fields->bindChoice(m_sex, "Sexo");
    m_fields->bindChoice(m_sterilised, "Esterilizado");
    m_fields->bindText(findChild<QLineEdit *>("Num_Pedigree"), "Num_Pedigree");
    m_fields->bindText(findChild<QLineEdit *>("Num_Microchip"), "Num_Microchip");
    m_fields->bindText(findChild<QLineEdit *>("Sinais"), "Sinais");
    m_fields->bindMemo(findChild<QPlainTextEdit *>("OBS"), "OBS");
    m_addressGroup->bind(*m_address);

    // textEdited fires only on typing, so setDate in showBirthDate does not come back here.
    connect(m_birthDate, &QLineEdit::textEdited, this, &AnimalTab::birthDateEdited);
    connect(m_animals, &RecordSet::currentChanged, this, &AnimalTab::currentAnimalChanged);
    connect(m_animals, &RecordSet::rowsReset, this, &AnimalTab::currentAnimalChanged);
    // A stored birth date that changes refreshes the box. birthDateEdited blocks the row's
    // signals, so typing does not reach this.
    connect(m_animals, &RecordSet::valueChanged, this, [this](const QString &column) {
        if (column.compare("Data_Nascimento", Qt::CaseInsensitive) == 0)
            showBirthDate();
    });
    for (RecordSet *rows : {m_animals, m_address}) {
        connect(rows, &RecordSet::stateChanged, this, &AnimalTab::updateActions);
        connect(rows, &RecordSet::currentChanged, this, &AnimalTab::updateActions);
    }
    // The birth date box can be typed into only while the animal row is being edited, and it
    // starts read-only.
    connect(m_animals, &RecordSet::stateChanged, this, [this] { m_birthDate->setReadOnly(!m_animals->isEditing()); });
    m_birthDate->setReadOnly(true);
    // activated fires only on the user's choice, not when code changes the current item.
    connect(m_species, &QComboBox::activated, this, &AnimalTab::reloadBreeds);
    connect(m_breed, &QComboBox::activated, this, &AnimalTab::proposeFromBreed);
    // Every child, including the address group's, gets the filter, so focus-out can clear a mark
    // and the breed box can reload and propose.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

QWidget *AnimalTab::control(const QString &column) const
{
    // The birth date is not bound by the binder, so it is looked up by name first. Then come the
    // animal's controls, then the address group's, and nullptr when none edits the column.
    if (column.compare("Data_Nascimento", Qt::CaseInsensitive) == 0)
        return m_birthDate;
    if (QWidget *w = m_fields->widgetFor(column))
        return w;
    return m_addressGroup->control(column);
}

QComboBox *AnimalTab::lookup(const QString &column) const
{
    return qobject_cast<QComboBox *>(m_fields->widgetFor(column));
}

QString AnimalTab::ownerNameShown() const
{
    return m_ownerName->text();
}

bool AnimalTab::isEditing() const
{
    return m_animals->isEditing() || m_address->isEditing();
}

bool AnimalTab::eventFilter(QObject *watched, QEvent *event)
{
    // m_loading suppresses this while currentAnimalChanged is loading a row. Entering the breed
    // box reloads it for the chosen species, and leaving it proposes a size and coat.
    if (event->type() == QEvent::FocusIn && watched == m_breed && !m_loading)
        breedListEntered();
    if (event->type() == QEvent::FocusOut && !m_loading) {
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->styleSheet() == markedStyle)
            w->setStyleSheet(QString());
        if (watched == m_breed)
            proposeFromBreed();
    }
    // The base result is returned, so the event is never consumed here.
    return QWidget::eventFilter(watched, event);
}

void AnimalTab::fillLookup(QComboBox *list, const QString &sql)
{
    // Column 0 becomes the item data as a key and column 1 the trimmed text. Signals are blocked
    // while the list is rebuilt, and index -1 leaves no item chosen.
    Statement rows(m_module.orva(), sql);
    rows.exec();
    const QSignalBlocker quiet(list);
    list->clear();
    while (rows.next())
        list->addItem(rows.value(1).toString().trimmed(), rows.value(0).toLongLong());
    list->setCurrentIndex(-1);
}

void AnimalTab::openLists()
{
    // A filled group list means the lists are open, so an empty group table makes every call query
    // again.
    if (m_group->count() > 0)
        return;
    try {
        fillLookup(m_group, "SELECT Id_Grupo_Animal, Nome FROM grupo_Animal ORDER BY Id_Grupo_Animal");
        fillLookup(m_species, "SELECT Id_Especie, Nome FROM especie ORDER BY Id_Especie");
        fillLookup(m_breed, "SELECT Id_Raca, Nome FROM raca ORDER BY Nome");
        fillLookup(m_size, "SELECT Id_Porte, Descricao FROM porte ORDER BY Id_Porte");
        fillLookup(m_coat, "SELECT Id_Pelo, Descricao FROM pelo ORDER BY Id_Pelo");
        m_addressGroup->openLists();
        // The action is shown only when the current user's profile has a perfil_form row for form
        // 6.
        Statement form(m_module.orva(), "SELECT Id_Form FROM perfil_form WHERE Id_Perfil = :profile AND Id_Form = 6");
        const bool hasRow = !form.bind(":profile", m_module.currentUser().profileId).scalar().isNull();
        m_actions.value("&Informação...")->setVisible(hasRow);
        // Refreshing after the lists are filled lets the bound boxes show the current row's keys
        // as items.
        m_fields->refresh();
    } catch (const DbError &e) {
        // A failing query leaves the lists after it unfilled.
        Messages::error(e.message());
    }
}

void AnimalTab::loadAnimals(qint64 selectAnimal)
{
    // While either row is being edited nothing is reloaded, so reopening cannot drop unsaved
    // changes.
    if (isEditing())
        return;
    const QString owner = m_window.owners().value("Nome").toString().trimmed();
    m_ownerName->setText(owner);
    // A selectAnimal of 0 means no animal is to be located.
    reopenAnimals(selectAnimal ? QVariant(selectAnimal) : QVariant());
}

void AnimalTab::reopenAnimals(const QVariant &select)
{
    try {
        const QVariant ownerKey = m_window.ownerKey();
        // A blank owner name or a null owner key opens the table with no rows.
        if (m_window.owners().value("Nome").toString().trimmed().isEmpty() || ownerKey.isNull())
            m_animals->open("SELECT * FROM animal WHERE 1 = 2");
        else
            m_animals->open("SELECT * FROM animal WHERE Id_Proprietario = :owner ORDER BY Id_Animal",
                            {{":owner", ownerKey}});
        if (!select.isNull())
            m_animals->locate("Id_Animal", select);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// The current animal changed: its newest address and its vaccinations follow.
void AnimalTab::currentAnimalChanged()
{
    // Skipped while the animal row is edited, so a row being inserted or changed does not reload
    // the address under it.
    if (m_animals->isEditing())
        return;
    m_loading = true;
    showBirthDate();
    const QVariant key = m_animals->key();
    try {
        m_sameAddress->setChecked(false);
        m_addressGroup->setEnabled(true);
        QVariant addressKey;
        if (!key.isNull()) {
            // The newest address is the linked one with the highest key, or none for an animal
            // with no link.
            Statement newest(m_module.orva(), "SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :animal "
                                              "ORDER BY Id_Endereco DESC LIMIT 1");
            addressKey = newest.bind(":animal", key).scalar();
        }
        if (!addressKey.isNull())
            m_address->open("SELECT * FROM endereco WHERE Id_Endereco = :key", {{":key", addressKey}});
        else
            m_address->openEmpty();
        // Runs after the address row is opened, so the neighbourhoods follow the new street.
        m_addressGroup->reloadNeighbourhoods();
        // key is null when there is no current animal.
        emit animalChanged(key);
    } catch (const DbError &) {
        Messages::warning(QStringLiteral("Verifique se todos os dados do animal está preenchido."));
    }
    // Any DbError above is shown only as this warning, and loading stops there.
    m_loading = false;
}

void AnimalTab::showBirthDate()
{
    // The box is left alone only while the row is being edited with no stored date and the box
    // holds no valid date, so half-typed text such as "12/0" is not wiped.
    const QDateTime birth = m_animals->value("Data_Nascimento").toDateTime();
    if (birth.isValid() || !m_animals->isEditing() || m_birthDate->date().isValid())
        m_birthDate->setDate(birth.date());
}

void AnimalTab::birthDateEdited()
{
    if (!m_animals->isEditing())
        return;
    const QDate typed = m_birthDate->date();
    const QSignalBlocker quiet(m_animals);
    // The row's signals are blocked so the valueChanged handler does not rewrite the box while it
    // is typed in. An incomplete date stores null, and a whole one stores midnight of that day.
    m_animals->setValue("Data_Nascimento", typed.isValid() ? QVariant(Dialect::wallClock(typed, QTime(0, 0)))
                                                            : QVariant());
}

void AnimalTab::setBirthDate(const QDate &date)
{
    // Only a row being edited takes a date, and an invalid date is ignored.
    if (!m_animals->isEditing() || !date.isValid())
        return;
    m_animals->setValue("Data_Nascimento", Dialect::wallClock(date, QTime(0, 0)));
    m_birthDate->setDate(date);
}

// Each default is set only when its list has an item of that text.
void AnimalTab::presetDefaults()
{
    // A default whose text is in no item leaves the column as it was.
    const auto preset = [this](const QString &column, const QString &text) {
        QComboBox *list = lookup(column);
        const int found = itemNamed(list, text);
        if (found >= 0)
            m_animals->setValue(column, list->itemData(found));
    };
    preset("Id_Grupo_Animal", QStringLiteral("DOMICILIADO"));
    preset("Id_Especie", QStringLiteral("CANINA"));
    // The breed list is rebuilt from the species box before the breed default is looked for, so
    // that default is searched for in the list of that species.
    reloadBreeds();
    preset("Id_Raca", QStringLiteral("SEM RAÇA DEFINIDA - SRD"));
    preset("Id_Porte", QStringLiteral("PEQUENO"));
    preset("Id_Pelo", QStringLiteral("CURTO"));
}

void AnimalTab::sameAddressClicked()
{
    // Unchecking re-enables the group only while the address row is being edited, and leaves the
    // copied values in place.
    if (m_sameAddress->isChecked())
        copyOwnerAddress();
    else if (m_address->isEditing())
        m_addressGroup->setEnabled(true);
}

void AnimalTab::copyOwnerAddress()
{
    // Copies only while the address row is being edited and the box is checked.
    if (!m_address->isEditing() || !m_sameAddress->isChecked())
        return;
    const RecordSet &owner = m_window.address();
    // An owner address with no house number copies nothing, and the group stays enabled while the
    // box stays checked.
    if (blank(owner.value("NUM_IMOV_LOGR")))
        return;
    for (const QString &column : copiedColumns)
        m_address->setValue(column, owner.value(column));
    // The group is disabled so the copied address stays the owner's, and its neighbourhoods follow
    // the copied street.
    m_addressGroup->setEnabled(false);
    m_addressGroup->reloadNeighbourhoods();
}

// The breeds of the chosen species, active ones only.
void AnimalTab::reloadBreeds()
{
    // Nothing happens unless the row is being edited and a species is chosen.
    if (!m_animals->isEditing() || m_species->currentIndex() < 0)
        return;
    try {
        Statement breeds(m_module.orva(), "SELECT Id_Raca, Nome FROM raca WHERE Id_Especie = :species "
                                          "AND Ind_Status = 'ATIVO' ORDER BY Nome");
        breeds.bind(":species", m_species->currentData()).exec();
        const QSignalBlocker quiet(m_breed);
        m_breed->clear();
        while (breeds.next())
            m_breed->addItem(breeds.value(1).toString().trimmed(), breeds.value(0).toLongLong());
        // The row's breed is chosen again in the new list. A breed of another species gives index
        // -1, and listed then fails for Id_Raca.
        m_breed->setCurrentIndex(m_breed->findData(m_animals->value("Id_Raca")));
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao carregar a lista de raça."));
    }
}

void AnimalTab::breedListEntered()
{
    reloadBreeds();
}

void AnimalTab::proposeFromBreed()
{
    // Needs a row being edited and a chosen breed, and a breed without a raca row changes nothing.
    if (!m_animals->isEditing() || m_breed->currentIndex() < 0)
        return;
    try {
        Statement breed(m_module.orva(), "SELECT Id_Porte, Id_Pelo FROM raca WHERE Id_Raca = :breed");
        breed.bind(":breed", m_breed->currentData()).exec();
        if (!breed.next())
            return;
        const QVariant size = breed.value(0);
        const QVariant coat = breed.value(1);
        // The query is finished before the row is changed.
        breed.finish();
        // A blank size or coat on the breed leaves the animal's value as it is.
        if (!blank(size))
            m_animals->setValue("Id_Porte", size.toLongLong());
        if (!blank(coat))
            m_animals->setValue("Id_Pelo", coat.toLongLong());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

bool AnimalTab::listed(const QString &column) const
{
    const QComboBox *list = lookup(column);
    // A column without a lookup box counts as listed. Otherwise the row's key, read as an integer,
    // must be an item's data.
    return !list || list->findData(m_animals->value(column).toLongLong()) >= 0;
}

void AnimalTab::mark(const QString &column)
{
    // A column with no control marks nothing. A marked control is painted back when it loses
    // focus, through the event filter.
    if (QWidget *w = control(column)) {
        w->setStyleSheet(markedStyle);
        w->setFocus();
    }
}

void AnimalTab::clearMarks()
{
    // Child widgets include the address group's controls, and the group then clears its own marks
    // as well.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->styleSheet() == markedStyle)
            w->setStyleSheet(QString());
    }
    m_addressGroup->clearMarks();
}
