/*
 * Starts the program in order: locale and translations, settings from the command line, the
 * database, the function windows, login and the maximized main menu. A settings or database
 * failure exits with 1; a cancelled login or a requested end exits with 0.
 */
#include "app/FunctionWindows.h"
#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "data/TdtmPrincipal.h"
#include "shell/TfrmLogin_2.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/Messages.h"
#include "widgets/ProcessEnd.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalume "));
    // Locale and translations are set before any warning can be shown.
    RegionalFormats::apply();
    Translations::load(app);

    const SiteSettings settings = SiteSettings::fromArguments(QApplication::arguments());
    if (!settings.problem.isEmpty()) {
        Messages::warning(settings.problem);
        return 1;
    }
    SiteSettings::setCurrent(settings);
    TdtmPrincipal dtmPrincipal(settings.connection);
    if (!Startup::openDatabase(dtmPrincipal))
        return 1;
    // Made the shared instance only once the database is open and prepared.
    TdtmPrincipal::setInstance(&dtmPrincipal);
    FunctionWindows::registerAll(dtmPrincipal);

    TfrmMenuPrincipal menu(dtmPrincipal);
    {
        // Scoped so the login dialog is destroyed before the menu is shown.
        TfrmLogin_2 login(dtmPrincipal, &menu);
        if (login.exec() != QDialog::Accepted || ProcessEnd::requested())
            return 0;
    }
    menu.showMaximized();
    if (ProcessEnd::requested())
        return 0;
    return app.exec();
}
