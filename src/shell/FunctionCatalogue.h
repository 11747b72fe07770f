#pragma once

#include <QList>
#include <QString>

// Every entry of the main menu, in menu order, with the tag the permission
// routine matches and the form row the window's permission hiding reads.
struct CatalogueEntry {
    enum class Kind { Function, Separator, Submenu, Builtin };

    Kind kind;
    QString menu;         // top-level menu caption
    QString submenu;      // the submenu that holds the entry, or empty
    QString caption;
    int tag;
    QString id;           // the function number; a suffix where a number repeats
    int permissionRow = -1;  // the perfil_form row the window reads, or -1

    static constexpr int alwaysAvailable = -1;
};

namespace FunctionCatalogue {

const QList<CatalogueEntry> &entries();
const CatalogueEntry *find(const QString &id);

// Built-in entries that the main window handles itself.
namespace Builtin {
inline const QString exit = QStringLiteral("sair");
inline const QString changeUser = QStringLiteral("005");
inline const QString cascade = QStringLiteral("janelas.cascata");
inline const QString tileHorizontally = QStringLiteral("janelas.horizontal");
inline const QString tileVertically = QStringLiteral("janelas.vertical");
inline const QString minimiseAll = QStringLiteral("janelas.minimizar");
inline const QString arrangeIcons = QStringLiteral("janelas.restaurar");
inline const QString closeActive = QStringLiteral("janelas.fechar");
inline const QString systemInformation = QStringLiteral("ajuda.sistema");
inline const QString manual = QStringLiteral("ajuda.manual");
}

}
