// Times the table extractor ("Exportação de tabelas") on a generated city: the
// search of a period holding close to (at most) 120,000 rows against the
// engine alone, and its dBase export with rows per second and the process's
// peak memory at a tenth and at all the rows, each export in a process of its
// own, against ogr2ogr writing the same statement to a .dbf and the engine's
// own CSV export; then the animal statistics reports "Animais Cadastrados
// Consolidado" and "Animais Microchipado" of a month against the engine
// running the same statements alone. Prints the ratios.
//
// A city whose extraction table holds too few rows gets the appointments of
// its last half year copied in first, in one statement.
//
//   bench_extractor_statistics [OWNERS] [--postgres HOST PORT USER DATABASE] [--runs N]
#include "BenchCity.h"
#include "ExportTools.h"

#include "data/ServerClock.h"
#include "data/Transaction.h"
#include "export/ExtractionTable.h"
#include "export/TfrmExportaTabelas.h"
#include "reports/AnimalStatistics.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using namespace ExportTools;

using Bound = QList<std::pair<QString, QVariant>>;

// This is the span, counted in days and including the last day, that ensureExtraction fills back
// from the last day. firstDayHolding searches at most four times this span, which is 732 days
// back.
constexpr int filledDays = 183;

// ---- the extraction table of the city ----

Bound periodBound(const QDate &from, const QDate &to)
{
    // The bound is half-open: it runs from midnight of `from` to midnight of the day after `to`,
    // so the whole of `to` is included. A month therefore becomes first day 00:00 up to, but not
    // including, the next month's first day 00:00.
    return {{":dataInicia", Dialect::wallClock(from, QTime(0, 0))},
            {":dataFim", Dialect::wallClock(to.addDays(1), QTime(0, 0))}};
}

// This count decides whether the table needs filling, and it is also the probe each step of the
// binary search in firstDayHolding uses.
qint64 rowsOfPeriod(TdtmPrincipal &module, const QDate &from, const QDate &to)
{
    Statement q(module.orva(), "SELECT count(*) FROM Exportacao2 WHERE td_atend >= :dataInicia AND td_atend < :dataFim");
    for (const auto &[placeholder, value] : periodBound(from, to))
        q.bind(placeholder, value);
    return q.scalar().toLongLong();
}

// The engine's spelling of an appointment's year, month and name lists.
struct Spelling {
    QString year;
    QString month;
    QString list;  // %1 the listed column
};

// Postgres gets to_char, extract and string_agg. Every other engine gets substr over the stored
// text, which relies on a YYYY-MM-DD layout: characters 1–4 are the year and 6–7 the month, so
// "…-03-…" gives 3.
Spelling spellingFor(Engine engine)
{
    if (engine == Engine::Postgres)
        return {"to_char(t.Data_Hora_Atendimento, 'YYYY')", "CAST(extract(month FROM t.Data_Hora_Atendimento) AS integer)",
                "string_agg(%1, ', ')"};
    return {"substr(t.Data_Hora_Atendimento, 1, 4)", "CAST(substr(t.Data_Hora_Atendimento, 6, 2) AS integer)",
            "group_concat(%1, ', ')"};
}

// Wraps the month expression in a CASE that maps 1–12 to the names. There is no ELSE branch, so
// any other value gives NULL; for example, 3 maps to 'MARÇO'.
QString monthNames(const QString &month)
{
    // The list is built once, and fromUtf8 keeps the Ç in MARÇO intact.
    static const QStringList names = QString::fromUtf8(
        "JANEIRO|FEVEREIRO|MARÇO|ABRIL|MAIO|JUNHO|JULHO|AGOSTO|SETEMBRO|OUTUBRO|NOVEMBRO|DEZEMBRO").split('|');
    QString spelled = "CASE " + month;
    // The index is shifted by one because the month expression yields 1 for January.
    for (int i = 0; i < names.size(); ++i)
        spelled += QString(" WHEN %1 THEN '%2'").arg(i + 1).arg(names[i]);
    return spelled + " END";
}

// Copies the appointments of the period not yet in the extraction table, each
// with its owner, animal, both addresses and names spelled out.
QString fillStatement(Engine engine)
{
    const Spelling spelling = spellingFor(engine);
    // A correlated subquery joins all professionals of the appointment into one comma-separated
    // string, cut to 255 characters. The procedures below are built the same way.
    const QString professionals =
        "(SELECT substr(" + spelling.list.arg("pr.Nome") + ", 1, 255) FROM atendimento_profissional ap"
        " JOIN profissional pr ON pr.Id_Profissional = ap.Id_Profissional WHERE ap.Id_Atendimento = t.Id_Atendimento)";
    const QString procedures =
        "(SELECT substr(" + spelling.list.arg("tp.Nome") + ", 1, 255) FROM procedimento pc"
        " JOIN tipo_Procedimento tp ON tp.Id_Tipo_Procedimento = pc.Id_Tipo_Procedimento"
        " WHERE pc.Id_Atendimento = t.Id_Atendimento)";
    // Each target column is kept in one pair with its source expression, so a name can never drift
    // apart from the value written into it.
    const QList<std::pair<QString, QString>> columns = {
        {"id_prop", "p.Id_Proprietario"}, {"tp_pes", "p.Tipo_Pessoa"}, {"CPF_CNPJ", "p.Num_CPF_CNPJ"},
        {"RG", "p.Num_CI"}, {"prop", "p.Nome"}, {"P_dist", "pd.Nome"}, {"P_CDArea", "pe.COD_AREA_ABRN"},
        {"P_DSArea", "pa.des_area_abrn"}, {"P_DSBair", "pe.NOM_BAIR"}, {"P_CEP", "pe.NUM_CEP"},
        {"P_CDLogr", "pe.NUM_LOGR"}, {"P_TPLogr", "pe.TIP_LOGR"}, {"P_DSLogr", "pe.NOM_LOGR"},
        {"P_NU_Imov", "pe.NUM_IMOV_LOGR"}, {"P_Compl", "pe.DES_CMPL_ENDR"}, {"P_cooX", "pe.End_X"},
        {"P_cooY", "pe.End_Y"}, {"id_animal", "a.Id_Animal"}, {"animal", "a.Nome"},
        {"sexo", QString::fromUtf8("CASE WHEN a.Sexo = 'F' THEN 'FÊMEA' ELSE 'MACHO' END")},
        {"pelo", "pl.Descricao"}, {"porte", "po.Descricao"}, {"raca", "r.Nome"}, {"sinais", "a.Sinais"},
        {"cor", "a.Cor"}, {"esteril", "a.Esterilizado"}, {"especie", "e.Nome"}, {"microc", "a.Num_Microchip"},
        {"pedigree", "a.Num_Pedigree"}, {"A_dist", "ad.Nome"}, {"A_CDArea", "ae.COD_AREA_ABRN"},
        {"A_DSArea", "aa.des_area_abrn"}, {"A_DSBair", "ae.NOM_BAIR"}, {"A_CEP", "ae.NUM_CEP"},
        {"A_CDLogr", "ae.NUM_LOGR"}, {"A_TPLogr", "ae.TIP_LOGR"}, {"A_DSLogr", "ae.NOM_LOGR"},
        {"A_NU_Imov", "ae.NUM_IMOV_LOGR"}, {"A_Compl", "ae.DES_CMPL_ENDR"}, {"A_cooX", "ae.End_X"},
        {"A_cooY", "ae.End_Y"}, {"id_atend", "t.Id_Atendimento"}, {"st_atend", "st.Nome"},
        {"td_atend", "t.Data_Hora_Atendimento"}, {"AnoAtent", spelling.year}, {"MesAtent", monthNames(spelling.month)},
        {"aut_ciru", "t.Ind_Autoriza_Cirurgia"}, {"uni_marc", "um.Nome"}, {"uni_real", "ur.Nome"},
        {"CUS_inse", "t.Inserido_Por"}, {"NUS_inse", "ui.Nome"}, {"Dt_inse", "t.Inserido_Em"},
        {"CUS_mod", "t.Modificado_Por"}, {"NUS_mod", "uo.Nome"}, {"DT_mod", "t.Modificado_Em"},
        {"profi", professionals}, {"proce", procedures}, {"Dt_nasc", "a.Data_Nascimento"},
    };
    // The pairs are split into two lists in the same order, so the nth column listed receives the
    // nth expression.
    QStringList names, expressions;
    for (const auto &[name, expression] : columns) {
        names << name;
        expressions << expression;
    }
    // LEFT JOINs keep an appointment even when it has no owner, animal or address. The animal's
    // address is the endereco_animal row with the highest Id_Endereco, which gives one row per
    // appointment. NOT EXISTS skips appointments already copied, so running the fill again adds no
    // duplicates.
    return "INSERT INTO Exportacao2 (" + names.join(", ") + ") SELECT " + expressions.join(", ") +
           " FROM atendimento t"
           " LEFT JOIN proprietario p ON p.Id_Proprietario = t.Id_Proprietario"
           " LEFT JOIN endereco pe ON pe.Id_Endereco = p.Id_Endereco"
           " LEFT JOIN distrito pd ON pd.Id_Distrito = pe.Id_Distrito"
           " LEFT JOIN padrao.areaAbrang pa ON pa.cod_area_abrn = pe.COD_AREA_ABRN"
           " LEFT JOIN animal a ON a.Id_Animal = t.Id_Animal"
           " LEFT JOIN pelo pl ON pl.Id_pelo = a.Id_Pelo"
           " LEFT JOIN porte po ON po.Id_porte = a.Id_Porte"
           " LEFT JOIN raca r ON r.Id_Raca = a.Id_Raca"
           " LEFT JOIN especie e ON e.Id_Especie = a.Id_Especie"
           " LEFT JOIN endereco_animal ea ON ea.Id_Animal = a.Id_Animal AND ea.Id_Endereco ="
           "   (SELECT max(z.Id_Endereco) FROM endereco_animal z WHERE z.Id_Animal = a.Id_Animal)"
           " LEFT JOIN endereco ae ON ae.Id_Endereco = ea.Id_Endereco"
           " LEFT JOIN distrito ad ON ad.Id_Distrito = ae.Id_Distrito"
           " LEFT JOIN padrao.areaAbrang aa ON aa.cod_area_abrn = ae.COD_AREA_ABRN"
           " LEFT JOIN Atendimento_status st ON st.Id_Atendimento_Status = t.Id_Atendimento_Status"
           " LEFT JOIN unidade_trabalho um ON um.Id_Unidade_Trabalho = t.Id_Unidade_Trabalho"
           " LEFT JOIN unidade_trabalho ur ON ur.Id_Unidade_Trabalho = t.Id_Unidade_Agendada"
           " LEFT JOIN usuario ui ON ui.Id_Usuario = t.Inserido_Por"
           " LEFT JOIN usuario uo ON uo.Id_Usuario = t.Modificado_Por"
           " WHERE t.Data_Hora_Atendimento >= :dataInicia AND t.Data_Hora_Atendimento < :dataFim"
           " AND NOT EXISTS (SELECT 1 FROM Exportacao2 x WHERE x.id_atend = t.Id_Atendimento)";
}

// Fills the extraction table with the last half year's appointments when it
// holds fewer than the export's limit in that half year.
void ensureExtraction(TdtmPrincipal &module, Engine engine, const QDate &lastDay)
{
    // `1 - filledDays` makes the period span 183 days counting both ends: lastDay and the 182 days
    // before it.
    const QDate firstDay = lastDay.addDays(1 - filledDays);
    // Nothing is copied when the half year already holds at least the export limit.
    if (rowsOfPeriod(module, firstDay, lastDay) >= ExtractionTable::exportLimit)
        return;
    printLine(QString("Preenchendo a tabela de extração com os atendimentos de %1 a %2...")
                  .arg(firstDay.toString("dd/MM/yyyy"), lastDay.toString("dd/MM/yyyy")));
    QElapsedTimer clock;
    clock.start();
    // The copy runs on the transaction's connection and becomes visible only at commit, and the
    // recount below reads it after that.
    Transaction tx(module);
    Statement fill(tx.connection(), fillStatement(engine));
    for (const auto &[placeholder, value] : periodBound(firstDay, lastDay))
        fill.bind(placeholder, value);
    fill.exec();
    tx.commit();
    printLine(QString("  %1 linhas no semestre, em %2").arg(rowsOfPeriod(module, firstDay, lastDay)).arg(seconds(clock.elapsed())));
}

// The earliest first day whose period up to `lastDay` holds at most `wanted` rows.
QDate firstDayHolding(TdtmPrincipal &module, const QDate &lastDay, qint64 wanted)
{
    // This is a binary search on days back. Periods ending at lastDay nest, so going further back
    // never lowers the count, and halving finds the border. Each step costs one count query.
    qint64 near = 0, far = filledDays * 4;  // days back: `near` fits, `far` may not
    while (far - near > 1) {
        const qint64 middle = (near + far) / 2;
        // If the middle period holds at most `wanted` rows, the fitting side moves out to it;
        // otherwise the too-large side moves in.
        if (rowsOfPeriod(module, lastDay.addDays(-middle), lastDay) <= wanted)
            near = middle;
        else
            far = middle;
    }
    // The loop ends with far = near + 1. `far` itself is never probed, so even when everything
    // fits the furthest answer is 731 days back.
    return lastDay.addDays(-near);
}

// ---- the extractor, in a process of its own ----

void benchSearch(TdtmPrincipal &module, TfrmExportaTabelas &window, int runs)
{
    // The search is timed first, then the engine alone runs the opening statements and bound
    // values that the last search left in the model.
    const double program = BenchCity::medianMs([&] { window.search(); }, runs);
    const PagedListModel &rows = *window.rows();
    const double engine = BenchCity::medianMs(
        [&] { BenchCity::readAlone(module.orva(), rows.openingStatements(), rows.query().bound); }, runs);
    BenchCity::printRatio(QString("  pesquisa (%1 linhas)").arg(rows.totalCount()), program, engine);
}

// This runs only in a child started with --period. The period is set on the window, the first
// table and first status are chosen, and dates apply to the appointment. The file chooser returns
// the temporary path, so the export writes there without asking.
void benchExport(const BenchCity::City &city, const QDate &from, const QDate &to, int runs)
{
    TdtmPrincipal &module = *city.module;
    Messages::Recorder messages;
    QTemporaryDir dir;
    const QString path = dir.filePath("programa.dbf");
    TfrmExportaTabelas window(module);
    window.show();
    window.tableList()->setCurrentIndex(0);
    window.statusList()->setCurrentIndex(0);
    window.byAppointmentDate()->setChecked(true);
    window.fromDate()->setDate(from);
    window.toDate()->setDate(to);
    window.setFileChooser([path] { return path; });
    printLine(QString("Período de %1 a %2:").arg(from.toString("dd/MM/yyyy"), to.toString("dd/MM/yyyy")));
    benchSearch(module, window, runs);

    // The count and the query are taken from the last timed search, so the export writes exactly
    // those rows.
    const qint64 rows = window.rows()->totalCount();
    const ExportQuery query = ExtractionTable::exportQuery(window.rows()->query());
    // The child starts fresh, so the peak read after the runs belongs to this export. The value
    // read before shows what opening the city and searching had already taken.
    const double before = peakMegabytes();
    const double program = BenchCity::medianMs([&] { window.exportRows(); }, runs);
    const double peak = peakMegabytes();
    // A run counts as successful only if the file exists and the last message starts with
    // "Exportação concluída"; otherwise that message is printed.
    if (!QFile::exists(path) || !messages.lastText().startsWith(QStringLiteral("Exportação concluída")))
        printLine("  a exportação falhou: " + messages.lastText());
    // Rows per second are rows × 1000 / milliseconds, so 120,000 rows in 4,000 ms gives 30,000. A
    // zero time prints 0 instead of dividing by zero.
    printLine(QString("  exportação: programa %1, %2 linhas/s, pico %3 MB (antes da exportação %4 MB)")
                  .arg(seconds(program))
                  .arg(program > 0 ? qint64(rows * 1000 / program) : 0)
                  .arg(peak, 0, 'f', 0)
                  .arg(before, 0, 'f', 0));

    // The same export query, passed through withLiterals for this engine's dialect, goes to the
    // tools together with the program's time for the ratio.
    printAgainstTools(city.settings, withLiterals(module.dialect(), query), dir, program, runs);
}

// ---- the statistics reports ----

// The charts' statements of "Animais Cadastrados Consolidado", as the report reads them.
void benchReport(TdtmPrincipal &module, const QString &name, const ReportParameters &parameters,
                 const QStringList &engineStatements, const Bound &engineBound)
{
    // Both sides are timed over a fixed 3 runs whatever --runs says. The page count shown comes
    // from the last run.
    const ReportDefinition report = ReportCatalogue::build(name, parameters);
    int pages = 0;
    const double program = BenchCity::medianMs([&] { pages = ReportRunner::run(module, report).pageCount(); }, 3);
    const double engine =
        BenchCity::medianMs([&] { BenchCity::readAlone(module.orva(), engineStatements, engineBound); }, 3);
    BenchCity::printRatio(QString("%1 \"%2\" de %3 (%4 páginas)")
                              .arg(name, report.title, parameters.from.toString("MM/yyyy"))
                              .arg(pages),
                          program, engine);
}

void benchStatistics(TdtmPrincipal &module, const QDate &today)
{
    ReportParameters month;
    // This is the previous calendar month: day 1 of the current month, moved one month back. `to`
    // is the day before the next month begins, so when the current month is 5, the period runs
    // from day 1 of month 4 to its last day.
    month.from = QDate(today.year(), today.month(), 1).addMonths(-1);
    month.to = month.from.addMonths(1).addDays(-1);
    // The end is bound to midnight after the month's last day, giving the same half-open month the
    // report reads.
    const Bound charts = {{":pDataInicial", Dialect::wallClock(month.from, QTime(0, 0))},
                          {":pDataFinal", Dialect::wallClock(month.to.addDays(1), QTime(0, 0))}};
    benchReport(module, "038", month, AnimalStatistics::chartStatements(), charts);

    // For 039, the engine runs the report's own SQL. Any parameter name without a leading ':' gets
    // one, so "pDataInicial" binds as ":pDataInicial".
    const ReportDefinition microchipped = ReportCatalogue::build("039", month);
    Bound bound;
    for (const auto &[placeholder, value] : microchipped.parameters.items())
        bound.append({placeholder.startsWith(':') ? placeholder : ':' + placeholder, value});
    benchReport(module, "039", month, {microchipped.sql}, bound);
}

int valueAfter(const QStringList &args, const QString &option, int otherwise)
{
    // The position must be above 0 because index 0 is the program path. A missing option or a
    // missing value returns `otherwise`, and a non-numeric value turns into 0, which main raises
    // to 1 with qMax.
    const int at = int(args.indexOf(option));
    return at > 0 && args.size() > at + 1 ? args[at + 1].toInt() : otherwise;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = qMax(1, valueAfter(args, "--runs", 3));
    const int periodAt = int(args.indexOf("--period"));

    const BenchCity::City city = BenchCity::fromArguments(args, 1000000);
    if (!city.module)
        return 1;
    TdtmPrincipal &module = *city.module;
    // --period with two ISO dates after it means this is a child: it only benchmarks that period's
    // export and returns.
    if (periodAt > 0 && args.size() > periodAt + 2) {
        benchExport(city, QDate::fromString(args[periodAt + 1], Qt::ISODate),
                    QDate::fromString(args[periodAt + 2], Qt::ISODate), runs);
        return 0;
    }

    // Three appointments per owner are ensured before the fill, since the fill copies
    // appointments.
    BenchCity::ensureAppointments(module, city.owners * 3);
    const QDate today = ServerClock::now(module.orva()).date();
    // The period ends yesterday, so the day still in progress is left out.
    const QDate lastDay = today.addDays(-1);
    ensureExtraction(module, city.settings.engine, lastDay);
    const qint64 extracted = Statement(module.orva(), "SELECT count(*) FROM Exportacao2").scalar().toLongLong();
    printLine(QString("Cidade de %1 proprietários, %2 linhas na tabela de extração (%3), mediana de %4 execuções")
                  .arg(city.owners)
                  .arg(extracted)
                  .arg(ConnectionSettings::engineName(city.settings.engine))
                  .arg(runs));

    // A tenth and all the rows, each exported in a child of its own so that
    // each peak is its own.
    for (const qint64 wanted : {ExtractionTable::exportLimit / 10, ExtractionTable::exportLimit}) {
        // Each child gets the same arguments plus --period, forwards its output into this one and
        // is waited on with no timeout. It opens the city again for itself.
        const QDate from = firstDayHolding(module, lastDay, wanted);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(app.applicationFilePath(),
                    args.mid(1) + QStringList{"--period", from.toString(Qt::ISODate), lastDay.toString(Qt::ISODate)});
        child.waitForFinished(-1);
    }

    // The statistics run in the parent after both children have finished, with their messages
    // recorded rather than shown.
    Messages::Recorder quiet;
    benchStatistics(module, today);
    return 0;
}
