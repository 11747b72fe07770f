/*
 * Writes one row of atendimento_particular holding the animal, the procedure type and the date at
 * midnight, with insertion audit stamps for the current user at the server's clock. It commits
 * before returning the new key as a number.
 */
#include "scheduling/PrivateCare.h"

#include "data/AuditStamps.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

qint64 PrivateCare::add(TdtmPrincipal &module, const QVariant &animal, const QVariant &procedure, const QDate &date)
{
    const TableDef &table = tableDefinition("atendimento_particular");
    Transaction tx(module);
    RowValues row = AuditStamps::insertion(table, module.currentUser(), ServerClock::now(tx.connection()));
    row.set("Id_Animal", animal);
    row.set("Id_Tipo_Procedimento", procedure);
    row.set("dt_Atendimento", Dialect::wallClock(date, QTime(0, 0)));
    const QVariant key = RowWriter::insert(tx, table, row);
    tx.commit();
    return key.toLongLong();
}
