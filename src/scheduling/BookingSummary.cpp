/*
 * Builds the appointment summary text for an agenda filter and shows it in a modal, read-only
 * window. text runs two grouped queries under the filter's condition and bound values. One counts
 * the appointments of active owners per unit and status; the other groups appointments per unit,
 * time, status, species, sex and size. The first result is indexed by unit id and inserted under
 * each unit's banner while the second is walked in order.
 */
#include "scheduling/BookingSummary.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/Messages.h"

#include <QDialog>
#include <QHash>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <optional>

namespace {

using Bound = QList<std::pair<QString, QVariant>>;

// Binds each placeholder of the condition to its value, in the order given.
void bindAll(Statement &statement, const Bound &bound)
{
    for (const auto &[placeholder, value] : bound)
        statement.bind(placeholder, value);
}

// Each unit's "STATUS : n" lines, counting the active owners' appointments;
// statuses without a name are left out.
QHash<qint64, QStringList> statusLinesByUnit(TdtmPrincipal &module, const AgendaFilter::Condition &filter)
{
    // The owner join is a left join, but the filter on Status_Registro drops appointments without
    // an owner, so only active owners count. :active is bound after the filter's values, so it
    // takes this value.
    Statement q(module.orva(), "SELECT a.Id_Unidade_Agendada, f.Nome, count(*) AS qt FROM atendimento a "
                               "LEFT JOIN proprietario b ON a.Id_Proprietario = b.Id_Proprietario "
                               "LEFT JOIN atendimento_status f ON a.Id_Atendimento_Status = f.Id_Atendimento_Status "
                               "WHERE b.Status_Registro = :active AND " + filter.where +
                               " GROUP BY a.Id_Unidade_Agendada, f.Nome ORDER BY a.Id_Unidade_Agendada, f.Nome");
    bindAll(q, filter.bound);
    q.bind(":active", QStringLiteral("ATIVO")).exec();
    QHash<qint64, QStringList> lines;
    while (q.next()) {
        const QString status = q.value(1).toString();
        // A row needs a unit and a non-blank status. Because of the ORDER BY, each unit's lines
        // come in status-name order, e.g. "AGENDADO : 4" before "CANCELADO : 1".
        if (!q.value(0).isNull() && !status.trimmed().isEmpty())
            lines[q.value(0).toLongLong()] << status + " : " + q.value(2).toString();
    }
    return lines;
}

class SummaryWindow : public QDialog
{
public:
    SummaryWindow(const QString &text, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Informação de agendamento."));
        auto *area = new QPlainTextEdit(text);
        area->setReadOnly(true);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(area);
        resize(560, 520);
    }
};

} // namespace

namespace BookingSummary {

QString heading(const AgendaFilter &filter)
{
    switch (filter.period) {
    case AgendaFilter::Period::Day:
        return "Dados dos dia " + filter.date.toString("dd/MM/yyyy");
    case AgendaFilter::Period::Month:
        return QString::fromUtf8("Dados do mês ") + filter.date.toString("MM/yyyy");
    case AgendaFilter::Period::Year:
        return "Dados anual :" + filter.date.toString("yyyy");
    }
    // Reached only for a period value outside the three enumerators.
    return {};
}

QString text(TdtmPrincipal &module, const AgendaFilter &filter)
{
    const AgendaFilter::Condition condition = filter.condition();
    const QHash<qint64, QStringList> statusLines = statusLinesByUnit(module, condition);
    Statement q(module.orva(),
                "SELECT a.Id_Unidade_Agendada, b.Nome AS nome_unidade_agendada, a.Data_Hora_Atendimento, "
                "c.Nome AS nome_atendimento_status, e.Nome AS especie, d.Sexo, f.Descricao AS porte, "
                "count(a.Id_Atendimento) AS qt FROM atendimento a "
                "LEFT JOIN unidade_trabalho b ON a.Id_Unidade_Agendada = b.Id_Unidade_Trabalho "
                "LEFT JOIN atendimento_status c ON a.Id_Atendimento_Status = c.Id_Atendimento_Status "
                "LEFT JOIN animal d ON a.Id_Animal = d.Id_Animal "
                "LEFT JOIN especie e ON d.Id_Especie = e.Id_Especie "
                "LEFT JOIN porte f ON d.Id_Porte = f.Id_Porte "
                "WHERE " + condition.where +
                " GROUP BY a.Id_Unidade_Agendada, b.Nome, a.Data_Hora_Atendimento, e.Nome, d.Sexo, f.Descricao, c.Nome"
                " ORDER BY a.Id_Unidade_Agendada, b.Nome, a.Data_Hora_Atendimento, e.Nome, d.Sexo, f.Descricao, c.Nome");
    bindAll(q, condition.bound);
    q.exec();
    // The heading comes first even when the query returns no rows.
    QStringList lines{heading(filter)};
    // Starts empty, so the first row always opens a unit block, even for a unit whose name is null
    // and reads as empty text.
    std::optional<QString> unitName;
    while (q.next()) {
        const QString name = q.value(1).toString();
        // A block starts whenever the name changes. The query orders by unit id first, so one
        // unit's rows are contiguous. The status lines, however, are looked up by unit id.
        if (unitName != name) {
            unitName = name;
            // Two lines of one space each separate the blocks, followed by the unit's banner.
            lines << " " << " " << "___________________  " + name + "  ___________________";
            lines += statusLines.value(q.value(0).toLongLong());
            lines << QStringLiteral("Detalhes:");
        }
        // One line per group, giving time, status, species, sex, size and count, e.g. "05/03/2025
        // 09:00:00 AGENDADO, CANINO, M, PEQUENO : 2".
        lines << q.dateTime(2).toString("dd/MM/yyyy HH:mm:ss") + " " + q.value(3).toString() + ", " + q.value(4).toString()
                     + ", " + q.value(5).toString() + ", " + q.value(6).toString() + " : " + q.value(7).toString();
    }
    return lines.join(u'\n');
}

void show(TdtmPrincipal &module, const AgendaFilter &filter, bool listHasRows, QWidget *agenda)
{
    // Nothing is queried when the agenda's list is empty.
    if (!listHasRows) {
        Messages::information(QStringLiteral("Nenhum registro encontrado!"));
        return;
    }
    QString summary;
    try {
        summary = text(module, filter);
    } catch (const DbError &) {
        Messages::error(QStringLiteral("Erro ao tentar realizar a pesquisa."));
        return;
    }
    SummaryWindow window(summary, agenda);
    window.exec();
}

} // namespace BookingSummary
