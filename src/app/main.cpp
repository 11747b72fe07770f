#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "app/Startup.h"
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
    TdtmPrincipal dtmPrincipal(settings.connection);
    if (!Startup::openDatabase(dtmPrincipal))
        return 1;
    TdtmPrincipal::setInstance(&dtmPrincipal);

    TfrmMenuPrincipal menu;
    menu.showMaximized();
    return app.exec();
}
