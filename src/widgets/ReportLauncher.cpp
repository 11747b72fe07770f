/*
 * Keeps a registry from report names to openers and runs the opener for a name, telling the user
 * when none is registered.
 */
#include "widgets/ReportLauncher.h"

#include "widgets/Messages.h"

#include <QHash>

namespace {

QHash<QString, ReportLauncher::Opener> &reports()
{
    static QHash<QString, ReportLauncher::Opener> registered;
    return registered;
}

} // namespace

void ReportLauncher::registerReport(const QString &name, Opener opener)
{
    // insert replaces any earlier opener registered under the same name.
    reports().insert(name, std::move(opener));
}

void ReportLauncher::open(const QString &name, Mode mode, QWidget *parent)
{
    const auto found = reports().constFind(name);
    if (found == reports().constEnd()) {
        Messages::information(QStringLiteral("Função ainda não disponível nesta versão."));
        return;
    }
    (*found)(mode, parent);
}
