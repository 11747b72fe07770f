/*
 * Declares the work-unit maintenance window, which is built entirely from describe().
 */
#pragma once

#include "widgets/MaintenanceWindow.h"

// Function 001: the work units.
class TfrmUnidade : public MaintenanceWindow
{
    Q_OBJECT
public:
    explicit TfrmUnidade(TdtmPrincipal &module, QWidget *parent = nullptr);

    static MaintenanceDescription describe();
};
