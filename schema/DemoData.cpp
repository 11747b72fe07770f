/*
 * Decides whether the demo is wanted and writes it: owners, animals and agenda are planned in
 * memory from the server's date. The street and sibling databases each get their part in a
 * transaction of their own, only when the table checked there is empty. The main database gets
 * everything else in one transaction.
 */
#include "schema/DemoData.h"

#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "schema/DemoModel.h"
#include "schema/DemoTown.h"

namespace {

bool isEmpty(Connection &connection, const QString &table)
{
    // Asked at every embedded start: one row answers, whatever the registry's size.
    return Statement(connection, "SELECT 1 FROM " + table + " LIMIT 1").scalar().isNull();
}

} // namespace

bool DemoData::wanted(TdtmPrincipal &module)
{
    return isEmpty(module.orva(), "proprietario") && isEmpty(module.orva(), "animal")
           && isEmpty(module.orva(), "raca");
}

void DemoData::load(TdtmPrincipal &module)
{
    // One clock reading serves every part, so all the dates agree on the same today.
    const QDateTime now = ServerClock::now(module.orva());
    Demo::Registry registry = Demo::planRegistry(now.date());
    const Demo::Agenda agenda = Demo::planAgenda(registry, now.date());

    if (isEmpty(module.padrao(), "Logradouro")) {
        Transaction tx(module, module.padrao());
        DemoTown::write(tx);
        tx.commit();
    }
    if (isEmpty(module.tezvo(), "sa001042")) {
        Transaction tx(module, module.tezvo());
        Demo::writeLeishmaniasisResults(tx, registry, now.date());
        tx.commit();
    }
    // The extraction comes last in the same transaction, since it reads the appointments written
    // just before it.
    Transaction tx(module);
    Demo::writeCatalogues(tx, now);
    Demo::writeRegistry(tx, registry, now);
    Demo::writeAgenda(tx, agenda, now);
    Demo::refreshExtraction(tx);
    tx.commit();
}
