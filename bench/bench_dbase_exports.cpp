// Times the dBase exports on a generated city: "044 - Exportação de dados."
// with every column, "Exporta Agendamento" of the last year and the
// unfiltered "046 - Pesquisa Avançada."; each with its rows per second and
// the process's peak memory, against ogr2ogr writing the same statement's rows
// to a .dbf and the engine's own CSV export (sqlite3 -csv, psql \copy),
// printing the ratios. Each export runs in a process of its own, so each peak
// is its own; run a city of a tenth of the owners to see the memory stay flat.
// A city without appointments (generated before they were) gets them first.
//
//   bench_dbase_exports [OWNERS] [--postgres HOST PORT USER DATABASE] [--runs N]
#include "BenchCity.h"
#include "ExportTools.h"

#include "data/ServerClock.h"
#include "export/AdvancedSearchQuery.h"
#include "export/DbfExport.h"
#include "export/TfrmExportaTabelaAgendamento.h"
#include "export/TfrmExportarDados.h"
#include "export/TfrmPesquisaAvancado.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace ExportTools;

const QStringList exportNames = {"dados", "agendamento", "pesquisa"};

// The program's path of one export, and the statement it writes.
struct Export {
    QString what;
    std::unique_ptr<QWidget> window;
    std::function<void()> run;
    ExportQuery query;
};

Export exportData(TdtmPrincipal &module, const QString &path)
{
    auto window = std::make_unique<TfrmExportarDados>(module);
    window->show();
    window->selectAll()->setChecked(true);
    window->setFileChooser([path] { return path; });
    TfrmExportarDados *w = window.get();
    return {QStringLiteral("044 com todas as colunas"), std::move(window), [w] { w->exportData(); }, w->query()};
}

Export exportAppointments(TdtmPrincipal &module, const QString &path)
{
    auto window = std::make_unique<TfrmExportaTabelaAgendamento>(module);
    window->show();
    const QDate today = ServerClock::now(module.orva()).date();
    window->fromDate()->setDate(today.addYears(-1));
    window->toDate()->setDate(today.addDays(-1));
    window->unitList()->setCurrentIndex(-1);
    window->setFileChooser([path] { return path; });
    TfrmExportaTabelaAgendamento *w = window.get();
    return {QStringLiteral("060 de um ano"), std::move(window), [w] { w->exportButton()->click(); }, w->query()};
}

Export exportSearch(TdtmPrincipal &module, const QString &path)
{
    auto window = std::make_unique<TfrmPesquisaAvancado>(module);
    window->show();
    window->search();
    window->setFileChooser([path] { return path; });
    TfrmPesquisaAvancado *w = window.get();
    const PagedListModel &rows = *w->rows();
    ExportQuery query = AdvancedSearchQuery::exportQuery(rows.query(), rows.columns().at(rows.sortedColumn()).sortBy);
    return {QStringLiteral("046 sem critério"), std::move(window), [w] { w->exportResult(); }, query};
}


// One export in this process: the program's path, then the tools on the same
// statement.
int benchExport(const BenchCity::City &city, const QString &name, int runs)
{
    TdtmPrincipal &module = *city.module;
    Messages::Recorder messages;
    QTemporaryDir dir;
    const QString path = dir.filePath("programa.dbf");
    Export e = name == "dados"         ? exportData(module, path)
               : name == "agendamento" ? exportAppointments(module, path)
                                       : exportSearch(module, path);
    // The engine counts with the program's own statement, as the export does.
    const QString countSql = DbfExport::countStatement(e.query);
    Statement counted(module.orva(), countSql);
    for (const auto &[placeholder, value] : e.query.values)
        counted.bind(placeholder, value);
    const qint64 rows = counted.scalar().toLongLong();
    const double before = peakMegabytes();
    const double program = BenchCity::medianMs(e.run, runs);
    const double peak = peakMegabytes();
    if (!QFile::exists(path) || messages.lastText().startsWith("Erro") || messages.lastText().startsWith("Um erro"))
        printLine("  a exportação falhou: " + messages.lastText());
    printLine(QString("%1 (%2 linhas): programa %3, %4 linhas/s, pico %5 MB (antes da exportação %6 MB)")
                  .arg(e.what)
                  .arg(rows)
                  .arg(seconds(program))
                  .arg(program > 0 ? qint64(rows * 1000 / program) : 0)
                  .arg(peak, 0, 'f', 0)
                  .arg(before, 0, 'f', 0));

    const double count = BenchCity::medianMs([&] { BenchCity::readAlone(module.orva(), {countSql}, e.query.values); }, runs);
    const double read = BenchCity::medianMs([&] { BenchCity::readAlone(module.orva(), {e.query.sql}, e.query.values); }, runs);
    printLine(QString("  o motor sozinho: contagem %1, leitura de todas as linhas %2 (razão %3)")
                  .arg(seconds(count), seconds(read), QString::number(program / (count + read), 'f', 2)));

    printAgainstTools(city.settings, withLiterals(module.dialect(), e.query), dir, program, runs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const int exportAt = int(args.indexOf("--export"));
    const QString only = exportAt > 0 && args.size() > exportAt + 1 ? args[exportAt + 1] : QString();
    const int runsAt = int(args.indexOf("--runs"));
    const int runs = runsAt > 0 && args.size() > runsAt + 1 ? qMax(1, args[runsAt + 1].toInt()) : 3;

    if (only.isEmpty()) {
        // Opens (and, the first time, generates) the city once, then runs each
        // export in a child of its own.
        const BenchCity::City city = BenchCity::fromArguments(args, 1000000);
        if (!city.module)
            return 1;
        BenchCity::ensureAppointments(*city.module, city.owners * 3);
        const qint64 animals = Statement(city.module->orva(), "SELECT count(*) FROM animal").scalar().toLongLong();
        std::printf("Cidade de %lld proprietários e %lld animais (%s), mediana de %d execuções\n",
                    static_cast<long long>(city.owners), static_cast<long long>(animals),
                    qPrintable(ConnectionSettings::engineName(city.settings.engine)), runs);
        std::fflush(stdout);
        for (const QString &name : exportNames) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            child.start(app.applicationFilePath(), args.mid(1) + QStringList{"--export", name});
            child.waitForFinished(-1);
        }
        return 0;
    }
    if (!exportNames.contains(only)) {
        std::printf("Exportação desconhecida: %s\n", qPrintable(only));
        return 2;
    }
    const BenchCity::City city = BenchCity::fromArguments(args, 1000000);
    if (!city.module)
        return 1;
    return benchExport(city, only, runs);
}
