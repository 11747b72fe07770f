#pragma once

#include "widgets/MaintenanceWindow.h"

// Function 019: the prescription texts written for an animal's weight, one
// weight value each, in the standard maintenance window.
class TfrmReceituario_Texto_Peso : public MaintenanceWindow
{
    Q_OBJECT
public:
    explicit TfrmReceituario_Texto_Peso(TdtmPrincipal &module, QWidget *parent = nullptr);

    static MaintenanceDescription description();
};
