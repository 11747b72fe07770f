#pragma once

// What the benchmarks share: the database of a generated city, kept between
// runs, and the timing of the program's path against the engine running the
// same statements by itself.

#include "data/DatabaseSetup.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "schema/DemoData.h"
#include "schema/GeneratedCity.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace BenchCity {

// The engine of "[OWNERS] [--postgres HOST PORT USER DATABASE]": the embedded
// city lives in /tmp/orva-bench-OWNERS.
inline ConnectionSettings settingsFrom(const QStringList &args, qint64 owners)
{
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
    return settings;
}

// The city's database, generated when it holds fewer owners; null after
// printing why it could not be opened.
inline std::unique_ptr<TdtmPrincipal> open(const ConnectionSettings &settings, qint64 owners)
{
    auto module = std::make_unique<TdtmPrincipal>(settings);
    if (!module->open()) {
        std::printf("%s\n", qPrintable(module->errorText()));
        return nullptr;
    }
    TdtmPrincipal::setInstance(module.get());
    module->currentUser() = CurrentUser{"1", "1000", "1", "ADMIN", "ADMIN", {}, "CENTRO", "ADMINISTRADOR"};
    DatabaseSetup::upgrade(*module);
    if (Statement(module->orva(), "SELECT count(*) FROM proprietario").scalar().toLongLong() < owners) {
        if (DemoData::wanted(*module))
            DemoData::load(*module);
        GeneratedCity::Options options;
        options.owners = owners;
        std::printf("Gerando %lld proprietários...\n", static_cast<long long>(owners));
        GeneratedCity::generate(*module, options, [](const GeneratedCity::Totals &written, const auto &) {
            std::printf("  %lld\n", static_cast<long long>(written.owners));
            std::fflush(stdout);
        });
    }
    return module;
}

// Adds appointments to the city's animals while the appointment table holds
// fewer than `wanted` (a city generated before they were), telling only of
// what it adds: a city generated with its appointments gets none.
inline void ensureAppointments(TdtmPrincipal &module, qint64 wanted)
{
    if (Statement(module.orva(), "SELECT count(*) FROM atendimento").scalar().toLongLong() >= wanted)
        return;
    GeneratedCity::addAppointments(module, wanted, {}, [wanted](const GeneratedCity::Totals &written, const auto &) {
        if (written.appointments == 0)
            return;
        std::printf("Atendimentos gerados: %lld (até %lld no total)\n", static_cast<long long>(written.appointments),
                    static_cast<long long>(wanted));
        std::fflush(stdout);
    });
}

// The city a benchmark's command line names, "[OWNERS] [--postgres HOST PORT
// USER DATABASE]"; no module after printing why it could not be opened.
struct City {
    qint64 owners = 0;
    ConnectionSettings settings;
    std::unique_ptr<TdtmPrincipal> module;
};

inline City fromArguments(const QStringList &args, qint64 defaultOwners)
{
    City city;
    city.owners = args.size() > 1 && !args[1].startsWith("--") ? args[1].toLongLong() : defaultOwners;
    city.settings = settingsFrom(args, city.owners);
    city.module = open(city.settings, city.owners);
    return city;
}

// A weekday a month back: its appointments are mostly attended and its slots
// mostly booked.
inline QDate busyWeekday(TdtmPrincipal &module)
{
    QDate day = ServerClock::now(module.orva()).date().addDays(-30);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

// The median of a few runs, in milliseconds.
inline double medianMs(const std::function<void()> &work, int runs = 5)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

// The statements alone: prepared, bound, run and every value of every row read.
inline void readAlone(const Connection &connection, const QStringList &statements,
                      const QList<std::pair<QString, QVariant>> &bound = {})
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

inline void printRatio(const QString &what, double program, double engine)
{
    std::printf("%-44s programa %9.2f ms   motor %9.2f ms   razão %5.2f\n", qPrintable(what), program, engine,
                engine > 0 ? program / engine : 0.0);
    std::fflush(stdout);
}

}
