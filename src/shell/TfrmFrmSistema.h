#pragma once

#include "widgets/MaintenanceWindow.h"

// Function 047: the registry of the forms and reports that profiles are given
// rights to. An ordinary window of its own, without permission hiding.
class TfrmFrmSistema : public MaintenanceWindow
{
    Q_OBJECT
public:
    explicit TfrmFrmSistema(TdtmPrincipal &module, QWidget *parent = nullptr);

    static MaintenanceDescription describe();
};
