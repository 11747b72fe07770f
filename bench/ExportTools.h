/*
 * Measures an export against outside tools and reads the process's peak memory. `withLiterals`
 * turns an export query with bound values into one line of SQL with the values written in, because
 * the tools cannot bind. `toolsFor` picks, from the connection settings, two runners: one for
 * ogr2ogr and one for the engine's CSV export (psql `\copy` on Postgres, the sqlite3 shell on the
 * embedded file). `printAgainstTools` times both runners with `BenchCity::medianMs` and compares
 * them with a program time the caller has already measured. The temporary folder it writes into
 * must outlive the call.
 */
#pragma once

// What the export benchmarks share: the process's peak memory, and the tools
// an export is measured against (ogr2ogr, and the engine's own CSV export).

#include "BenchCity.h"
#include "data/ConnectionSettings.h"
#include "data/Dialect.h"
#include "export/DbfExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace ExportTools {

// The process's peak resident memory so far, in megabytes.
inline double peakMegabytes()
{
    // The value comes from the Linux proc file. When that file cannot be read, the result is 0, so
    // a zero reading means unknown rather than no memory.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // VmHWM is the resident high-water mark in kB. For example, "VmHWM:   204800 kB" gives
        // 204800 / 1024 = 200 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    // A status file without a VmHWM line also gives 0.
    return 0;
}

// The statement with its values written in as literals, for the tools that
// cannot bind them; on one line, as psql's \copy needs it.
inline QString withLiterals(const Dialect &dialect, const ExportQuery &query)
{
    QList<std::pair<QString, QVariant>> values = query.values;
    // Longest placeholder first, so that ":a" is never replaced inside ":ab". That replacement
    // would leave a stray "b" after the literal.
    std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    QString sql = query.sql;
    for (const auto &[placeholder, value] : values) {
        // The literal is built from the dialect's stored form of the value, not from the raw
        // QVariant.
        const QVariant stored = dialect.toStored(nullptr, value);
        QString literal = QStringLiteral("NULL");
        if (!stored.isNull()) {
            // Any stored type other than QString is written bare. Strings are quoted with their
            // quotes doubled, so O'BRIEN becomes 'O''BRIEN'.
            const bool number = stored.metaType().id() != QMetaType::QString;
            literal = number ? stored.toString() : "'" + stored.toString().replace("'", "''") + "'";
        }
        // QString::replace changes every occurrence, so a placeholder used twice gets its literal
        // in both places.
        sql.replace(placeholder, literal);
    }
    return sql.simplified();
}

// Runs a tool, its output into `output` when given; false after printing why
// it failed.
inline bool runTool(const QString &program, const QStringList &arguments, const QString &output = {},
             const QStringList &environment = {})
{
    QProcess tool;
    // Only the sqlite3 runner passes an output file. ogr2ogr and psql are given their destination
    // in their arguments.
    if (!output.isEmpty())
        tool.setStandardOutputFile(output);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each setting is split at its first '=', and the rest is kept whole. So "PGOPTIONS=-c
    // search_path=orva" gives the name PGOPTIONS and the value "-c search_path=orva".
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    // The wait has no time limit. A crash or a non-zero exit code also counts as failure, and only
    // the first 400 bytes of the tool's error output are printed.
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::printf("  %s falhou: %s\n", qPrintable(program), tool.readAllStandardError().left(400).constData());
        return false;
    }
    return true;
}

// Each runner takes the SQL and a destination path. It returns false once runTool has printed the
// failure.
struct Tools {
    std::function<bool(const QString &sql, const QString &dbf)> ogr2ogr;
    std::function<bool(const QString &sql, const QString &csv)> csv;
};

inline Tools toolsFor(const ConnectionSettings &settings)
{
    if (settings.engine == Engine::Postgres) {
        // Both Postgres tools get the password from the environment. They also get search_path set
        // to orva, so unqualified table names resolve just as `active_schema=orva` makes them
        // resolve for ogr2ogr's source.
        const QString password = qEnvironmentVariable("ORVALUME_DB_PASSWORD");
        const QStringList environment = {"PGOPTIONS=-c search_path=orva", "PGPASSWORD=" + password};
        const QString source = QString("PG:host=%1 port=%2 user=%3 dbname=%4 active_schema=orva")
                                   .arg(settings.host)
                                   .arg(settings.port)
                                   .arg(settings.user, settings.database);
        const QStringList server = {"-h", settings.host, "-p", QString::number(settings.port), "-U", settings.user,
                                    "-d", settings.database};
        return {[=](const QString &sql, const QString &dbf) {
                    return runTool("ogr2ogr", {"-f", "ESRI Shapefile", dbf, source, "-sql", sql}, {}, environment);
                },
                [=](const QString &sql, const QString &csv) {
                    // The statement is pasted inside the parentheses of a single `\copy` command,
                    // which writes a CSV with a header row to the given path.
                    return runTool("psql", server + QStringList{"-q", "-c", "\\copy (" + sql + ") to '" + csv + "' csv header"},
                                   {}, environment);
                }};
    }
    // The embedded engine keeps its database in orva.db inside the settings folder.
    const QString database = QDir(settings.folder).filePath("orva.db");
    return {[=](const QString &sql, const QString &dbf) {
                return runTool("ogr2ogr", {"-f", "ESRI Shapefile", dbf, database, "-sql", sql});
            },
            [=](const QString &sql, const QString &csv) {
                // The sqlite3 shell opens the file read-only and prints CSV with a header to its
                // standard output. runTool sends that output into the csv file.
                return runTool("sqlite3", {"-readonly", "-csv", "-header", database, sql}, csv);
            }};
}

inline void printLine(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// For example, 1234.5 ms gives "1.23 s".
inline QString seconds(double ms)
{
    return QString::number(ms / 1000, 'f', 2) + " s";
}

// ogr2ogr writing the statement's rows to a .dbf and the engine's own CSV of
// them, each timed and printed with the program's time against it.
inline void printAgainstTools(const ConnectionSettings &settings, const QString &sql, const QTemporaryDir &dir, double program,
                              int runs)
{
    const Tools tools = toolsFor(settings);
    const QString dbf = dir.filePath("ogr.dbf");
    // The flag starts true and is ANDed after every run. A single failing run among `runs`
    // therefore marks the whole measurement as failed, and the ratio shows a dash.
    bool ogrDone = true;
    const double ogr = BenchCity::medianMs(
        [&] {
            // Every run starts without the previous run's .dbf.
            QFile::remove(dbf);
            ogrDone = tools.ogr2ogr(sql, dbf) && ogrDone;
        },
        runs);
    bool csvDone = true;
    const double csv = BenchCity::medianMs([&] { csvDone = tools.csv(sql, dir.filePath("motor.csv")) && csvDone; }, runs);
    // The ratio is the program's time over the tool's time. For example, a program time of 3000 ms
    // against 1500 ms gives "2.00".
    const auto ratio = [&](double other, bool done) {
        return done && other > 0 ? QString::number(program / other, 'f', 2) : QStringLiteral("—");
    };
    printLine(QString("  ogr2ogr %1 (razão %2); CSV do motor %3 (razão %4)")
                  .arg(seconds(ogr), ratio(ogr, ogrDone), seconds(csv), ratio(csv, csvDone)));
}

} // namespace ExportTools
