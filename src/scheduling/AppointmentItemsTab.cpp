/*
 * Lists and edits the professionals, procedures or medicines linked to one appointment, depending
 * on the Kind given at construction. textsOf gives each kind its table, the column its choice
 * stores, its choice and name queries, and its missing-choice message. buildPage lays out the
 * choice list (plus a unit label and a quantity field for medicines), the buttons, and a grid over
 * m_rows. reloadChoices fills the choice list and the m_names and m_units maps that the grid's
 * name and unit columns read; until it runs those columns are empty. showAppointment sets the
 * appointment, reloads its rows and enables the buttons, and include() and remove() write through
 * AppointmentWriter and then reload.
 */
#include "scheduling/AppointmentItemsTab.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/AppointmentWriter.h"
#include "shell/FunctionLauncher.h"
#include "widgets/ActionButton.h"
#include "widgets/FunctionWindow.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString deleteQuestion = QStringLiteral("Você esta preste a excluir definitivamente um registro!\rDeseja continuar?");

// notChosen is the message include() shows when a professional or procedure is not chosen.
struct KindText {
    QString table;
    QString itemColumn;   // what the choice list stores
    QString caption;      // of the choice list
    QString choices;      // key and name of what may be chosen
    QString names;        // key and name of everything a row may name
    QString notChosen;
};

const KindText &textsOf(AppointmentItemsTab::Kind kind)
{
    // The choice list leaves out inactive professionals, but the names query covers all of them,
    // so older rows still show a name.
    static const KindText professionals{
        "atendimento_profissional", "Id_Profissional", QStringLiteral("Profissionais:"),
        "SELECT Id_Profissional, Nome FROM profissional WHERE coalesce(Inativo, '') <> 'SIM' ORDER BY Nome",
        "SELECT Id_Profissional, Nome FROM profissional", QStringLiteral("Falta selecionar o profissional.")};
    static const KindText procedures{
        "procedimento", "Id_Tipo_Procedimento", QStringLiteral("Procedimento:"),
        "SELECT Id_Tipo_Procedimento, Nome FROM tipo_procedimento ORDER BY Nome",
        "SELECT Id_Tipo_Procedimento, Nome FROM tipo_procedimento", QStringLiteral("Falta selecionar o procedimento.")};
    // The third column is the medicine's unit name. names is empty, so reloadChoices runs no
    // second query and rows name only medicines that are still listed.
    static const KindText medicines{
        "medicamento_Gasto", "Id_Medicamento", QStringLiteral("Medicamento:"),
        "SELECT a.Id_Medicamento, a.Nome, b.Nome FROM medicamento a "
        "LEFT JOIN Unidade_Medida b ON a.Id_Unidade_Medida = b.Id_Unidade_Medida ORDER BY a.Nome",
        {}, QStringLiteral("Falta selecionar o medicamento.")};
    // Medicines is returned for Kind::Medicines and for any value the switch does not list.
    switch (kind) {
    case AppointmentItemsTab::Kind::Professionals:
        return professionals;
    case AppointmentItemsTab::Kind::Procedures:
        return procedures;
    case AppointmentItemsTab::Kind::Medicines:
        break;
    }
    return medicines;
}

QVariant keyOf(const QComboBox *list)
{
    // With nothing selected the result is a null QVariant, which callers take as nothing chosen.
    return list->currentIndex() < 0 ? QVariant() : list->currentData();
}

} // namespace

AppointmentItemsTab::AppointmentItemsTab(TdtmPrincipal &module, Kind kind, QWidget *parent)
    : QWidget(parent), m_module(module), m_kind(kind), m_rows(new RecordSet(module, textsOf(kind).table, this))
{
    // The list is opened empty before the grid is built over it.
    m_rows->openEmpty();
    buildPage();
    // No appointment is set yet, so "&Incluir" and "&Excluir" start disabled.
    enableActions();
}

void AppointmentItemsTab::buildPage()
{
    const KindText &texts = textsOf(m_kind);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    m_choice = new QComboBox(this);
    m_choice->setMinimumContentsLength(40);
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FieldRows::add(fields, 0, 0, texts.caption, m_choice);
    // Only the medicines page creates the unit label and the quantity field, and updates the label
    // on each choice change.
    if (m_kind == Kind::Medicines) {
        m_unit = new QLabel(this);
        m_unit->setMinimumWidth(m_unit->fontMetrics().horizontalAdvance(QStringLiteral("MILILITRO (ML)")));
        fields->addWidget(m_unit, 0, 2);
        m_quantity = new QLineEdit(this);
        m_quantity->setMaximumWidth(m_quantity->fontMetrics().horizontalAdvance(QStringLiteral("000000000,000")));
        // The filter lets eventFilter check the quantity when the field loses focus.
        m_quantity->installEventFilter(this);
        FieldRows::add(fields, 1, 0, QStringLiteral("Quant.:"), m_quantity);
        connect(m_choice, &QComboBox::currentIndexChanged, this, &AppointmentItemsTab::choiceChanged);
    }
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    // m_actions is keyed by caption text, and enableActions looks the buttons up by the same
    // captions.
    m_actions.insert("&Incluir", ActionButton::add(buttons, QStringLiteral("&Incluir"), this, [this] { include(); }));
    m_actions.insert("&Excluir", ActionButton::add(buttons, QStringLiteral("&Excluir"), this, [this] { remove(); }));
    // "&Agenda prof." exists only for professionals, and enableActions does not touch it.
    if (m_kind == Kind::Professionals)
        m_actions.insert("&Agenda prof.", ActionButton::add(buttons, QStringLiteral("&Agenda prof."), this,
                                                            [this] { openProfessionalAgenda(); }));
    buttons->addStretch();
    layout->addLayout(buttons);

    // The name column reads m_names through nameOf using the kind's item column.
    const auto name = [this](const RecordSet &rows, int row) {
        return nameOf(rows.valueAt(row, textsOf(m_kind).itemColumn));
    };
    QList<RecordSetModel::Column> columns;
    switch (m_kind) {
    case Kind::Professionals:
        columns = {{QStringLiteral("Profissional"), "Id_Profissional", name},
                   {QStringLiteral("Id_Profissional"), "Id_Profissional"},
                   {QStringLiteral("Id_Atendimento"), "Id_Atendimento"}};
        break;
    case Kind::Procedures:
        columns = {{QStringLiteral("Id_Tipo_Procedimento"), "Id_Tipo_Procedimento"},
                   {QStringLiteral("Id_Procedimento"), "Id_Procedimento"},
                   {QStringLiteral("Id_Atendimento"), "Id_Atendimento"},
                   {QStringLiteral("Procedimento"), "Id_Tipo_Procedimento", name}};
        break;
    case Kind::Medicines:
        columns = {{QStringLiteral("Medicamento"), "Id_Medicamento", name},
                   {QStringLiteral("Quant."), "Quantidade"},
                   {QStringLiteral("Medida"), "Id_Medicamento",
                    [this](const RecordSet &rows, int row) { return unitOf(rows.valueAt(row, "Id_Medicamento")); }}};
        break;
    }
    m_grid = new QTableView(this);
    ReadOnlyGrid::setUp(m_grid, new RecordSetModel(*m_rows, columns, m_grid));
    // Keeps the record set's current row in step with the grid; remove() reads that row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_rows->setCurrentIndex(current.row()); });
    layout->addWidget(m_grid, 1);
}

void AppointmentItemsTab::reloadChoices()
{
    const KindText &texts = textsOf(m_kind);
    // The current key is kept across the reload so the same item stays selected if it is still
    // offered.
    const QVariant chosen = keyOf(m_choice);
    // The blocker stops clear() and addItem from firing choiceChanged for each row; choiceChanged
    // is called once at the end instead.
    QSignalBlocker quiet(m_choice);
    m_choice->clear();
    m_names.clear();
    m_units.clear();
    Statement q(m_module.orva(), texts.choices);
    q.exec();
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        // The key is stored as item data, which keyOf and findData use.
        m_choice->addItem(q.value(1).toString().trimmed(), key);
        m_names.insert(key, q.value(1).toString().trimmed());
        if (m_kind == Kind::Medicines)
            m_units.insert(key, q.value(2).toString().trimmed());
    }
    // A row may name what can no longer be chosen.
    if (!texts.names.isEmpty()) {
        // Adds every name, including entries that the choice query filtered out.
        Statement all(m_module.orva(), texts.names);
        all.exec();
        while (all.next())
            m_names.insert(all.value(0).toLongLong(), all.value(1).toString().trimmed());
    }
    // findData gives -1 when the kept item is no longer offered, which leaves nothing chosen.
    m_choice->setCurrentIndex(chosen.isNull() ? -1 : m_choice->findData(chosen));
    choiceChanged();
    ReadOnlyGrid::fitColumns(m_grid);
}

void AppointmentItemsTab::showAppointment(const QVariant &appointment)
{
    m_appointment = appointment;
    reloadRows();
    enableActions();
}

void AppointmentItemsTab::reloadRows()
{
    // Without an appointment the list stays empty.
    if (m_appointment.isNull()) {
        m_rows->openEmpty();
        return;
    }
    const KindText &texts = textsOf(m_kind);
    // Rows are ordered by the table's primary key columns, joined into one ORDER BY list.
    m_rows->open("SELECT * FROM " + texts.table + " WHERE Id_Atendimento = :appointment ORDER BY "
                     + m_rows->table().primaryKey.join(", "),
                 {{":appointment", m_appointment}});
    ReadOnlyGrid::fitColumns(m_grid);
}

QWidget *AppointmentItemsTab::openProfessionalAgenda()
{
    return FunctionLauncher::openFrom(this, m_module, QStringLiteral("040"));
}

void AppointmentItemsTab::enableActions()
{
    // "&Incluir" and "&Excluir" are enabled only once an appointment is set; a caption missing
    // from m_actions is skipped.
    const bool saved = !m_appointment.isNull();
    for (const QString &caption : {QStringLiteral("&Incluir"), QStringLiteral("&Excluir")})
        if (QAction *a = m_actions.value(caption))
            FunctionWindow::enable(a, saved);
}

void AppointmentItemsTab::choiceChanged()
{
    // m_unit exists only on the medicines page; the label shows the chosen medicine's unit, or
    // nothing.
    if (m_unit)
        m_unit->setText(unitOf(keyOf(m_choice)));
}

QString AppointmentItemsTab::nameOf(const QVariant &key) const
{
    // A null or unknown key gives an empty name.
    return key.isNull() ? QString() : m_names.value(key.toLongLong());
}

QString AppointmentItemsTab::unitOf(const QVariant &medicine) const
{
    return medicine.isNull() ? QString() : m_units.value(medicine.toLongLong());
}

bool AppointmentItemsTab::include()
{
    if (m_appointment.isNull())
        return false;
    const QVariant item = keyOf(m_choice);
    // Medicines get their refusal from AppointmentWriter, based on the item and the quantity text;
    // the other kinds only need a chosen item.
    const QString refusal = m_kind == Kind::Medicines ? AppointmentWriter::medicineRefusal(item, m_quantity->text())
                            : item.isNull()           ? textsOf(m_kind).notChosen
                                                      : QString();
    // Focus goes to the choice list when nothing is chosen, otherwise to the quantity field.
    if (!refusal.isEmpty()) {
        Messages::information(refusal);
        (item.isNull() ? static_cast<QWidget *>(m_choice) : m_quantity)->setFocus();
        return false;
    }
    // include() returns the result of this run. The quantity is dereferenced on the premise that
    // an empty refusal means readQuantity accepted the text.
    const bool added = UserAction::run([&] {
        switch (m_kind) {
        case Kind::Professionals:
            AppointmentWriter::addProfessional(m_module, m_appointment, item);
            break;
        case Kind::Procedures:
            AppointmentWriter::addProcedure(m_module, m_appointment, item);
            break;
        case Kind::Medicines:
            AppointmentWriter::addMedicine(m_module, m_appointment, item,
                                           *AppointmentWriter::readQuantity(m_quantity->text()));
            break;
        }
    });
    // The rows are reloaded whether or not the write worked, in a separate run so that a reload
    // failure does not change the result.
    UserAction::run([this] { reloadRows(); });
    return added;
}

bool AppointmentItemsTab::remove()
{
    // Needs both an appointment and a current row in the list.
    if (m_appointment.isNull() || m_rows->currentIndex() < 0)
        return false;
    if (!Messages::confirm(deleteQuestion))
        return false;
    // Professionals and procedures are removed by appointment and item; medicines are removed by
    // the current row's key instead.
    const QVariant item = m_rows->value(textsOf(m_kind).itemColumn);
    const bool removed = UserAction::run([&] {
        switch (m_kind) {
        case Kind::Professionals:
            AppointmentWriter::removeProfessional(m_module, m_appointment, item);
            break;
        case Kind::Procedures:
            AppointmentWriter::removeProcedure(m_module, m_appointment, item);
            break;
        case Kind::Medicines:
            AppointmentWriter::removeMedicine(m_module, m_rows->key());
            break;
        }
    });
    UserAction::run([this] { reloadRows(); });
    return removed;
}

// Leaving "Quant.:" with something that is not a number tells the user.
bool AppointmentItemsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_quantity && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing focus to another window or to a popup, such as this message's own box, does not
        // count as leaving the field.
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        const QString typed = m_quantity->text();
        // A blank quantity passes without a message.
        if (left && !typed.trimmed().isEmpty() && !AppointmentWriter::readQuantity(typed))
            Messages::information(QStringLiteral("Valor invalido!"));
    }
    // The event is still passed on, so the focus change itself goes ahead.
    return QWidget::eventFilter(watched, event);
}
