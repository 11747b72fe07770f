/*
 * Lists one unit's appointments on one day, with species, status and procedure names, in a
 * read-only grid. refresh() asks the chosen callback for the unit and day and keeps them in m_unit
 * and m_day. load() then reads that day's procedures into m_procedures and reopens m_rows in the
 * order it is given. The "Procedimentos" column reads m_procedures through proceduresOf, so both
 * come from the same day's range. A header click calls sortBy, which reloads in that column's
 * order or falls back to firstOrder; after closeList() sortBy does nothing until the next refresh.
 */
#include "scheduling/AppointmentDaySummary.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/ActionButton.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order after "&Atualizar" and after a failed sort: unit, then status name, time and status
// key.
const QString firstOrder = QStringLiteral("a.Id_Unidade_Agendada, b.Nome, a.Data_Hora_Atendimento, b.Id_Atendimento_Status");

// A half-open range from the day's midnight to the next day's midnight. Both queries in load()
// share it, so procedures line up with the listed appointments.
const QString ofTheDay = QStringLiteral("a.Id_Unidade_Agendada = :unit AND a.Data_Hora_Atendimento >= :from "
                                        "AND a.Data_Hora_Atendimento < :to");

// What each grid column orders by; empty where it cannot.
const QStringList orderOfColumn = {QStringLiteral("a.Data_Hora_Atendimento"), QStringLiteral("d.Nome"),
                                   QStringLiteral("b.Nome"), QString()};

} // namespace

AppointmentDaySummary::AppointmentDaySummary(TdtmPrincipal &module,
                                             std::function<std::pair<QVariant, QDate>()> chosen, QWidget *parent)
    : QWidget(parent), m_module(module), m_chosen(std::move(chosen)), m_rows(new RecordSet(module, "atendimento", this))
{
    // The list starts empty, so the model has rows to read before the first refresh.
    m_rows->openEmpty();
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    ActionButton::add(buttons, QStringLiteral("&Atualizar"), this, [this] { refresh(); });
    buttons->addStretch();
    layout->addLayout(buttons);

    // "Procedimentos" has no field; its cell looks up m_procedures by the row's Id_Atendimento.
    const QList<RecordSetModel::Column> columns = {
        {QStringLiteral("Data atendimento"), "Data_Hora_Atendimento",
         [](const RecordSet &rows, int row) {
             // Shown as day/month/year and 24-hour time.
             return rows.valueAt(row, "Data_Hora_Atendimento").toDateTime().toString("dd/MM/yyyy HH:mm");
         }},
        {QStringLiteral("Especie"), "nomeEspecie"},
        {QStringLiteral("Status do agendamento"), "nomeStatus"},
        {QStringLiteral("Procedimentos"), QString(),
         [this](const RecordSet &rows, int row) { return proceduresOf(rows.valueAt(row, "Id_Atendimento")); }}};
    m_grid = new QTableView(this);
    m_model = new RecordSetModel(*m_rows, columns, m_grid);
    ReadOnlyGrid::setUp(m_grid, m_model);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AppointmentDaySummary::sortBy);
    layout->addWidget(m_grid, 1);
}

QString AppointmentDaySummary::proceduresOf(const QVariant &appointment) const
{
    // An appointment with no procedures gives an empty string.
    return m_procedures.value(appointment.toLongLong());
}

void AppointmentDaySummary::load(const QString &order)
{
    // These bindings are used by both queries below.
    const RowValues day{{":unit", m_unit},
                        {":from", Dialect::wallClock(m_day, QTime(0, 0))},
                        {":to", Dialect::wallClock(m_day.addDays(1), QTime(0, 0))}};
    QHash<qint64, QString> procedures;
    Statement q(m_module.orva(), "SELECT p.Id_Atendimento, t.Nome FROM procedimento p "
                                 "JOIN atendimento a ON a.Id_Atendimento = p.Id_Atendimento "
                                 "LEFT JOIN tipo_procedimento t ON t.Id_Tipo_Procedimento = p.Id_Tipo_Procedimento "
                                 "WHERE " + ofTheDay + " ORDER BY p.Id_Procedimento");
    for (const auto &[placeholder, value] : day.items())
        q.bind(placeholder, value);
    q.exec();
    while (q.next()) {
        // Each appointment's names are joined in Id_Procedimento order: "CONSULTA" then "VACINA"
        // gives "CONSULTA, VACINA".
        QString &names = procedures[q.value(0).toLongLong()];
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + q.value(1).toString().trimmed();
    }
    // The map is replaced only after the procedures query has read all its rows.
    m_procedures = procedures;
    // a.Id_Atendimento is appended to every order so that rows with equal keys come back in a
    // fixed order.
    m_rows->open("SELECT a.Id_Atendimento, a.Id_Unidade_Agendada, b.Nome AS nomeStatus, b.Id_Atendimento_Status, "
                 "a.Data_Hora_Atendimento, c.Id_Especie, d.Nome AS nomeEspecie "
                 "FROM atendimento a "
                 "LEFT JOIN Atendimento_Status b ON a.Id_Atendimento_Status = b.Id_Atendimento_Status "
                 "LEFT JOIN animal c ON a.Id_Animal = c.Id_Animal "
                 "LEFT JOIN especie d ON c.Id_Especie = d.Id_Especie "
                 "WHERE " + ofTheDay + " ORDER BY " + order + ", a.Id_Atendimento",
                 day);
    ReadOnlyGrid::fitColumns(m_grid);
}

bool AppointmentDaySummary::refresh()
{
    // The unit and day are read again on every refresh, and kept for later sorts.
    const auto [unit, day] = m_chosen();
    m_unit = unit;
    m_day = day;
    try {
        load(firstOrder);
    } catch (const DbError &) {
        // On failure the list is left empty rather than showing the previous day's rows.
        m_rows->openEmpty();
        Messages::error(QStringLiteral("Erro ao tentar ao recuperar os dados!"));
        return false;
    }
    // -1 marks no column as sorted, since firstOrder is not the order of any single column.
    m_model->setSortedColumn(-1);
    return true;
}

bool AppointmentDaySummary::sortBy(int column)
{
    // There is no day before the first refresh or after closeList, so nothing is loaded.
    if (!m_day.isValid())
        return false;
    // value() gives an empty string for column 3 ("Procedimentos") and for any index past the
    // list.
    const QString order = orderOfColumn.value(column);
    try {
        if (order.isEmpty())
            throw DbError(QString());
        load(order);
    } catch (const DbError &) {
        try {
            // The list returns to firstOrder; if that also fails it is left empty.
            load(firstOrder);
        } catch (const DbError &) {
            m_rows->openEmpty();
        }
        m_model->setSortedColumn(-1);
        Messages::error(QStringLiteral("Não pode ser ordenado por este campo!"));
        return false;
    }
    m_model->setSortedColumn(column);
    return true;
}

void AppointmentDaySummary::closeList()
{
    // Clearing m_day makes later header clicks return false without querying.
    m_rows->openEmpty();
    m_procedures.clear();
    m_day = QDate();
    m_model->setSortedColumn(-1);
}
