/*
 * Installs Qt's Brazilian Portuguese texts when the file is found; otherwise Qt's default texts
 * stay.
 */
#include "app/Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void Translations::load(QApplication &app)
{
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
}
