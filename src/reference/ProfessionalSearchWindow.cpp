/*
 * Sets up a ReferenceSearchWindow for professionals. It asks for both a field and a text, orders
 * results by name and then code, and makes the first result current. "&OK" needs a current row,
 * and it refuses to proceed while the professional window is inserting or changing a row.
 */
#include "reference/ProfessionalSearchWindow.h"

#include "widgets/ChildWindows.h"
#include "widgets/MaintenanceWindow.h"

namespace {

ReferenceSearchWindow::Options professionalOptions()
{
    ReferenceSearchWindow::Options o;
    o.caption = QStringLiteral("Pesquisa profissional.");
    o.buttonCaption = QStringLiteral("&Pesquisa");
    o.asksForFieldAndText = true;
    o.noFieldMessage = QStringLiteral("Falta selecionar o tipo de procura!");
    o.noTextMessage = QStringLiteral("Falta digitar o texto para realizar a procura!");
    o.focusesEmptyText = true;
    // This is the default order until a column title is clicked, and only if the grid is sortable.
    o.order = QStringLiteral("Nome, Id_Profissional");
    o.selectsFirstRow = true;
    // Together with selectsFirstRow, "&OK" after a search that found rows always has a row to
    // bring into the opener.
    o.needsRowToClose = true;
    // Another professional would take the place of the one being typed.
    o.openerEditingMessage = QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                            "profissional antes de prosseguir!");
    return o;
}

} // namespace

ProfessionalSearchWindow::ProfessionalSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent)
    : ReferenceSearchWindow(module, opener, professionalOptions(), parent)
{
    setObjectName(QStringLiteral("ProfessionalSearchWindow"));
}

ProfessionalSearchWindow *ProfessionalSearchWindow::open(TdtmPrincipal &module, MaintenanceWindow &opener)
{
    // The search is created for the opener and shown next to it. The pointer is returned so the
    // caller can reach the window.
    auto *search = new ProfessionalSearchWindow(module, opener);
    ChildWindows::showBeside(&opener, search);
    return search;
}
