#pragma once

#include "reference/ReferenceSearchWindow.h"

// "Pesquisa profissional.": professionals by code or by the beginning of the
// name, in name order; "&OK" shows the chosen one in the professional window.
class ProfessionalSearchWindow : public ReferenceSearchWindow
{
    Q_OBJECT
public:
    ProfessionalSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent = nullptr);

    static ProfessionalSearchWindow *open(TdtmPrincipal &module, MaintenanceWindow &opener);
};
