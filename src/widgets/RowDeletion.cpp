/*
 * Asks before deleting the current row, refusing with a message when no row is current or its key
 * is null.
 */
#include "widgets/RowDeletion.h"

#include "data/RecordSet.h"
#include "widgets/Messages.h"

bool RowDeletion::confirmed(const RecordSet &rows)
{
    if (rows.currentIndex() < 0 || rows.key().isNull()) {
        Messages::information(QStringLiteral("Registro não encontrado para exclusão."));
        return false;
    }
    return Messages::confirm(QStringLiteral("O registro será excluido definitivamente.\rDeseja continuar?"));
}
