/*
 * A paged list model of appointments joined to their owner, animal, units, status, size and
 * species. listColumns says what each grid column shows and from which expression. baseQuery holds
 * the shared select and joins. queryFor or queryForAppointment add the where clause and bound
 * values, and open is then called with the sort to keep. The model also records whether the user
 * has clicked a title, which changes how the headers are painted.
 */
#include "scheduling/AgendaList.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "scheduling/AgendaFilter.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace {

const QString appointmentKey = QStringLiteral("Id_Atendimento");
// Index of "Data e hora" in listColumns, the sort used until a title is chosen.
constexpr int dateColumn = 4;
// Index of Id_Atendimento_Status. It and every column after it hold ids that the code reads and
// the grid hides.
constexpr int firstHiddenColumn = 10;

QString text(const char *column)
{
    // Null names read as empty text, so an appointment with no animal shows an empty Animal cell.
    return QStringLiteral("coalesce(%1, '')").arg(QLatin1String(column));
}

QList<PagedListModel::Column> listColumns(const Dialect &dialect)
{
    // The date-time cell shows the stored Data_Hora_Atendimento as read through the connection's
    // dialect.
    const auto dateTime = [&dialect](const PagedListModel &rows, int row) {
        return RecordSetModel::display(dialect.readDateTime(rows.value(row, "Data_Hora_Atendimento")));
    };
    // The order here fixes dateColumn and firstHiddenColumn, so moving an entry means updating
    // them. The last five entries give only a title and a name.
    return {
        {QStringLiteral("Status do atendimento"), "nome_atendimento_status", text("f.Nome"), {}, 20},
        {QStringLiteral("Cód. agendamento"), appointmentKey, "a.Id_Atendimento", {}, 10},
        {QStringLiteral("Proprietário"), "nome_proprietario", text("b.Nome"), {}, 28},
        {QStringLiteral("Animal"), "nome_animal", text("c.Nome"), {}, 16},
        {QStringLiteral("Data e hora"), "Data_Hora_Atendimento", "a.Data_Hora_Atendimento", dateTime, 20},
        {QStringLiteral("Sexo"), "sexo", text("c.Sexo"), {}, 3},
        {QStringLiteral("Espécie"), "especie", text("h.Nome"), {}, 10},
        {QStringLiteral("Porte"), "porte", text("g.Descricao"), {}, 10},
        {QStringLiteral("Unidade que agendou."), "nome_unidade_trabalho", text("d.Nome"), {}, 30},
        {QStringLiteral("Unida agendada."), "nome_unidade_agendada", text("e.Nome"), {}, 30},
        {QStringLiteral("Id_Atendimento_Status"), "Id_Atendimento_Status"},
        {QStringLiteral("Id_Proprietario"), "Id_Proprietario"},
        {QStringLiteral("Id_Animal"), "Id_Animal"},
        {QStringLiteral("Id_Unidade_Trabalho"), "Id_Unidade_Trabalho"},
        {QStringLiteral("Id_Unidade_Agendada"), "Id_Unidade_Agendada"},
    };
}

PagedListModel::Query baseQuery()
{
    PagedListModel::Query q;
    q.select = QStringLiteral(
        "b.Nome AS nome_proprietario, c.Nome AS nome_animal, d.Nome AS nome_unidade_trabalho, "
        "e.Nome AS nome_unidade_agendada, f.Nome AS nome_atendimento_status, a.*, g.Descricao AS porte, "
        "h.Nome AS especie, c.Sexo AS sexo");
    // LEFT JOINs keep an appointment even when its owner, animal, unit, status, size or species
    // row is missing; those names then come back null.
    q.from = QStringLiteral(
        "atendimento a "
        "LEFT JOIN proprietario b ON a.Id_Proprietario = b.Id_Proprietario "
        "LEFT JOIN animal c ON a.Id_Animal = c.Id_Animal "
        "LEFT JOIN unidade_trabalho d ON a.Id_Unidade_Trabalho = d.Id_Unidade_Trabalho "
        "LEFT JOIN unidade_trabalho e ON a.Id_Unidade_Agendada = e.Id_Unidade_Trabalho "
        "LEFT JOIN Atendimento_status f ON a.Id_Atendimento_Status = f.Id_Atendimento_Status "
        "LEFT JOIN porte g ON c.Id_Porte = g.Id_Porte "
        "LEFT JOIN especie h ON c.Id_Especie = h.Id_Especie");
    q.key = {QStringLiteral("a.Id_Atendimento")};
    return q;
}

} // namespace

AgendaList::AgendaList(const Connection &connection, QObject *parent)
    : PagedListModel(connection, listColumns(connection.dialect()), parent)
{
}

void AgendaList::setUpGrid(QTableView *grid)
{
    ReadOnlyGrid::setUp(grid, this);
    sizeColumns(grid);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int column = firstHiddenColumn; column < columns().size(); ++column)
        grid->setColumnHidden(column, true);
}

PagedListModel::Query AgendaList::queryFor(const AgendaFilter &filter)
{
    PagedListModel::Query q = baseQuery();
    const AgendaFilter::Condition condition = filter.condition();
    // The owner must be active. Because this is an equality on b, it also drops appointments with
    // no owner row, since a null never equals :active.
    q.where = QStringLiteral("b.Status_Registro = :active AND ") + condition.where;
    q.bound = condition.bound;
    q.bound.append({":active", QStringLiteral("ATIVO")});
    return q;
}

PagedListModel::Query AgendaList::queryForAppointment(qint64 key)
{
    // A lookup by key skips both the active-owner rule and the filter.
    PagedListModel::Query q = baseQuery();
    q.where = QStringLiteral("a.Id_Atendimento = :key");
    q.bound = {{":key", key}};
    return q;
}

int AgendaList::currentSort() const
{
    // A negative sortedColumn means no sort has been chosen, so the date column is used.
    // Otherwise, reopening with a new filter keeps the user's sort.
    return sortedColumn() >= 0 ? sortedColumn() : dateColumn;
}

void AgendaList::openFor(const AgendaFilter &filter)
{
    open(queryFor(filter), currentSort());
}

void AgendaList::openAppointment(qint64 key)
{
    open(queryForAppointment(key), currentSort());
}

QVariant AgendaList::appointmentAt(int row) const
{
    return value(row, appointmentKey);
}

bool AgendaList::sortByTitle(int column)
{
    // When sortBy refuses the column, the titles stay unmarked and nothing is emitted.
    if (!sortBy(column))
        return false;
    m_titleChosen = true;
    // Every title is announced as changed, so views repaint them without the background that
    // headerData gave before.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return true;
}

QVariant AgendaList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Until a title is clicked, and only while the list is open, the horizontal titles take the
    // palette's window brush as their background.
    if (role == Qt::BackgroundRole && orientation == Qt::Horizontal && !m_titleChosen && isOpen())
        return QPalette().brush(QPalette::Window);
    return PagedListModel::headerData(section, orientation, role);
}
