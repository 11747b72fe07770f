#pragma once

class RecordSet;

// Before a window deletes the current row of its list, one row at a time.
namespace RowDeletion {
// "Registro não encontrado para exclusão." when there is no saved current row;
// otherwise the question before a deletion. True when the user said Yes.
bool confirmed(const RecordSet &rows);
}
