// Times the owner searches and the registration window's "Atualizar" on a
// generated city, each against the engine running the same statements by
// itself, and prints the ratios (these machines are shared: absolute times
// vary, ratios much less).
//
//   bench_owner_registry [OWNERS] [--postgres HOST PORT USER DATABASE]
//
// The embedded city is kept in /tmp/orva-bench-OWNERS and reused by later runs;
// on a server the database is created and filled when it holds no owners.
#include "data/DatabaseSetup.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/TfrmConsultaProprietario.h"
#include "registry/TfrmPropAnimal.h"
#include "schema/DemoData.h"
#include "schema/GeneratedCity.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 5;

double medianMs(const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

// The statements alone: prepared, bound, executed and every value read.
void runAlone(const Connection &connection, const QStringList &statements,
              const QList<std::pair<QString, QVariant>> &bound)
{
    for (const QString &sql : statements) {
        Statement q(connection, sql);
        for (const auto &[placeholder, value] : bound) {
            if (sql.contains(placeholder))
                q.bind(placeholder, value);
        }
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                q.value(i);
        }
    }
}

void report(const char *what, double program, double engine)
{
    std::printf("%-34s programa %8.2f ms   motor %8.2f ms   razão %5.2f\n", what, program, engine,
                engine > 0 ? program / engine : 0.0);
}

bool prepareCity(TdtmPrincipal &module, qint64 owners)
{
    DatabaseSetup::upgrade(module);
    if (Statement(module.orva(), "SELECT count(*) FROM proprietario").scalar().toLongLong() >= owners)
        return true;
    if (DemoData::wanted(module))
        DemoData::load(module);
    GeneratedCity::Options options;
    options.owners = owners;
    std::printf("Gerando %lld proprietários...\n", static_cast<long long>(owners));
    GeneratedCity::generate(module, options, [](const GeneratedCity::Totals &written, const GeneratedCity::Options &) {
        std::printf("  %lld\n", static_cast<long long>(written.owners));
        std::fflush(stdout);
    });
    return true;
}

void benchConsult(TdtmPrincipal &module, const char *what, const QString &kind, const QString &text)
{
    TfrmConsultaProprietario consult(module);
    consult.fieldList()->setCurrentText(kind);
    consult.textField()->setText(text);
    const double program = medianMs([&] { consult.locate(); });
    const QStringList statements = consult.rows()->openingStatements();
    const auto bound = consult.rows()->query().bound;
    const double engine = medianMs([&] { runAlone(module.orva(), statements, bound); });
    report(what, program, engine);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 owners = args.size() > 1 && !args[1].startsWith("--") ? args[1].toLongLong() : 1000000;
    ConnectionSettings settings;
    const int server = int(args.indexOf("--postgres"));
    if (server > 0 && args.size() > server + 4) {
        settings.engine = Engine::Postgres;
        settings.host = args[server + 1];
        settings.port = args[server + 2].toInt();
        settings.user = args[server + 3];
        settings.database = args[server + 4];
    } else {
        settings.folder = QString("/tmp/orva-bench-%1").arg(owners);
        DatabaseSetup::prepareStorage(settings);
    }
    TdtmPrincipal module(settings);
    if (!module.open()) {
        std::printf("%s\n", qPrintable(module.errorText()));
        return 1;
    }
    TdtmPrincipal::setInstance(&module);
    module.currentUser() = CurrentUser{"1", "1000", "1", "ADMIN", "ADMIN", {}, "CENTRO", "ADMINISTRADOR"};
    prepareCity(module, owners);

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
    const double engine = medianMs([&] { runAlone(module.orva(), statements, {}); });
    report("\"Atualizar\" até o primeiro", program, engine);
    return 0;
}
