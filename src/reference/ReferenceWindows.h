#pragma once

#include <QString>
#include <QStringList>

class MaintenanceWindow;
class TdtmPrincipal;

// The catalogue windows of functions 009 to 018, each a maintenance window
// made from the description of its table.
namespace ReferenceWindows {

QStringList functionIds();
MaintenanceWindow *create(const QString &functionId, TdtmPrincipal &module);

}
