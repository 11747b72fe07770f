// Times the animal address window on a generated city: each search of its
// animal dialog (the count and the first page), the same search until its
// first screen is painted, and "&Exportação..." of every animal with an owner;
// each against the engine running the same statements by itself, printing the
// ratios.
//
//   bench_animal_address_export [OWNERS] [--postgres HOST PORT USER DATABASE]
#include "BenchCity.h"

#include "registry/TfrmEndereco_Animal.h"
#include "registry/TfrmPesquisaNovoEndAnimal.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The printed label, the entry of the dialog's search list to select, and the text typed.
struct Search {
    QString what;
    QString kind;
    QString text;
};

void benchSearch(TdtmPrincipal &module, TfrmPesquisaNovoEndAnimal &dialog, const Search &search)
{
    // When no entry has that text, findText gives -1. The list is then left without a current
    // item, which is how the last search runs without a selection.
    dialog.kindList()->setCurrentIndex(dialog.kindList()->findText(search.kind));
    dialog.textBox()->setText(search.text);
    const double program = BenchCity::medianMs([&] { dialog.search(); });
    const QStringList statements = dialog.rows()->openingStatements();
    const auto bound = dialog.rows()->query().bound;
    const double engine = BenchCity::medianMs([&] { BenchCity::readAlone(module.orva(), statements, bound); });
    BenchCity::printRatio(search.what + QStringLiteral(" (%1)").arg(dialog.rows()->totalCount()), program, engine);
    // The same search runs again, and its grid's viewport is grabbed, which paints the first
    // screen. The result is compared with the same engine time as the bare search.
    const double screen = BenchCity::medianMs([&] {
        dialog.search();
        dialog.grid()->viewport()->grab();
    });
    BenchCity::printRatio(search.what + " até a 1ª tela", screen, engine);
}

} // namespace

int main(int argc, char **argv)
{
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
    // The first animal at or past half the animal count that has a compact microchip. It supplies
    // the code, owner and microchip searches.
    Statement middle(module->orva(), "SELECT Id_Animal, Id_Proprietario, Num_Microchip_Compacto FROM animal "
                                     "WHERE Num_Microchip_Compacto IS NOT NULL AND Id_Animal >= :half "
                                     "ORDER BY Id_Animal LIMIT 1");
    middle.bind(":half", animals / 2).exec();
    middle.next();
    const QString animal = middle.value(0).toString(), owner = middle.value(1).toString();
    // The same partial microchip as in the advanced search: nine characters from the fourth, with
    // a blank after the third.
    QString chip = middle.value(2).toString().mid(3, 9);
    chip.insert(3, ' ');  // typed with a blank, as clerks do
    middle.finish();

    std::printf("Cidade de %lld proprietários e %lld animais (%s)\n", static_cast<long long>(owners),
                static_cast<long long>(animals), qPrintable(ConnectionSettings::engineName(settings.engine)));
    TfrmEndereco_Animal window(*module);
    window.show();
    // The dialog is created with the window as its parent.
    TfrmPesquisaNovoEndAnimal dialog(*module, &window);
    dialog.show();
    for (const Search &search : {Search{"pesquisa por código do animal", "Código animal", animal},
                                 Search{"pesquisa por código do proprietário", "Código proprietário", owner},
                                 Search{"pesquisa por nome do animal (contém)", "Nome animal", "BOLIN"},
                                 Search{"pesquisa por nome do proprietário (contém)", "Nome proprietário", "MARIA S"},
                                 Search{"pesquisa por microchip (contém)", "Microchip", chip},
                                 Search{"pesquisa sem seleção (todos)", "", ""}})
        benchSearch(*module, dialog, search);

    // The temporary folder and the exported file are removed when `dir` goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath("animais.dbf");
    // The chooser is replaced so that the export writes to this path without asking.
    window.setFileChooser([path] { return path; });
    const double program = BenchCity::medianMs([&] { window.exportAnimals(); }, 3);
    const QString statement = TfrmEndereco_Animal::exportStatement();
    // The export statement is wrapped as a subquery named "counted". The engine side reads both
    // the count and every row.
    const QString count = "select count(*) from (" + statement + ") counted";
    const double engine = BenchCity::medianMs([&] {
        BenchCity::readAlone(module->orva(), {count, statement});
    }, 3);
    // The row count is read once, untimed, for the label.
    const qint64 exported = Statement(module->orva(), count).scalar().toLongLong();
    BenchCity::printRatio(QStringLiteral("exportação dBase (%1 linhas)").arg(exported), program, engine);
    // Success is judged only by the recorder's last message. Any other text is printed as the
    // failure.
    if (quiet.lastText() != QStringLiteral("Exportação concluída."))
        std::printf("A exportação falhou: %s\n", qPrintable(quiet.lastText()));
    return 0;
}
