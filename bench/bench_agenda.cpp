// Times the agenda on a generated city with its appointments: the refresh
// with "Dia", "Mês" and "Ano", the week's counts, "Localizar" by the start of
// an owner's name, by a CPF typed with its punctuation and by a microchip typed
// with a blank, and the daily agenda report for a month; each against the
// engine running the same statements by itself, printing the ratios.
//
//   bench_agenda [OWNERS] [--postgres HOST PORT USER DATABASE]
//
// A city without appointments (generated before they were) gets them first.
#include "BenchCity.h"

#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"
#include "scheduling/AgendaList.h"
#include "scheduling/AgendaSearch.h"
#include "scheduling/AgendaWeekGrid.h"
#include "scheduling/TfrmAgenda.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using BenchCity::medianMs;
using Bound = QList<std::pair<QString, QVariant>>;

// This is the statement the engine side runs for a week's appointment times. The unit condition is
// added only when one unit is chosen.
QString weekStatement(bool oneUnit)
{
    return QStringLiteral("SELECT Data_Hora_Atendimento FROM atendimento "
                          "WHERE Data_Hora_Atendimento >= :from AND Data_Hora_Atendimento < :to") +
           (oneUnit ? QStringLiteral(" AND Id_Unidade_Agendada = :unit") : QString()) +
           QStringLiteral(" ORDER BY Data_Hora_Atendimento");
}

// The range runs from the Sunday of the date's week at 00:00 up to, but not including, the next
// Sunday at 00:00. :unit is always bound, but readAlone skips it when the statement has no unit
// condition.
Bound weekBound(const QDate &date, int unit)
{
    const QDate sunday = AgendaWeek::sundayOf(date);
    return {{":from", Dialect::wallClock(sunday, QTime(0, 0))},
            {":to", Dialect::wallClock(sunday.addDays(7), QTime(0, 0))},
            {":unit", unit}};
}

// Each call builds a new agenda window. Earlier refreshes therefore leave no state in it.
void benchRefresh(TdtmPrincipal &module, const QDate &day, int unit, AgendaFilter::Period period, const QString &what)
{
    TfrmAgenda agenda(module);
    agenda.show();
    agenda.calendar(TfrmAgenda::MainTab)->setSelectedDate(day);
    QComboBox *units = agenda.unitList(TfrmAgenda::MainTab);
    // The loop does not stop at a match, so the last item whose data equals the unit becomes
    // current. With no match, the list keeps its current item.
    for (int i = 0; i < units->count(); ++i) {
        if (units->itemData(i).toInt() == unit)
            units->setCurrentIndex(i);
    }
    // The button is looked up by the period's integer value as its id in the button group.
    agenda.periodButtons()->button(int(period))->click();
    const double program = medianMs([&] { agenda.refresh(); });

    const AgendaList &list = agenda.list();
    // The engine side reads the list's statements and the week statement, so the refresh is
    // compared against both.
    const double engine = medianMs([&] {
        BenchCity::readAlone(module.orva(), list.openingStatements(), list.query().bound);
        BenchCity::readAlone(module.orva(), {weekStatement(unit != 0)}, weekBound(day, unit));
    });
    BenchCity::printRatio(QStringLiteral("\"Atualizar\" %1, unidade %2 (%3)").arg(what).arg(unit).arg(agenda.listTotal()),
                          program, engine);
}

// The program side is the week count alone. Its engine side is the same week statement as in
// benchRefresh.
void benchWeekCounts(TdtmPrincipal &module, const QDate &day, int unit)
{
    AgendaFilter filter;
    filter.unit = unit;
    filter.date = day;
    int total = 0;
    const double program = medianMs([&] { total = AgendaWeek::countWeek(module.orva(), filter).total(); });
    const double engine =
        medianMs([&] { BenchCity::readAlone(module.orva(), {weekStatement(unit != 0)}, weekBound(day, unit)); });
    BenchCity::printRatio(QStringLiteral("contagem da semana, unidade %1 (%2)").arg(unit).arg(total), program, engine);
}

void benchSearch(TdtmPrincipal &module, const QString &option, const QString &typed)
{
    // A new "Localizar" dialog for each search. The option is chosen by its visible text.
    AgendaSearch::Dialog dialog(module);
    dialog.optionList()->setCurrentText(option);
    dialog.textField()->setText(typed);
    const double program = medianMs([&] { dialog.search(); });
    const PagedListModel &rows = dialog.rows();
    const double engine =
        medianMs([&] { BenchCity::readAlone(module.orva(), rows.openingStatements(), rows.query().bound); });
    BenchCity::printRatio(QStringLiteral("\"Localizar\" %1 \"%2\" (%3)").arg(option, typed).arg(rows.totalCount()),
                          program, engine);
}

void benchDailyReport(TdtmPrincipal &module, const QDate &day)
{
    ReportParameters parameters;
    // The report covers the whole month of the day. For example, in a February with 29 days,
    // `from` is the 1st and `to` is the 1st of March minus one day, which is the 29th.
    parameters.from = QDate(day.year(), day.month(), 1);
    parameters.to = parameters.from.addMonths(1).addDays(-1);
    const ReportDefinition report = ReportCatalogue::build("050", parameters);
    int pages = 0;
    const double program = medianMs([&] { pages = ReportRunner::run(module, report).pageCount(); }, 3);
    Bound bound;
    // The report's parameter names get a leading ':' when they lack one, so "from" becomes ":from"
    // for binding.
    for (const auto &[name, value] : report.parameters.items())
        bound.append({name.startsWith(':') ? name : ':' + name, value});
    // The engine side runs only the report's SQL. Building the pages is counted on the program
    // side alone.
    const double engine = medianMs([&] { BenchCity::readAlone(module.orva(), {report.sql}, bound); }, 3);
    BenchCity::printRatio(QStringLiteral("agenda diária de %1 (%2 páginas)").arg(parameters.from.toString("MM/yyyy")).arg(pages),
                          program, engine);
}

// An appointment's owner CPF, typed with its dots and hyphen, and its
// animal's microchip with a blank in the middle.
std::pair<QString, QString> documentsOfAnAppointment(TdtmPrincipal &module, qint64 owners)
{
    // The first appointment whose owner id is at or past owners / 2 and whose animal has a
    // microchip.
    Statement q(module.orva(), "SELECT b.Num_CPF_CNPJ, c.Num_Microchip FROM atendimento a "
                               "JOIN proprietario b ON a.Id_Proprietario = b.Id_Proprietario "
                               "JOIN animal c ON a.Id_Animal = c.Id_Animal "
                               "WHERE a.Id_Proprietario >= :half AND c.Num_Microchip IS NOT NULL "
                               "ORDER BY a.Id_Proprietario LIMIT 1");
    q.bind(":half", owners / 2).exec();
    // With no such appointment, both texts come back empty, and the CPF and microchip searches run
    // with nothing typed.
    if (!q.next())
        return {};
    // Only the digits are kept. Eleven digits are punctuated, so "12345678901" becomes
    // "123.456.789-01"; any other length stays as bare digits.
    QString cpf = q.value(0).toString().remove(QRegularExpression("[^0-9]"));
    if (cpf.size() == 11)
        cpf = cpf.left(3) + '.' + cpf.mid(3, 3) + '.' + cpf.mid(6, 3) + '-' + cpf.mid(9);
    QString chip = q.value(1).toString().remove(' ');
    // The blanks are removed, one blank goes at the middle, and the last two characters are
    // dropped. For example, "1234567890" becomes "12345 67890" and then "12345 678".
    chip.insert(chip.size() / 2, ' ');
    return {cpf, chip.left(chip.size() - 2)};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchCity::City city = BenchCity::fromArguments(app.arguments(), 1000000);
    if (!city.module)
        return 1;
    TdtmPrincipal &module = *city.module;
    // Three appointments are wanted per owner. The call adds only what is missing.
    BenchCity::ensureAppointments(module, city.owners * 3);
    Messages::Recorder quiet;

    const qint64 appointments = Statement(module.orva(), "SELECT count(*) FROM atendimento").scalar().toLongLong();
    std::printf("Cidade de %lld proprietários e %lld atendimentos (%s)\n", static_cast<long long>(city.owners),
                static_cast<long long>(appointments), qPrintable(ConnectionSettings::engineName(city.settings.engine)));
    const QDate day = BenchCity::busyWeekday(module);
    // Unit 0 leaves out the unit condition in weekStatement. Unit 2 filters on that unit.
    for (int unit : {0, 2}) {
        benchRefresh(module, day, unit, AgendaFilter::Period::Day, "Dia");
        benchRefresh(module, day, unit, AgendaFilter::Period::Month, "Mês");
        benchRefresh(module, day, unit, AgendaFilter::Period::Year, "Ano");
        benchWeekCounts(module, day, unit);
    }
    // A fixed name start, so this search does not depend on which appointment was picked.
    benchSearch(module, "Nome Propriet.", "MARIA S");
    const auto [cpf, chip] = documentsOfAnAppointment(module, city.owners);
    benchSearch(module, "CPF/CNPJ", cpf);
    benchSearch(module, "Microchip", chip);
    // The month of the same busy weekday the refreshes used.
    benchDailyReport(module, day);
    return 0;
}
