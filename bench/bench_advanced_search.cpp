// Times the advanced search on a generated city: the search without criteria,
// each indexed criterion and a "contains" one (the count and the first page
// the window runs), and the unfiltered result re-sorted by the owner's name;
// each against the engine running the same statements by itself, printing
// the ratios.
//
//   bench_advanced_search [OWNERS] [--postgres HOST PORT USER DATABASE]
#include "BenchCity.h"

#include "export/TfrmPesquisaAvancado.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// A label for the printed line, and the step that fills the window's fields for one criterion.
struct Search {
    QString what;
    std::function<void(const TfrmPesquisaAvancado::Fields &)> fill;
};

// Every text field and every combo's text is emptied, and the birth-date check box is checked.
// Each search therefore starts from no criteria, whatever the previous one set.
void clear(const TfrmPesquisaAvancado::Fields &f)
{
    for (QLineEdit *edit : {f.animalCode, f.animalName, f.colour, f.pedigree, f.marks, f.microchip, f.street,
                            f.houseNumber, f.complement, f.ownerCode, f.ownerName, f.taxNumber, f.identityCard})
        edit->clear();
    for (QComboBox *list : {f.species, f.breed, f.group, f.coat, f.size, f.neighbourhood, f.district, f.area})
        list->setEditText(QString());
    f.ignoreBirthDates->setChecked(true);
}

void benchSearch(TdtmPrincipal &module, TfrmPesquisaAvancado &window, const Search &search)
{
    clear(window.fields());
    search.fill(window.fields());
    // The statements and bound values are read from the window only after the three timed runs.
    // The engine side therefore replays what the last run opened.
    const double program = BenchCity::medianMs([&] { window.search(); }, 3);
    const QStringList statements = window.rows()->openingStatements();
    const auto bound = window.rows()->query().bound;
    // Three runs, like the program side. readAlone binds only the placeholders that each statement
    // contains.
    const double engine = BenchCity::medianMs([&] { BenchCity::readAlone(module.orva(), statements, bound); }, 3);
    // The printed label ends with the total count of rows the search found.
    BenchCity::printRatio(search.what + QStringLiteral(" (%1)").arg(window.rows()->totalCount()), program, engine);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the windows be shown and searched without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchCity::City city = BenchCity::fromArguments(app.arguments(), 100000);
    if (!city.module)
        return 1;
    const qint64 owners = city.owners;
    const ConnectionSettings &settings = city.settings;
    const std::unique_ptr<TdtmPrincipal> &module = city.module;
    Messages::Recorder quiet;

    const qint64 animals = Statement(module->orva(), "SELECT count(*) FROM animal").scalar().toLongLong();
    // The animal is taken at the middle of the animal count, not of the id range: the first id at
    // or past count / 2 that has a compact microchip.
    Statement middle(module->orva(), "SELECT a.Id_Animal, a.Num_Microchip_Compacto, p.Nome FROM animal a "
                                     "JOIN proprietario p ON p.Id_Proprietario = a.Id_Proprietario "
                                     "WHERE a.Num_Microchip_Compacto IS NOT NULL AND a.Id_Animal >= :half "
                                     "ORDER BY a.Id_Animal LIMIT 1");
    // For example, 200000 animals bind :half to 100000.
    middle.bind(":half", animals / 2).exec();
    middle.next();
    const QString animal = middle.value(0).toString();
    // Nine characters are taken from the fourth onward, then a blank goes after the third of them.
    // For example, "123456789012345" gives "456789012", which becomes "456 789012".
    QString chip = middle.value(1).toString().mid(3, 9);
    chip.insert(3, ' ');  // typed with a blank, as clerks do
    // The first seven characters of that animal's owner's name are used for the start-of-name
    // criterion.
    const QString ownerStart = middle.value(2).toString().left(7);
    middle.finish();
    // The start-of-street criterion uses the first eight characters of address 1's street name.
    const QString street =
        Statement(module->orva(), "SELECT NOM_LOGR FROM endereco WHERE Id_Endereco = 1").scalar().toString().left(8);

    std::printf("Cidade de %lld proprietários e %lld animais (%s)\n", static_cast<long long>(owners),
                static_cast<long long>(animals), qPrintable(ConnectionSettings::engineName(settings.engine)));
    TfrmPesquisaAvancado window(*module);
    window.show();
    const QList<Search> searches{
        {"sem critério", [](const auto &) {}},
        {"código do animal", [&](const auto &f) { f.animalCode->setText(animal); }},
        {"nome do proprietário (início)", [&](const auto &f) { f.ownerName->setText(ownerStart); }},
        {"proprietário e espécie",
         [&](const auto &f) {
             f.ownerName->setText(ownerStart);
             // The species is typed into the combo's edit text, which clear() empties again before
             // the next search.
             f.species->setEditText("1 - CANINA");
         }},
        {"logradouro (início)", [&](const auto &f) { f.street->setText(street); }},
        {"nascidos em um mês",
         [](const auto &f) {
             // The box is unchecked so that the two dates take part in the search.
             f.ignoreBirthDates->setChecked(false);
             f.bornFrom->setDate(QDate(2020, 3, 1));
             f.bornTo->setDate(QDate(2020, 3, 31));
         }},
        {"microchip (contém)", [&](const auto &f) { f.microchip->setText(chip); }},
    };
    for (const Search &search : searches)
        benchSearch(*module, window, search);

    // One untimed search with no criteria runs first, so the timed sort re-orders the unfiltered
    // result.
    clear(window.fields());
    window.search();
    // A single run, whose median is that run. The printed label names column 4 "Proprietário".
    const double program = BenchCity::medianMs([&] { window.sortByTitle(4); }, 1);
    const double engine = BenchCity::medianMs(
        [&] {
            // Only the last opening statement is replayed on the engine side, without the count
            // that comes before it.
            BenchCity::readAlone(module->orva(), {window.rows()->openingStatements().last()},
                                 window.rows()->query().bound);
        },
        1);
    BenchCity::printRatio("sem critério, reordenada por Proprietário", program, engine);
    return 0;
}
