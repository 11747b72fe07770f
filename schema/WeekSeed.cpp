#include "schema/SchemaParts.h"

#include "data/BulkInsert.h"
#include "scheduling/EpidemiologicalWeek.h"

// Every week that holds a day of the agenda's calendar, 2000 to 2100.
void SchemaParts::seedEpidemiologicalWeeks(Transaction &tx)
{
    BulkInsert weeks(tx, "semana_epidemiologica", {"nrideano", "nridesep", "dtinisep", "dtfimsep", "dsidesep"});
    for (const EpidemiologicalWeek &w : EpidemiologicalWeek::covering(QDate(2000, 1, 1), QDate(2100, 12, 31)))
        weeks.add({w.year(), w.number(), w.firstDay(), w.lastDay(), w.description()});
    weeks.finish();
}
