#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "data/DatabaseSetup.h"
#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/Messages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvalume"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvalume "));

    RegionalFormats::apply();
    const SiteSettings settings = SiteSettings::load();
    if (!settings.problem.isEmpty()) {
        Messages::warning(settings.problem);
        return 1;
    }

    const ConnectionSettings &connection = settings.connection;
    TdtmPrincipal dtmPrincipal(connection);
    try {
        if (!DatabaseSetup::prepareFolder(connection) || !dtmPrincipal.open())
            throw DbError(dtmPrincipal.errorText());
        DatabaseSetup::upgrade(dtmPrincipal);
    } catch (const DbError &) {
        Messages::warning(QStringLiteral("Falha na conexão com o banco de dados!"));
        return 1;
    }
    TdtmPrincipal::setInstance(&dtmPrincipal);

    TfrmMenuPrincipal menu;
    menu.showMaximized();
    return app.exec();
}
