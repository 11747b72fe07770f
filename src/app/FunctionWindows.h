#pragma once

class TdtmPrincipal;

// Tells the main window's launcher which function windows exist.
namespace FunctionWindows {
void registerAll(TdtmPrincipal &module);
}
