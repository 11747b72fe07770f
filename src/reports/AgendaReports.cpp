/*
 * Builds the agenda reports: the daily agenda (050), the monthly procedure counts (051), the
 * annual agenda by unit and status (052) and the agenda of one or all professionals. It also
 * provides helpers to validate a monthly selection, format a contact telephone, fill selection
 * lists and open the right window. Period reports bind :dataInicia and :dataFim through bindPeriod
 * and append the matching condition with periodCondition. The unit or professional filter is added
 * to the SQL and bound only when its key is above 0, so the SQL text and its parameters stay in
 * step. Column lists pair a caption, a width and a row value. addCaptions and lineOf lay these out
 * left to right with the same widths, so captions line up over values. In the two-group reports
 * the outer unit group starts a new page and the inner group is the day, the professional or the
 * status; footers count rows at levels 1 and 2.
 */
#include "reports/AgendaReports.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportOpener.h"
#include "reports/TfrmSelAgendaProfissional.h"
#include "reports/TfrmSelRelAgendaMensal.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "widgets/ChildWindows.h"
#include "widgets/Messages.h"

#include <QComboBox>

using ReportLayouts::columnText;

namespace {

// Levels follow the order of r.groups: 1 is the first group and 2 the second. byProfessional has
// only one group, its professional group, and counts it with unitLevel.
constexpr int unitLevel = 1;
constexpr int innerLevel = 2;  // the day of 050, the professional of 051, the status of 052

// This is the mask an unfilled telephone field holds. contactTelephone treats it like a blank.
const QString emptyTelephone = QStringLiteral("(  )     -");

// The period from its first day at 00:00 to the start of the day after its last.
void bindPeriod(ReportDefinition &r, const QDate &from, const QDate &to)
{
    // The range is half-open, from midnight of `from` up to but not including midnight after `to`.
    // When from equals to, the range covers exactly that one day, including times late in the
    // evening, because the end test is a strict <.
    r.parameters.set(":dataInicia", Dialect::wallClock(from, QTime(0, 0)));
    r.parameters.set(":dataFim", Dialect::wallClock(to.addDays(1), QTime(0, 0)));
}

QString periodCondition(const QString &column)
{
    // %1 appears twice and arg fills both occurrences, so the column is compared against both
    // bounds.
    return QString(" and %1 >= :dataInicia and %1 < :dataFim ").arg(column);
}

QDateTime stamp(const ReportContext &c, const QString &column)
{
    const QVariant value = c.value(column);
    // A null column or a missing module gives an invalid QDateTime. Its toString is an empty
    // string, and its date() is an invalid QDate, which becomes the day key for such rows.
    if (value.isNull() || !c.module)
        return {};
    return c.module->dialect().readDateTime(value);
}

ReportText stampText(const QString &column, const QString &format)
{
    // The column and format are captured by value, because the closure outlives the arguments and
    // runs once per row.
    return [column, format](const ReportContext &c) { return stamp(c, column).toString(format); };
}

ReportText idAndName(const QString &id, const QString &name)
{
    return [id, name](const ReportContext &c) { return c.text(id) + " - " + c.text(name).trimmed(); };
}

ReportText countAt(int level)
{
    return [level](const ReportContext &c) { return QString::number(c.count(level)); };
}

struct Column {
    QString caption;
    double width;
    ReportText text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The captions side by side at `y` in a band; the values likewise in a line.
void addCaptions(ReportBand &band, const QList<Column> &columns, double y)
{
    double left = 0;
    for (const Column &column : columns) {
        band.items.append(ReportItem::label(QRectF(left, y, column.width, 4.5), column.caption, 7.5, true));
        // Each caption starts where the previous one ended, so the captions' x positions are the
        // running sum of the widths.
        left += column.width;
    }
}

ReportBand lineOf(const QList<Column> &columns, double fontSize)
{
    ReportBand band;
    band.height = 4.5;
    double left = 0;
    for (const Column &column : columns) {
        // Each value is 1 mm narrower than its column, which leaves a gap before the next column.
        // It sits 0.25 mm down in the 4.5 mm line.
        band.items.append(ReportItem::field(QRectF(left, 0.25, column.width - 1, 4), column.text, fontSize, false,
                                            column.alignment));
        left += column.width;
    }
    return band;
}

ReportDefinition landscape(const QString &code, const QString &title)
{
    ReportDefinition r;
    r.code = code;
    r.title = title;
    r.orientation = QPageLayout::Landscape;
    r.serverTime = true;
    return r;
}

// The appointments of a period, of the one unit or professional `key` names
// when it is above 0, with the period under the heading.
ReportDefinition ofPeriod(const QString &code, const QString &title, const QString &sql, const ReportParameters &p,
                          const QString &placeholder, int key, const QString &periodText)
{
    ReportDefinition r = landscape(code, title);
    r.sql = sql;
    bindPeriod(r, p.from, p.to);
    if (key > 0)
        r.parameters.set(placeholder, key);
    r.pageHeader = ReportLayouts::centredHeading(r);
    // The period text takes the left half of the usable width, just below the centred heading.
    r.pageHeader.items.append(ReportItem::label(QRectF(0, 21, r.usableWidth() / 2, 4.5), periodText, 8));
    return r;
}

ReportGroup unitOnItsPage(const QString &column)
{
    ReportGroup unit;
    unit.key = [column](const ReportContext &c) { return c.value(column); };
    // Each unit begins on a fresh page, so the unit-level footers and headers never share a page
    // with another unit.
    unit.startsNewPage = true;
    return unit;
}

ReportBand boldLine(ReportText text, double width)
{
    ReportBand band;
    band.height = 6.5;
    // The text is bold at 9 pt in a 5 mm field, and the 6.5 mm band gives 1 mm above and 0.5 mm
    // below.
    band.items = {ReportItem::field(QRectF(0, 1, width, 5), std::move(text), 9, true)};
    return band;
}

// ---- 050 ----

QList<Column> dailyColumns()
{
    return {
        {"Hora:", 23, stampText("data_hora_atendimento", "dd/MM/yyyy HH:mm")},
        {"Proprietário:", 62, idAndName("id_proprietario", "nome_prop")},
        {"Animal:", 38, idAndName("id_animal", "nome_animal")},
        {"Autor. cirurgia:", 20, columnText("ind_autoriza_cirurgia")},
        {"Status atend.:", 21, columnText("nome_status")},
        {"Espécie:", 15, columnText("especie")},
        {"Porte:", 16, columnText("porte")},
        {"Sexo:", 8, columnText("sexo")},
        {"Prof. marcou:", 30, [](const ReportContext &c) {
             const QString name = c.text("nome_usuario_marcou").trimmed();
             // The test is on the raw value, not on the text. A null from the left join (no
             // inserter, or a user that no longer exists) prints "----", while a stored blank name
             // prints blank.
             return c.value("nome_usuario_marcou").isNull() ? QStringLiteral("----") : name;
         }},
        {"Tel. Contato:", 26, [](const ReportContext &c) {
             return AgendaReports::contactTelephone(c.text("telefone_residencial"), c.text("telefone_celular"),
                                                    c.text("telefone_recado"));
         }},
        {"Status prop.:", 18, columnText("status_registro_prop")},
    };
}

QString dailySql(int unit)
{
    // The "where 1=1" lets each appended condition start uniformly with " and ". The result is
    // sorted by unit and then by time, which the unit group and the day group rely on to see their
    // rows together.
    return QString(" select a.Id_Atendimento, a.Id_Proprietario, a.Id_Animal, a.Id_Unidade_Trabalho, "
                   " a.Id_Unidade_Agendada, a.Data_Hora_Atendimento, a.Id_Atendimento_Status, a.Inserido_Por, "
                   " a.Ind_Autoriza_Cirurgia, b.nome as nome_Prop, c.nome as nome_Animal, "
                   " d.nome as nome_Unidade_Agendada, e.nome as nome_Status, f.descricao as porte, g.nome as especie, "
                   " c.sexo, b.Telefone_Residencial, b.Telefone_Celular, b.Telefone_Recado, "
                   " b.Status_Registro as Status_Registro_prop, u.nome as nome_usuario_marcou "
                   " from atendimento a "
                   " left join proprietario b on (a.id_proprietario = b.id_proprietario) "
                   " left join animal c on (a.id_animal = c.id_animal) "
                   " left join unidade_trabalho d on (d.id_unidade_trabalho = a.id_unidade_agendada) "
                   " left join Atendimento_Status e on (a.id_Atendimento_Status = e.id_Atendimento_Status) "
                   " left join porte f on (c.id_porte = f.id_porte) "
                   " left join especie g on (c.id_especie = g.id_especie) "
                   " left join usuario u on (u.id_usuario = a.Inserido_Por) "
                   " where 1=1 ")
           + periodCondition("a.Data_Hora_Atendimento")
           + (unit > 0 ? " and a.Id_Unidade_Agendada = :unidade " : "")
           + " order by a.Id_Unidade_Agendada, a.Data_Hora_Atendimento";
}

// ---- 051 ----

QString monthlySql(int unit)
{
    // The "is not null" tests on the professional and the procedure drop rows where those left
    // joins found nothing, so only appointments with both are counted. count(*) gives one row per
    // unit, professional and procedure type.
    return QString(" select a.id_unidade_Agendada, b.nome as nome_Unidade_Agendada, d.id_tipo_procedimento, "
                   " w.id_profissional, c.nome as nome_Profissional, e.nome as nomeTipoProc, count(*) as qt "
                   " from atendimento a "
                   " left join atendimento_profissional w on (a.id_atendimento = w.id_atendimento) "
                   " left join unidade_trabalho b on (a.id_unidade_Agendada = b.id_unidade_trabalho) "
                   " left join profissional c on (w.id_profissional = c.id_profissional) "
                   " left join procedimento d on (a.id_atendimento = d.id_atendimento) "
                   " left join Tipo_procedimento e on (d.id_tipo_procedimento = e.id_tipo_procedimento) "
                   " where 1=1 ")
           + periodCondition("a.Data_Hora_Atendimento")
           + (unit > 0 ? " and a.id_unidade_Agendada = :unidade " : "")
           + " and w.id_profissional is not null "
             " and d.id_procedimento is not null "
             " group by a.id_unidade_Agendada, b.nome, w.id_profissional, c.nome, d.id_tipo_procedimento, e.nome "
             " order by a.id_unidade_Agendada, c.nome, w.id_profissional, d.id_tipo_procedimento";
}

bool namesAMonth(const ReportParameters &p)
{
    // Requiring a year of 1–9999 and a month of 1–12 means the QDate built in monthly from year,
    // month and day 1 is valid.
    return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12;
}

// ---- 052 ----

QList<Column> annualColumns()
{
    return {
        {"Data/hora", 35, stampText("data_hora_atendimento", "dd/MM/yyyy HH:mm:ss")},
        {"Animal:", 80, idAndName("id_animal", "nome_animal")},
        {"Propriétario:", 100, idAndName("id_proprietario", "nome_proprietario")},
        {"Aut. cirurgia:", 25, columnText("ind_autoriza_cirurgia")},
        {"Cód. Atendimento:", 37, columnText("id_atendimento")},
    };
}

// ---- 040 ----

QList<Column> professionalColumns()
{
    return {
        {"Data/Hora:", 40, [](const ReportContext &c) { return ReportLayouts::dateTime(c, "data_hora_atendimento"); }},
        {"Proprietário / Animal:", 60, columnText("id_proprietario")},
        {"Unidade agendada:", 100, columnText("nome_unidade_agendada")},
        {"Status do atend.:", 77, columnText("nome_status")},
    };
}

QString professionalSql(int professional)
{
    // The query starts from atendimento_profissional, so an appointment with two professionals is
    // listed once under each of them.
    return QString(" select w.Data_Hora_Atendimento, y.id_profissional, f.nome as Nome_Prof, "
                   " w.Id_Atendimento, w.Id_Proprietario, w.Id_Animal, w.Id_Unidade_Trabalho, w.Id_Unidade_Agendada, "
                   " e.Id_Atendimento_Status, w.Inserido_Por, w.Ind_Autoriza_Cirurgia, "
                   " b.nome as nome_Prop, c.nome as nome_Animal, d.nome as nome_Unidade_Agendada, e.nome as nome_Status "
                   " from atendimento_profissional y "
                   " left join Atendimento w on (y.id_Atendimento = w.id_Atendimento) "
                   " left join proprietario b on (w.id_proprietario = b.id_proprietario) "
                   " left join animal c on (w.id_animal = c.id_animal) "
                   " left join unidade_trabalho d on (d.id_unidade_trabalho = w.id_unidade_agendada) "
                   " left join Atendimento_Status e on (e.id_Atendimento_Status = w.id_Atendimento_Status) "
                   " left join Profissional f on (y.id_Profissional = f.id_profissional) "
                   " where 1=1 ")
           + periodCondition("w.Data_Hora_Atendimento")
           + (professional > 0 ? " and y.id_profissional = :profissional " : "")
           + " order by f.nome, y.id_profissional, w.Data_Hora_Atendimento ";
}

} // namespace

ReportDefinition AgendaReports::daily(const ReportParameters &p)
{
    ReportDefinition r = ofPeriod("REL050", "Agenda Diária", dailySql(p.unit), p, ":unidade", p.unit,
                                  p.from.toString("dd/MM/yyyy") + " a " + p.to.toString("dd/MM/yyyy"));
    r.exportsText = false;
    const double w = r.usableWidth();
    const QList<Column> columns = dailyColumns();
    // The captions sit at 26 mm, below the period text at 21, with a rule at 31 mm and a band
    // height of 32 mm.
    addCaptions(r.pageHeader, columns, 26);
    r.pageHeader.items.append(ReportItem::rule(31, w));
    r.pageHeader.height = 32;

    ReportGroup unit = unitOnItsPage("id_unidade_agendada");
    unit.header = boldLine(columnText("nome_unidade_agendada"), w);
    unit.footer = ReportLayouts::labelled("Total unidade:", countAt(unitLevel));
    ReportGroup day;
    // The time is dropped, so all appointments of the same date form one day group. Rows arrive
    // sorted by time within each unit, which keeps the days contiguous.
    day.key = [](const ReportContext &c) { return stamp(c, "data_hora_atendimento").date(); };
    day.footer = ReportLayouts::labelled("Total dia:", countAt(innerLevel));
    r.groups = {unit, day};
    r.detail = lineOf(columns, 7);
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}

ReportDefinition AgendaReports::monthly(const ReportParameters &p)
{
    ReportDefinition r;
    r.code = "REL051";
    r.title = "Relatório Mensal";
    r.serverTime = true;
    // With an invalid month no SQL is set. The load returns an empty list, so the report prints
    // its headings with no rows instead of running a query.
    if (namesAMonth(p)) {
        r.sql = monthlySql(p.unit);
        const QDate first(p.year, p.month, 1);
        // The end passed is the last day of the month, and bindPeriod adds a day to it. For month
        // 12, :dataFim is therefore midnight of January 1 of the next year.
        bindPeriod(r, first, first.addMonths(1).addDays(-1));
        if (p.unit > 0)
            r.parameters.set(":unidade", p.unit);
    } else {
        r.load = [](TdtmPrincipal &) { return QList<RowValues>(); };
    }

    const double w = r.usableWidth();
    const double quantityWidth = 25;
    const double procedureLeft = 70;
    r.pageHeader = ReportLayouts::centredHeading(r);
    // The month is padded to two digits, so month 3 prints as "03/" followed by the year.
    const QString month = QString("%1/%2").arg(p.month, 2, 10, QLatin1Char('0')).arg(p.year);
    r.pageHeader.items += {
        ReportItem::label(QRectF(0, 21, w / 2, 4.5), "Mês/Ano agenda : " + month, 8),
        ReportItem::column(QRectF(0, 26, w, 5), "nome_unidade_agendada", 9, true),
        ReportItem::label(QRectF(0, 31.5, procedureLeft, 4.5), "Profissional:", 7.5, true),
        ReportItem::label(QRectF(procedureLeft, 31.5, 60, 4.5), "Procedimento:", 7.5, true),
        ReportItem::label(QRectF(w - quantityWidth, 31.5, quantityWidth, 4.5), "Quant.:", 7.5, true,
                          Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::rule(36.5, w),
    };
    r.pageHeader.height = 37.5;

    // The total sums the qt column. The professional footer reads it at innerLevel and casts it to
    // qint64, which drops any fractional part before printing.
    r.totals = {ReportTotal::sum("qt", "qt")};
    ReportGroup professional;
    professional.key = [](const ReportContext &c) { return c.value("id_profissional"); };
    professional.header = boldLine(columnText("nome_profissional"), w);
    professional.footer = ReportLayouts::labelled("Total o profissional:", [](const ReportContext &c) {
        return QString::number(qint64(c.total("qt", innerLevel)));
    });
    // The unit group is outer and starts its own page, and the professional group is inner,
    // matching the SQL sort of unit and then professional.
    r.groups = {unitOnItsPage("id_unidade_agendada"), professional};

    r.detail.height = 4.5;
    r.detail.items = {
        ReportItem::field(QRectF(procedureLeft, 0.25, w - procedureLeft - quantityWidth, 4),
                          idAndName("id_tipo_procedimento", "nometipoproc"), 8),
        ReportItem::column(QRectF(w - quantityWidth, 0.25, quantityWidth, 4), "qt", 8, false,
                           Qt::AlignRight | Qt::AlignVCenter),
    };
    return r;
}

ReportDefinition AgendaReports::annual()
{
    ReportDefinition r = landscape("REL052", "Agenda Anual das Unidades");
    r.sql = "select a.Id_Atendimento, a.Id_Proprietario, a.Id_Animal, a.Id_Unidade_Agendada, a.Data_Hora_Atendimento, "
            "a.Id_Atendimento_Status, a.Ind_Autoriza_Cirurgia, b.nome as nome_proprietario, c.nome as nome_animal, "
            "d.nome as nome_unidade_agendada, e.nome as nome_status_atendimento from atendimento a "
            "left join proprietario b on (a.id_proprietario = b.id_proprietario ) "
            "left join animal c on (a.id_animal = c.id_animal ) "
            "left join Unidade_trabalho d on (a.Id_Unidade_Agendada = d.id_Unidade_trabalho ) "
            "left join Atendimento_Status e on (a.Id_Atendimento_Status = e.Id_Atendimento_Status ) "
            "order by a.Id_Unidade_Agendada,a.Id_Atendimento_Status,a.Data_Hora_Atendimento";

    const double w = r.usableWidth();
    const QList<Column> columns = annualColumns();
    r.pageHeader = ReportLayouts::centredHeading(r);
    r.pageHeader.items.append(ReportItem::column(QRectF(0, 21, w, 5), "nome_unidade_agendada", 9, true));
    addCaptions(r.pageHeader, columns, 27);
    r.pageHeader.items.append(ReportItem::rule(32, w));
    r.pageHeader.height = 33;

    ReportGroup unit = unitOnItsPage("id_unidade_agendada");
    unit.footer = ReportLayouts::labelled("Total Unidade:", countAt(unitLevel));
    ReportGroup status;
    status.key = [](const ReportContext &c) { return c.value("id_atendimento_status"); };
    status.header = boldLine(columnText("nome_status_atendimento"), w);
    status.footer = ReportLayouts::labelled("Total do status", countAt(innerLevel));
    r.groups = {unit, status};
    r.detail = lineOf(columns, 7.5);
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}

ReportDefinition AgendaReports::byProfessional(const ReportParameters &p)
{
    // This reuses ofPeriod with the :profissional placeholder, so the filter is bound only for a
    // professional id above 0, as professionalSql expects.
    ReportDefinition r =
        ofPeriod("Rel.:042", "Agenda do Profissionai", professionalSql(p.professional), p, ":profissional",
                 p.professional, "De" + p.from.toString("dd/MM/yyyy") + " à " + p.to.toString("dd/MM/yyyy"));
    r.serverTime = false;
    // A page header height of 27 mm leaves room for the period text at 21–25.5 mm. The column
    // captions are not here: they go in each professional's header.
    r.pageHeader.height = 27;
    const double w = r.usableWidth();
    const QList<Column> columns = professionalColumns();

    ReportGroup professional;
    professional.key = [](const ReportContext &c) { return c.value("id_profissional"); };
    professional.header = boldLine(columnText("nome_prof"), w);
    // The captions go at 7 mm, below the bold name (1–6 mm), with a rule at 12 mm and a header
    // height of 13 mm. They therefore repeat at the start of every professional.
    addCaptions(professional.header, columns, 7);
    professional.header.items.append(ReportItem::rule(12, w));
    professional.header.height = 13;
    // unitLevel is level 1, which here is the professional group, the only group of this report.
    professional.footer = ReportLayouts::labelled("Total:", countAt(unitLevel));
    r.groups = {professional};
    r.detail = lineOf(columns, 8);
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}

std::optional<ReportParameters> AgendaReports::monthlySelection(const QString &year, const QString &month,
                                                                 const QString &unit)
{
    ReportParameters p;
    bool yearOk = false;
    bool monthOk = false;
    p.year = year.trimmed().toInt(&yearOk);
    // Only the first two characters of the month text are parsed, after trimming. A month entry
    // that starts with a one- or two-digit number reads correctly whatever follows it.
    p.month = month.left(2).trimmed().toInt(&monthOk);
    const std::optional<int> unitId = TfrmSelRelDataUnidade::unitOf(unit);
    // Any part that fails to parse rejects the whole selection, as does a year or month out of
    // range. That includes a unit text that unitOf cannot read.
    if (!yearOk || !monthOk || !unitId || !namesAMonth(p))
        return std::nullopt;
    // Unit 0 is kept as a valid value, and it means all units, because monthly filters only when
    // the unit is above 0.
    p.unit = *unitId;
    return p;
}

QString AgendaReports::monthlyRefusal()
{
    return QStringLiteral("O relatório não pode ser construído, entre em contato com o administrador do sistema.");
}

QString AgendaReports::contactTelephone(const QString &home, const QString &mobile, const QString &message)
{
    const auto present = [](const QString &telephone) {
        const QString t = telephone.trimmed();
        return !t.isEmpty() && t != emptyTelephone;
    };
    // The first four characters are the area-code part of the mask. For "(12) 3456-7890" this
    // yields " 3456-7890".
    const auto number = [](const QString &telephone) { return telephone.mid(4, 10); };
    QString contact;
    // Only the first telephone that is present is used, in the order home, mobile, message. A
    // mobile or message number is prefixed with ";".
    if (present(home))
        contact = number(home);
    else if (present(mobile))
        contact = ";" + number(mobile);
    else if (present(message))
        contact = ";" + number(message);
    // "..." is appended only when a number was found. When none is present the result stays empty.
    return contact.isEmpty() ? contact : contact + "...";
}

void AgendaReports::fillWithEveryone(QComboBox *list, TdtmPrincipal &module, const QString &sql)
{
    list->addItem(QStringLiteral("0 - Todos"));
    try {
        Statement rows(module.orva(), sql);
        rows.exec();
        while (rows.next())
            list->addItem(rows.value(0).toString() + " - " + rows.value(1).toString().trimmed());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void AgendaReports::open(Kind kind, TdtmPrincipal &module, QWidget *agenda)
{
    switch (kind) {
    case Kind::Daily:
        ChildWindows::showBeside(agenda, new TfrmSelRelDataUnidade(module, QStringLiteral("050")));
        break;
    case Kind::Monthly:
        ChildWindows::showBeside(agenda, new TfrmSelRelAgendaMensal(module, QStringLiteral("051")));
        break;
    case Kind::Annual:
        // The annual report takes no selection. It opens modally at once with empty parameters,
        // while the other kinds open a selection window beside the agenda.
        ReportOpener::showModal(module, QStringLiteral("052"), {}, agenda);
        break;
    case Kind::ByProfessional:
        ChildWindows::showBeside(agenda, new TfrmSelAgendaProfissional(module));
        break;
    }
}
