// Times the availability map on a generated city with its map: the slots of a
// day, the monthly summary "Informação do mês" and the owner search
// "Pesquisa" by a part of the name; each search and each first screen against
// the engine running the same statements by itself, printing the ratios.
//
//   bench_availability_map [OWNERS] [--postgres HOST PORT USER DATABASE]
//
// A city without its map (generated before it had one) gets one first: as
// many slots as owners over twenty units and ten years.
#include "BenchCity.h"

#include "data/ServerClock.h"
#include "scheduling/MonthlySummary.h"
#include "scheduling/TfrmInformacaoMes.h"
#include "scheduling/TfrmMapaDisponibilidade.h"
#include "scheduling/TfrmPesquisa.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

using BenchCity::medianMs;

// Counts the rows already in Mapa_disponibilidade_agenda and generates slots only when there are
// fewer than `wanted`, so a city that already has its map is reused as it is. The callback prints
// the running total of written slots and flushes stdout, so the progress shows while generation
// runs.
void ensureSlots(TdtmPrincipal &module, qint64 wanted)
{
    // The comparison is greater-or-equal, so a map with 1,200,000 slots for 1,000,000 wanted is
    // left alone, and so is one with exactly 1,000,000.
    if (Statement(module.orva(), "SELECT count(*) FROM Mapa_disponibilidade_agenda").scalar().toLongLong() >= wanted)
        return;
    std::printf("Gerando vagas até %lld...\n", static_cast<long long>(wanted));
    GeneratedCity::addSlots(module, wanted, {}, [](const GeneratedCity::Totals &written, const auto &) {
        std::printf("  %lld\n", static_cast<long long>(written.mapSlots));
        std::fflush(stdout);
    });
}

// The day is chosen on the calendar before any timing, so every timed listDay lists that same day.
void benchDaySlots(TdtmPrincipal &module, const QDate &day)
{
    TfrmMapaDisponibilidade window(module);
    window.show();
    window.calendar()->setSelectedDate(day);
    const double search = medianMs([&] { window.listDay(); });
    // The model is read after the timed runs, so its total and its opening statements are the ones
    // the last listDay left. The engine then runs exactly those statements with the same bound
    // values.
    const PagedListModel &listed = *window.slotList();
    const double engine =
        medianMs([&] { BenchCity::readAlone(module.orva(), listed.openingStatements(), listed.query().bound); });
    const QString what = QStringLiteral("vagas de um dia (%1)").arg(listed.totalCount());
    BenchCity::printRatio(what, search, engine);
    const double screen = medianMs([&] {
        window.listDay();
        // Grabbing the viewport makes the grid paint its visible rows, so this timing includes the
        // first screen.
        window.grid()->viewport()->grab();
    });
    BenchCity::printRatio(what + " até a 1ª tela", screen, engine);
}

void benchMonthlySummary(TdtmPrincipal &module)
{
    // The date comes from the server clock, so the summary is built for the server's day and not
    // the local one.
    const QDate today = ServerClock::now(module.orva()).date();
    int rows = 0;
    // `rows` is overwritten on every run, and the label shows the count from the last run.
    const double search = medianMs([&] { rows = int(MonthlySummary::rows(module, today).size()); });
    const double engine = medianMs(
        [&] { BenchCity::readAlone(module.orva(), {MonthlySummary::statement()}, MonthlySummary::bounds(today)); });
    const QString what = QStringLiteral("\"Informação do mês\" (%1 linhas)").arg(rows);
    BenchCity::printRatio(what, search, engine);
    // A new window is built on each run, so this timing includes construction, show and the first
    // paint of the text area.
    const double screen = medianMs([&] {
        TfrmInformacaoMes summary(module);
        summary.show();
        summary.textArea()->viewport()->grab();
    });
    BenchCity::printRatio(what + " até a 1ª tela", screen, engine);
}

void benchOwnerSearch(TdtmPrincipal &module, const QString &typed)
{
    TfrmPesquisa search(module);
    search.show();
    // The "Nome" option is chosen before the text is typed, so each search looks for a part of the
    // name.
    search.optionList()->setCurrentIndex(search.optionList()->findText("Nome"));
    search.textEdit()->setText(typed);
    const double program = medianMs([&] { search.search(); });
    const PagedListModel &owners = *search.owners();
    const double engine =
        medianMs([&] { BenchCity::readAlone(module.orva(), owners.openingStatements(), owners.query().bound); });
    const QString what = QStringLiteral("\"Pesquisa\" por nome \"%1\" (%2)").arg(typed).arg(owners.totalCount());
    BenchCity::printRatio(what, program, engine);
    const double screen = medianMs([&] {
        search.search();
        search.grid()->viewport()->grab();
    });
    BenchCity::printRatio(what + " até a 1ª tela", screen, engine);
}

} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, so the windows can show and be grabbed
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchCity::City city = BenchCity::fromArguments(app.arguments(), 1000000);
    if (!city.module)
        return 1;
    TdtmPrincipal &module = *city.module;
    // The slots wanted equal the owner count, so the map grows to one slot per owner.
    ensureSlots(module, city.owners);
    // It is declared after generation and held until main returns, so the messages raised by every
    // timed window are recorded.
    Messages::Recorder quiet;

    // Counted again after ensureSlots, so the header reports any slots just generated.
    const qint64 mapRows =
        Statement(module.orva(), "SELECT count(*) FROM Mapa_disponibilidade_agenda").scalar().toLongLong();
    std::printf("Cidade de %lld proprietários e %lld vagas no mapa (%s)\n", static_cast<long long>(city.owners),
                static_cast<long long>(mapRows), qPrintable(ConnectionSettings::engineName(city.settings.engine)));
    benchDaySlots(module, BenchCity::busyWeekday(module));
    benchMonthlySummary(module);
    benchOwnerSearch(module, "MARIA S");
    benchOwnerSearch(module, "SOUZA");
    // Picks the first owner whose Id is at least half the owner count. With 1,000,000 owners, that
    // is the first Id from 500,000 on, and its full name is then searched.
    Statement middle(module.orva(), "SELECT Nome FROM proprietario WHERE Id_Proprietario >= :half ORDER BY "
                                    "Id_Proprietario LIMIT 1");
    benchOwnerSearch(module, middle.bind(":half", city.owners / 2).scalar().toString());
    return 0;
}
