#pragma once

#include "data/ConnectionSettings.h"

class TdtmPrincipal;

// Getting a database ready before the first window opens.
namespace DatabaseSetup {

// The embedded engine keeps its files in a folder; true when the main file is
// not there yet, so this start creates the database.
bool embeddedIsNew(const ConnectionSettings &settings);
// Makes the embedded folder; false when it cannot be made.
bool prepareFolder(const ConnectionSettings &settings);
// Creates or upgrades the schema to the latest version; returns that version.
// Throws DbError.
int upgrade(TdtmPrincipal &module);

}
