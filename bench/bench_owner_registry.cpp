// Times the owner searches and the registration window's "Atualizar" on a
// generated city, each against the engine running the same statements by
// itself, and prints the ratios (these machines are shared: absolute times
// vary, ratios much less).
//
//   bench_owner_registry [OWNERS] [--postgres HOST PORT USER DATABASE]
//
// The embedded city is kept in /tmp/orva-bench-OWNERS and reused by later runs;
// on a server the database is created and filled when it holds no owners.
#include "BenchCity.h"
#include "data/Dialect.h"
#include "registry/TfrmConsultaProprietario.h"
#include "registry/TfrmPropAnimal.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

using BenchCity::medianMs;

void benchConsult(TdtmPrincipal &module, const char *what, const QString &kind, const QString &text)
{
    TfrmConsultaProprietario consult(module);
    consult.fieldList()->setCurrentText(kind);
    consult.textField()->setText(text);
    const double program = medianMs([&] { consult.locate(); });
    const QStringList statements = consult.rows()->openingStatements();
    const auto bound = consult.rows()->query().bound;
    const double engine = medianMs([&] { BenchCity::readAlone(module.orva(), statements, bound); });
    BenchCity::printRatio(what, program, engine);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchCity::City city = BenchCity::fromArguments(app.arguments(), 1000000);
    if (!city.module)
        return 1;
    const qint64 owners = city.owners;
    const ConnectionSettings &settings = city.settings;
    TdtmPrincipal &module = *city.module;

    // A number and a microchip from the middle of the city.
    Statement middle(module.orva(), "SELECT p.Num_CPF_CNPJ, a.Num_Microchip_Compacto FROM proprietario p "
                                    "JOIN animal a ON a.Id_Proprietario = p.Id_Proprietario "
                                    "WHERE a.Num_Microchip_Compacto IS NOT NULL AND p.Id_Proprietario >= :half "
                                    "ORDER BY p.Id_Proprietario LIMIT 1");
    middle.bind(":half", owners / 2).exec();
    middle.next();
    const QString taxNumber = middle.value(0).toString();
    QString chip = middle.value(1).toString().mid(3, 9);
    chip.insert(3, ' ');  // typed with a blank, as clerks do
    middle.finish();

    std::printf("Cidade de %lld proprietários (%s)\n", static_cast<long long>(owners),
                qPrintable(ConnectionSettings::engineName(settings.engine)));
    benchConsult(module, "consulta por CPF", "CPF / CNPJ", taxNumber);
    benchConsult(module, "consulta por nome (prefixo)", "Nome prop.", "MARIA S");
    benchConsult(module, "consulta por microchip", "Microchip", chip);

    TfrmPropAnimal window(module);
    window.show();
    const double program = medianMs([&] { window.refreshOwners(); });
    const QStringList statements = {
        "SELECT count(*) FROM proprietario WHERE Status_Registro = 'ATIVO'",
        "SELECT * FROM proprietario WHERE Status_Registro = 'ATIVO' ORDER BY Id_Proprietario LIMIT 1",
    };
    const double engine = medianMs([&] { BenchCity::readAlone(module.orva(), statements); });
    BenchCity::printRatio("\"Atualizar\" até o primeiro", program, engine);
    return 0;
}
