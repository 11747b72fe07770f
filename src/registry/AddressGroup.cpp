/*
 * Provides the address entry group shared by the Owner, Animal and AddressWindow targets, bound
 * through a FieldBinder to one row of an address RecordSet. The district, area, street-type and
 * neighbourhood lists are filled from the orva and padrao connections. An event filter runs
 * street, postcode, area and house-number lookups when Enter is pressed or a field is left.
 * Lookups write through set() only while the row is editing, and the row's valueChanged signal
 * shows each written column back in its controls. The lookups, tab order and neighbourhood list
 * differ by target.
 */
#include "registry/AddressGroup.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/TdtmPrincipal.h"
#include "registry/StreetRows.h"
#include "registry/TfrmEnderecoPesquisa.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UpperCaseEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// This mask goes through EditMask::fromSystem both to set the box's input mask and to turn the
// shown text into the stored digits.
const QString postcodeMask = QStringLiteral("99999-999;0;_");
const QString markStyle = QStringLiteral("background-color: yellow;");

const QString activeDistricts =
    QStringLiteral("select Id_Distrito, Nome from distrito where ind_status = :status order by Nome");
const QString streetTypes = QStringLiteral("select Tip_Logr, Des_Tip_Logr from TipoLogradouro order by Des_Tip_Logr");
const QString allAreas = QStringLiteral("select cod_area_abrn, des_area_abrn from areaAbrang order by cod_area_abrn");
// This lists only the active areas of one sanitary district and is used while editing outside the
// address window. areasOfDistrict lists all of a district's areas for the address window.
const QString activeAreasOfDistrict = QStringLiteral(
    "select cod_area_abrn, des_area_abrn from areaAbrang where cod_ditr_sani = :district and sit_regt = 'A' "
    "order by cod_area_abrn");
const QString areasOfDistrict = QStringLiteral(
    "select cod_area_abrn, des_area_abrn from areaAbrang where cod_ditr_sani = :district order by cod_area_abrn");

// The street database's own data spells the class in either case.
const QString neighbourhoodsOfStreets = QStringLiteral(
    "select distinct BairroLogradouro.NUM_BAIR, Bairro.NOM_BAIR, Bairro.TIP_BAIR from BairroLogradouro "
    "join Bairro on (BairroLogradouro.NUM_BAIR = Bairro.NUM_BAIR and Bairro.TIP_CLSS_BAIR in ('P', 'p')) ");
// This clause goes between neighbourhoodsOfStreets and neighbourhoodsOrder to narrow the list to
// one street.
const QString neighbourhoodsOfStreet = QStringLiteral(" where BairroLogradouro.NUM_LOGR = :street");
const QString neighbourhoodsOrder = QStringLiteral(" order by Bairro.NOM_BAIR, BairroLogradouro.NUM_BAIR");
// Neighbourhoods of both classes are grouped by type and name, keeping the lowest number of each.
// This forms the fixed list of the address window.
const QString fixedNeighbourhoods = QStringLiteral(
    "select tip_bair, nom_bair, min(num_bair) as num_bair from bairro where tip_clss_bair in ('o','p') "
    "group by tip_bair, nom_bair order by nom_bair, tip_bair");

// streetCodeEnter takes the code directly only when this query returns exactly one row.
const QString streetByCode = QStringLiteral(
    "select distinct num_logr, nom_logr from pesquisaLograd where num_logr = :code and num_sequ_logr = 1 "
    "order by num_logr, nom_logr");
const QString streetNameCount = QStringLiteral("select count(*) as valor from Logradouro where nom_logr = :name");
const QString streetCodeOfName =
    QStringLiteral("select num_logr from Logradouro where nom_logr = :name order by num_logr");
// Returns at most one row, for a code and name already known to be unique.
const QString streetOfName = QStringLiteral(
    "select tip_bair, num_bair, nom_bair, NUM_LOGR, NUM_SEQU_LOGR, tip_logr, nom_logr from pesquisaLograd "
    "where tip_clss_bair in ('o','p') and ind_bair_cord = 'N' and NUM_LOGR = :code and NOM_LOGR = :name "
    "order by NUM_LOGR, NUM_SEQU_LOGR, num_bair limit 1");
const QString postcodeStretch = QStringLiteral(
    "select num_logr, num_cep, ind_lado_logr, num_imov_inic, num_imov_fina from cepLogradouro "
    "where num_cep = :postcode order by num_logr, ind_lado_logr, num_imov_inic limit 1");
const QString firstStreetName = QStringLiteral(
    "select num_logr, num_sequ_logr, tip_logr, nom_logr from logradouroNome where num_logr = :code "
    "order by num_logr, num_sequ_logr limit 1");
// The stretch bounds are kept as text; they compare as numbers.
const QString postcodeOfNumber = QStringLiteral(
    "select a.num_cep from cepLogradouro a left join logradouro b on (a.num_logr = b.num_logr) "
    "where a.num_logr = :code and cast(a.num_imov_inic as integer) <= :number "
    "and cast(a.num_imov_fina as integer) >= :number ");
// Appended after any side condition added in houseNumberLeft, so the first row is the lowest
// stretch of the street.
const QString postcodeOfNumberOrder = QStringLiteral(" order by a.num_logr, a.ind_lado_logr, a.num_imov_inic");

// The box accepts up to the given number of digits and nothing else. An empty box is still
// acceptable.
QLineEdit *digitsBox(int digits)
{
    auto *box = new QLineEdit;
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("\\d{0,%1}").arg(digits)), box));
    return box;
}

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Leaving a field, as opposed to the whole window losing the focus.
bool isLeaving(QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Switching windows or opening a popup, such as a combo's list, does not run the leave
    // lookups.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Qt::UserRole holds each item's key as its data, so the name is kept in the next role.
constexpr int neighbourhoodNameRole = Qt::UserRole + 1;

bool isBlank(const QVariant &value)
{
    // Null, empty and all-space values count as blank. For example, " " is blank but "0" is not.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

AddressGroup::AddressGroup(TdtmPrincipal &module, Target target, QWidget *parent)
    : QGroupBox(QStringLiteral("Endereço"), parent), m_module(module), m_target(target)
{
    // The controls must exist before layOut places them and before watchKeysAndFocus filters them.
    buildControls();
    layOut();
    EnterAsTab::install(this);
    watchKeysAndFocus();
}

AddressGroup::~AddressGroup() = default;

void AddressGroup::buildControls()
{
    // Only the owner address has the official-address check. Elsewhere m_official stays null,
    // which leaves it out of the layout, tab order and binding.
    if (m_target == Target::Owner)
        m_official = new QCheckBox(QStringLiteral("Endereço oficial."));
    m_district = new QComboBox;
    m_district->setMaxVisibleItems(50);
    m_areaCode = digitsBox(9);
    m_area = new QComboBox;
    m_postcode = new QLineEdit;
    m_postcode->setInputMask(EditMask::fromSystem(postcodeMask).inputMask);
    m_neighbourhood = new QComboBox;
    m_streetType = new QComboBox;
    m_streetCode = digitsBox(9);
    // The sequence is shown but never typed, because the street lookups fill NUM_SEQU_LOGR.
    m_sequence = new QLineEdit;
    m_sequence->setReadOnly(true);
    m_sequence->setEnabled(false);
    m_streetName = UpperCaseEntry::create(80);
    m_findStreet = new QPushButton(QStringLiteral("..."));
    m_findStreet->setToolTip(QStringLiteral("Localizar logradouro."));
    m_findStreet->setAutoDefault(false);
    if (m_target == Target::AddressWindow)
        m_findStreet->setFocusPolicy(Qt::NoFocus);
    m_houseNumber = digitsBox(9);
    m_complement = UpperCaseEntry::create(80);

    m_areaCode->setMaximumWidth(80);
    m_streetCode->setMaximumWidth(80);
    m_sequence->setFixedWidth(56);
    m_houseNumber->setMaximumWidth(80);
    m_postcode->setMaximumWidth(100);
    m_findStreet->setMaximumWidth(32);
    m_district->setMinimumContentsLength(16);
    m_area->setMinimumContentsLength(16);
    m_neighbourhood->setMinimumContentsLength(16);
    m_streetType->setMinimumContentsLength(10);
    connect(m_findStreet, &QPushButton::clicked, this, &AddressGroup::openStreetSearch);
}

void AddressGroup::layOut()
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // When the official check is present, every later row moves down by one.
    if (m_official)
        grid->addWidget(m_official, row++, 1, 1, 5);
    FieldRows::add(grid, row, 0, QStringLiteral("Distrito:"), m_district, 5);
    ++row;
    FieldRows::add(grid, row, 0, QStringLiteral("Área:"), m_areaCode);
    FieldRows::add(grid, row, 2, QStringLiteral("Desc.:área:"), m_area, 3);
    ++row;
    FieldRows::add(grid, row, 0, QStringLiteral("CEP:"), m_postcode);
    FieldRows::add(grid, row, 2, QStringLiteral("Bairro:"), m_neighbourhood, 3);
    ++row;
    FieldRows::add(grid, row, 0, QStringLiteral("Cód. Lograd.:"), m_streetCode);
    FieldRows::add(grid, row, 2, QStringLiteral("Tipo:"), m_streetType);
    FieldRows::add(grid, row, 4, QStringLiteral("Seq.:"), m_sequence);
    ++row;
    FieldRows::add(grid, row, 0, QStringLiteral("Logradouro:"), m_streetName, 4);
    grid->addWidget(m_findStreet, row, 5);
    ++row;
    FieldRows::add(grid, row, 0, QStringLiteral("Número:"), m_houseNumber);
    FieldRows::add(grid, row, 2, QStringLiteral("Complemento:"), m_complement, 4);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(5, 56);

    // Tab order as each group lists its controls.
    QList<QWidget *> order;
    if (m_official)
        order << m_official;
    order << m_district << m_areaCode << m_area << m_postcode;
    // The owner puts the neighbourhood after the house number, the animal puts the find button
    // last, and the address window leaves the button out.
    if (m_target == Target::Owner)
        order << m_streetType << m_streetCode << m_sequence << m_streetName << m_findStreet << m_houseNumber
              << m_neighbourhood << m_complement;
    else if (m_target == Target::Animal)
        order << m_neighbourhood << m_streetType << m_streetCode << m_sequence << m_streetName << m_houseNumber
              << m_complement << m_findStreet;
    else
        order << m_neighbourhood << m_streetType << m_streetCode << m_sequence << m_streetName << m_houseNumber
              << m_complement;
    // Each consecutive pair is chained, so tabbing follows the list in order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Installed after Enter-as-Tab, and again when shown, so that the lookups of
// Enter run before the focus moves on.
void AddressGroup::watchKeysAndFocus()
{
    for (QWidget *w : {static_cast<QWidget *>(m_district), static_cast<QWidget *>(m_areaCode),
                       static_cast<QWidget *>(m_area), static_cast<QWidget *>(m_postcode),
                       static_cast<QWidget *>(m_neighbourhood), static_cast<QWidget *>(m_streetType),
                       static_cast<QWidget *>(m_streetCode), static_cast<QWidget *>(m_streetName),
                       static_cast<QWidget *>(m_houseNumber), static_cast<QWidget *>(m_complement)}) {
        // Removing and then installing again makes this the most recently installed filter, so it
        // runs before filters added since. It is also never installed twice.
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

void AddressGroup::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    watchKeysAndFocus();
}

void AddressGroup::bind(RecordSet &address)
{
    // Handlers connected with the old binder as their context go away with it, so rebinding leaves
    // nothing attached to the previous row.
    delete m_binder;
    m_address = &address;
    m_binder = new FieldBinder(address, this);
    bindControls();
    // Each column written to the row, by a lookup or by the binder, is shown again in its
    // controls. A new street code in the owner address also reloads the neighbourhoods.
    connect(&address, &RecordSet::valueChanged, m_binder, [this](const QString &column) {
        showColumn(column);
        if (column == "num_logr" && m_target == Target::Owner)
            reloadNeighbourhoods();
    });
}

void AddressGroup::bindControls()
{
    // A field being typed in is not shown again from the row it writes into.
    const auto typing = [this](QLineEdit *box) {
        // Qt calls slots in connection order, so this handler runs before bindText's own handler
        // and typed runs after it. m_typing therefore names the box only while the row is written
        // from it.
        connect(box, &QLineEdit::textEdited, m_binder, [this, box] { m_typing = box; });
    };
    const auto typed = [this](QLineEdit *box) {
        connect(box, &QLineEdit::textEdited, m_binder, [this] { m_typing = nullptr; });
    };
    if (m_official)
        m_binder->bindCheck(m_official, "Ind_Endereco_Informado", "SIM", "NAO");
    m_binder->bindLookup(m_district, "Id_Distrito");
    for (auto [box, column] : {std::pair{m_areaCode, "COD_AREA_ABRN"}, std::pair{m_postcode, "NUM_CEP"},
                               std::pair{m_streetCode, "NUM_LOGR"}, std::pair{m_sequence, "NUM_SEQU_LOGR"},
                               std::pair{m_streetName, "NOM_LOGR"}, std::pair{m_houseNumber, "NUM_IMOV_LOGR"},
                               std::pair{m_complement, "DES_CMPL_ENDR"}}) {
        typing(box);
        m_binder->bindText(box, column, box == m_sequence);
        typed(box);
    }
    // The postcode is kept as its eight digits, without the hyphen.
    connect(m_postcode, &QLineEdit::textEdited, m_binder, [this] {
        if (!isEditing())
            return;
        m_typing = m_postcode;
        set("NUM_CEP", EditMask::fromSystem(postcodeMask).stored(m_postcode->text()));
        m_typing = nullptr;
    });
    // m_area and m_areaCode are bound to the same column, and showColumn shows that column in
    // both.
    m_binder->bindLookup(m_area, "COD_AREA_ABRN");
    m_binder->bindLookup(m_streetType, "TIP_LOGR");
    m_binder->bindLookup(m_neighbourhood, "NUM_BAIR");
    connect(m_streetName, &QLineEdit::textEdited, this, &AddressGroup::streetNameTyped);
}

bool AddressGroup::isEditing() const
{
    // False when no row is bound, so lookups and set() do nothing before bind().
    return m_address && m_address->isEditing();
}

QWidget *AddressGroup::control(const QString &column) const
{
    // Two controls share this column, and mark() highlights and focuses the code box for it.
    if (column.compare("COD_AREA_ABRN", Qt::CaseInsensitive) == 0)
        return m_areaCode;
    return m_binder ? m_binder->widgetFor(column) : nullptr;
}

QString AddressGroup::neighbourhoodName() const
{
    // With no neighbourhood selected, the name is empty.
    if (m_neighbourhood->currentIndex() < 0)
        return {};
    return m_neighbourhood->currentData(neighbourhoodNameRole).toString();
}

void AddressGroup::clearMarks()
{
    // Clears the style sheet of every descendant, not only the marked ones.
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyleSheet({});
}

void AddressGroup::mark(const QString &column)
{
    if (QWidget *w = control(column)) {
        w->setStyleSheet(markStyle);
        w->setFocus();
    }
}

// ----- lists

std::optional<QList<QVariantMap>> AddressGroup::read(Connection &db, const QString &sql, const StreetRows::Binds &binds)
{
    // A database error is shown to the user and becomes an empty optional, so callers only test
    // the optional.
    try {
        return StreetRows::fetch(db, sql, binds);
    } catch (const DbError &e) {
        showError(e);
        return std::nullopt;
    }
}

// A look-up list of the rows, keyed by a column of the address row; the
// neighbourhood's name rides along for neighbourhoodName().
void AddressGroup::fill(QComboBox *list, const QList<QVariantMap> &rows, const QString &column, const ItemText &text)
{
    // Blocking signals keeps the clear and refill from reporting selection changes. The row's own
    // value is then selected by showColumn.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QVariantMap &row : rows) {
        list->addItem(text(row), row.value(column));
        // A row without nom_bair stores an invalid value in this role.
        list->setItemData(list->count() - 1, row.value("nom_bair"), neighbourhoodNameRole);
    }
    // Nothing stays selected when the row's value is not in the new list.
    list->setCurrentIndex(-1);
    showColumn(column);
}

void AddressGroup::openLists()
{
    // Districts come from the orva connection and only with status ATIVO, while street types come
    // from padrao. A failed read keeps the list as it was.
    if (const auto rows = read(m_module.orva(), activeDistricts, {{":status", "ATIVO"}}))
        fill(m_district, *rows, "id_distrito", [](const QVariantMap &r) { return r.value("nome").toString(); });
    if (const auto rows = read(m_module.padrao(), streetTypes))
        fill(m_streetType, *rows, "tip_logr", [](const QVariantMap &r) { return r.value("des_tip_logr").toString(); });
    // The address window gets the fixed list. Other targets narrow the list to the row's street
    // when one is set.
    if (m_target == Target::AddressWindow)
        loadNeighbourhoods(false);
    else
        reloadNeighbourhoods();
}

void AddressGroup::openAreas()
{
    // The areas are loaded once. A failed read leaves m_areasOpen false, so a later call tries
    // again.
    if (!m_areasOpen)
        loadAreas(allAreas, {});
}

void AddressGroup::loadAreas(const QString &sql, const StreetRows::Binds &binds)
{
    const auto rows = read(m_module.padrao(), sql, binds);
    if (!rows)
        return;
    m_areasOpen = true;
    fill(m_area, *rows, "cod_area_abrn", [](const QVariantMap &r) {
        return r.value("cod_area_abrn").toString() + " - " + r.value("des_area_abrn").toString();
    });
}

void AddressGroup::reloadNeighbourhoods()
{
    // The address window's neighbourhood list never depends on the street.
    if (m_target == Target::AddressWindow)
        return;  // a fixed list
    loadNeighbourhoods(true);
}

void AddressGroup::showAllNeighbourhoods()
{
    // Lists every neighbourhood of the street tables, ignoring the row's street. In the address
    // window it still shows the fixed list.
    loadNeighbourhoods(false);
}

void AddressGroup::loadNeighbourhoods(bool byStreet)
{
    // The address window always shows the fixed list, whatever byStreet says.
    if (m_target == Target::AddressWindow) {
        if (const auto rows = read(m_module.padrao(), fixedNeighbourhoods))
            fill(m_neighbourhood, *rows, "num_bair", [](const QVariantMap &r) {
                return r.value("tip_bair").toString() + " " + r.value("nom_bair").toString();
            });
        return;
    }
    const auto name = [](const QVariantMap &r) { return r.value("nom_bair").toString(); };
    const QVariant street = m_address ? m_address->value("NUM_LOGR") : QVariant();
    // When byStreet is false, or the street is blank or there is no row, this goes straight to the
    // list of all street neighbourhoods.
    if (byStreet && !isBlank(street)) {
        const auto rows = read(m_module.padrao(), neighbourhoodsOfStreets + neighbourhoodsOfStreet + neighbourhoodsOrder,
                               {{":street", street}});
        // After a failed read the error has already been shown, and the current list is kept.
        if (!rows)
            return;
        // An empty result, or a first row without a name, falls back to all neighbourhoods.
        if (!rows->isEmpty() && !isBlank(rows->first().value("nom_bair"))) {
            fill(m_neighbourhood, *rows, "num_bair", name);
            return;
        }
    }
    if (const auto rows = read(m_module.padrao(), neighbourhoodsOfStreets + neighbourhoodsOrder))
        fill(m_neighbourhood, *rows, "num_bair", name);
}

// ----- writing and showing

void AddressGroup::set(const QString &column, const QVariant &value)
{
    // Writes are dropped unless the row is editing. The row's valueChanged then shows an accepted
    // write in the controls.
    if (isEditing())
        m_address->setValue(column, value);
}

// Shows a column's value again in the controls bound to it, except the one
// being typed in.
void AddressGroup::showColumn(const QString &column)
{
    if (!m_address || column.isEmpty())
        return;
    const QVariant value = m_address->value(column);
    const auto showIn = [&](QWidget *w) {
        if (!w || w == m_typing)
            return;
        const QSignalBlocker quiet(w);
        if (auto *box = qobject_cast<QLineEdit *>(w))
            UpperCaseEntry::showStored(box, value.toString());
        else if (auto *list = qobject_cast<QComboBox *>(w))
            list->setCurrentIndex(value.isNull() ? -1 : list->findData(value));
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(value.toString() == QStringLiteral("SIM"));
    };
    // Columns are compared in lower case. The area code column is shown in both its box and its
    // list.
    const QString c = column.toLower();
    if (c == "cod_area_abrn") {
        showIn(m_areaCode);
        showIn(m_area);
    } else {
        showIn(m_binder->widgetFor(c));
    }
}

void AddressGroup::showError(const std::exception &error)
{
    // A database error shows its own message, and any other exception shows its what() text.
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        Messages::error(db->message());
    else
        Messages::error(QString::fromStdString(error.what()));
}

void AddressGroup::moveOn(QWidget *from)
{
    // Walks the focus chain past controls that lack tab focus or are disabled or hidden. When no
    // other control qualifies, the walk wraps round and the focus returns to from.
    QWidget *next = from->nextInFocusChain();
    while (next && next != from
           && (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible()))
        next = next->nextInFocusChain();
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

bool AddressGroup::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the street code, or on the postcode outside the animal target, is consumed here and
    // the lookup moves the focus itself. Any other Enter passes on to Enter-as-Tab.
    if (isEnter(event)) {
        if (watched == m_streetCode)
            return streetCodeEnter();
        if (watched == m_postcode && m_target != Target::Animal)
            return postcodeEnter();
        return false;
    }
    // The neighbourhood list is reloaded as it gains the focus, and the event is not consumed.
    if (event->type() == QEvent::FocusIn && watched == m_neighbourhood)
        neighbourhoodEntered();
    if (!isLeaving(event))
        return false;
    // Leaving a field removes any mark that mark() put on it.
    static_cast<QWidget *>(watched)->setStyleSheet({});
    if (watched == m_district)
        districtLeft();
    else if (watched == m_areaCode)
        areaCodeLeft();
    else if (watched == m_streetName)
        streetNameLeft();
    else if (watched == m_postcode && m_target == Target::Animal)
        postcodeLeft();
    else if (watched == m_houseNumber)
        houseNumberLeft();
    return false;
}

// ----- the lookups

void AddressGroup::districtLeft()
{
    // This value is invalid when no district is selected.
    const QVariant district = m_district->currentData();
    if (m_target == Target::AddressWindow) {
        // The address window lists the district's areas whether or not the row is editing. With no
        // district it binds a null integer, which equals no area code.
        loadAreas(areasOfDistrict, {{":district", district.isValid() ? district : QVariant(QMetaType(QMetaType::Int))}});
        return;
    }
    // Outside the address window the areas reload only while editing and with a district chosen.
    // For example, a district key of 31 selects sanitary district 3.
    if (!isEditing() || !district.isValid())
        return;
    // The sanitary district is the first figure of the district's key.
    loadAreas(activeAreasOfDistrict, {{":district", district.toString().left(1).toInt()}});
}

void AddressGroup::areaCodeLeft()
{
    // Only the owner target warns, and only when the typed code selected no area in the list.
    if (m_target != Target::Owner || !isEditing())
        return;
    if (m_area->currentIndex() >= 0 || m_areaCode->text().trimmed().isEmpty())
        return;
    // When a district is chosen, the message also asks the user to check that the district holds
    // the area.
    if (m_district->currentIndex() >= 0)
        Messages::information(
            QStringLiteral("Área não encontrada!\rVerifica o a regional selecionada contem esta área."));
    else
        Messages::information(QStringLiteral("Área não encontrada!"));
}

bool AddressGroup::streetCodeEnter()
{
    const QString typed = m_streetCode->text().trimmed();
    if (!typed.isEmpty() && isEditing()) {
        QList<QVariantMap> rows;
        try {
            // Text that StreetRows::code cannot take as a code gives an invalid value. rows then
            // stays empty and the search opens.
            const QVariant code = StreetRows::code(typed);
            if (code.isValid())
                rows = StreetRows::fetch(m_module.padrao(), streetByCode, {{":code", code}});
            // Zero or several matches open the code search, already run on the typed text.
            if (rows.size() == 1) {
                set("NUM_LOGR", rows.first().value("num_logr"));
                set("NUM_SEQU_LOGR", 1);
                set("NOM_LOGR", rows.first().value("nom_logr"));
                if (m_target != Target::Animal)
                    m_streetName->setFocus(Qt::OtherFocusReason);
            } else {
                searchStreets(QStringLiteral("Núm lograd."), typed, true);
            }
        } catch (const DbError &e) {
            showError(e);
        }
    }
    // From the street name when the lookup put the focus there.
    QWidget *focused = QApplication::focusWidget();
    moveOn(focused && isAncestorOf(focused) ? focused : m_streetCode);
    // Enter is consumed even when nothing was looked up, because moveOn has already moved the
    // focus.
    return true;
}

void AddressGroup::streetNameTyped()
{
    // A newly typed name no longer matches the stored code, so the code and sequence are zeroed
    // until a lookup fills them. The animal target keeps them.
    if (m_target == Target::Animal || !isEditing())
        return;
    set("NUM_LOGR", 0);
    set("NUM_SEQU_LOGR", 0);
}

void AddressGroup::streetNameLeft()
{
    const QString name = m_streetName->text().trimmed();
    if (name.isEmpty() || !isEditing())
        return;
    try {
        const qlonglong count =
            StreetRows::first(m_module.padrao(), streetNameCount, {{":name", name}}).value("valor").toLongLong();
        // Only a name held by exactly one street is taken directly. No match or several matches
        // open the search with the name.
        if (count != 1) {
            searchStreets(QStringLiteral("Logradouro"), name, true);
            return;
        }
        const QVariant code = StreetRows::first(m_module.padrao(), streetCodeOfName, {{":name", name}}).value("num_logr");
        const QVariantMap street =
            StreetRows::first(m_module.padrao(), streetOfName, {{":code", code}, {":name", name}});
        // With no matching row, the typed name stays and the code remains zero.
        if (street.isEmpty())
            return;
        set("NUM_LOGR", street.value("num_logr"));
        set("NUM_SEQU_LOGR", street.value("num_sequ_logr"));
        set("NUM_BAIR", street.value("num_bair"));
        set("TIP_LOGR", street.value("tip_logr"));
    } catch (const DbError &e) {
        showError(e);
    }
}

void AddressGroup::openStreetSearch()
{
    searchStreets(QStringLiteral("Logradouro"), m_streetName->text().trimmed(), false);
}

void AddressGroup::searchStreets(const QString &kind, const QString &text, bool run)
{
    // At most one search is open, and a new search replaces the previous one.
    if (m_search)
        m_search->close();
    // Only the code's search of the animal address window is a dialog.
    const bool asDialog = m_target == Target::AddressWindow && kind == QStringLiteral("Núm lograd.");
    m_search = TfrmEnderecoPesquisa::open(*this, kind, text, run, asDialog);
}

bool AddressGroup::postcodeEnter()
{
    const QString shown = m_postcode->text().trimmed();
    if (!shown.isEmpty()) {
        // Only eight digits, left after removing the hyphen and trimming, are looked up. For
        // example, "12345-678" gives "12345678".
        QString digits = m_postcode->text();
        digits.remove('-');
        digits = digits.trimmed();
        if (!digits.isEmpty() && isEditing()) {
            if (digits.size() == 8)
                findPostcode(digits, m_postcode->text());
            else
                Messages::information(QStringLiteral("CEP invalido!"));
        }
    }
    // The focus moves on whether or not a lookup ran.
    moveOn(m_postcode);
    return true;
}

void AddressGroup::postcodeLeft()
{
    // Reads the stored value, not the box.
    const QString value = m_address ? m_address->value("NUM_CEP").toString().trimmed() : QString();
    if (value.isEmpty() || !isEditing())
        return;
    // Values of seven characters or fewer are refused. A hyphenated value such as "12345-678"
    // loses its hyphen and becomes "12345678".
    if (value.size() <= 7) {
        Messages::information(QStringLiteral("CEP invalido!"));
        return;
    }
    findPostcode(value.contains('-') ? value.mid(0, 5) + value.mid(6, 3) : value, m_postcode->text());
}

void AddressGroup::findPostcode(const QString &postcode, const QString &shown)
{
    try {
        // A postcode that cannot be read as a number counts as not found.
        const QVariant number = StreetRows::code(postcode);
        const QVariantMap stretch = number.isValid()
                                        ? StreetRows::first(m_module.padrao(), postcodeStretch, {{":postcode", number}})
                                        : QVariantMap();
        // When the postcode is not found, both the box and the row's postcode are cleared.
        if (stretch.isEmpty()) {
            Messages::information(QStringLiteral("CEP não encontrado: ") + shown);
            m_postcode->clear();
            set("NUM_CEP", QVariant());
            return;
        }
        // The street fields are filled only after the user agrees.
        if (!Messages::confirm(
                QStringLiteral("Endereço do CEP correspondente localizado.\rDeseja preencher os campos?")))
            return;
        // The street taken is the first name row of the stretch's street code, with the lowest
        // sequence first.
        const QVariantMap street =
            StreetRows::first(m_module.padrao(), firstStreetName, {{":code", stretch.value("num_logr")}});
        if (street.isEmpty()) {
            Messages::information(QStringLiteral("Logradouro não encontrado!"));
            return;
        }
        // A type missing from the list is written as the street database gives it.
        set("TIP_LOGR", street.value("tip_logr"));
        set("NUM_LOGR", street.value("num_logr"));
        set("NUM_SEQU_LOGR", street.value("num_sequ_logr"));
        set("NOM_LOGR", street.value("nom_logr"));
    } catch (const DbError &e) {
        showError(e);
    }
}

void AddressGroup::houseNumberLeft()
{
    if (m_target == Target::AddressWindow || !isEditing())
        return;
    // The code box must hold text, but the lookup uses the row's NUM_LOGR.
    const QVariant number = StreetRows::code(m_houseNumber->text());
    if (!number.isValid() || m_streetCode->text().trimmed().isEmpty())
        return;
    QString sql = postcodeOfNumber;
    StreetRows::Binds binds{{":code", m_address->value("NUM_LOGR")}, {":number", number}};
    // Animal addresses also match the side of the street by parity. For example, 125 % 2 = 1 gives
    // side "I", while 124 gives "P".
    if (m_target == Target::Animal) {
        sql += " and a.ind_lado_logr = :side ";
        binds.append({QStringLiteral(":side"), QVariant(number.toLongLong() % 2 ? "I" : "P")});
    }
    try {
        const QVariantMap stretch = StreetRows::first(m_module.padrao(), sql + postcodeOfNumberOrder, binds);
        // An empty postcode text is stored as null.
        const QString postcode = StreetRows::postcodeText(stretch.value("num_cep"));
        set("NUM_CEP", postcode.isEmpty() ? QVariant() : QVariant(postcode));
    } catch (const DbError &e) {
        showError(e);
    }
}

void AddressGroup::neighbourhoodEntered()
{
    // The animal target refreshes the list each time the field gains the focus, narrowed to the
    // row's current street.
    if (m_target == Target::Animal)
        reloadNeighbourhoods();
}

// Receives the row chosen in the street search. Nothing is written unless the address row is
// editing.
void AddressGroup::takeSearchedStreet(const QVariantMap &street)
{
    if (!isEditing())
        return;
    const QVariant neighbourhood = street.value("num_bair");
    set("NUM_LOGR", street.value("num_logr"));
    set("NOM_LOGR", street.value("nom_logr"));
    set("TIP_LOGR", street.value("tip_logr"));
    set("NUM_SEQU_LOGR", street.value("num_sequ_logr"));
    set("NUM_BAIR", neighbourhood);
    // The neighbourhood name is copied only in the address window, or when the search row names a
    // neighbourhood.
    if (m_target == Target::AddressWindow || !isBlank(neighbourhood))
        set("NOM_BAIR", street.value("nom_bair"));
}
