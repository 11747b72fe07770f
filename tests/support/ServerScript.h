#pragma once

#include <QProcess>
#include <QStringList>

// Runs scripts/pg-test-server.sh (start, restart, stop) for a test that needs
// a PostgreSQL server of its own; returns its exit code and, when asked, what
// it printed (the server's folder, after a start).
inline int runServerScript(const QString &sourceDir, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start("sh", QStringList{sourceDir + "/scripts/pg-test-server.sh"} + arguments);
    process.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitCode();
}
