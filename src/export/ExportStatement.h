#pragma once

#include "export/DbfExport.h"

class Connection;

namespace ExportStatement {

// Runs the statement of an export without reading a row of it, so that a
// statement the engine refuses is reported before the user chooses a file.
// Throws DbError.
void tryOut(const Connection &connection, const ExportQuery &query);

}
