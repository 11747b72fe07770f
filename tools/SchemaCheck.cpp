/*
 * Compares each of the three databases' inspected schema with the expected snapshot at `version`,
 * both rendered as text lines by describeSnapshot. A line only in the expected snapshot is printed
 * as missing, and a line only in the actual one as extra; each adds one difference. The verdict
 * follows, true when none were found.
 */
#include "SchemaCheck.h"

#include "data/SchemaDefinition.h"
#include "data/SchemaSnapshot.h"
#include "data/TdtmPrincipal.h"

bool SchemaCheck::compare(TdtmPrincipal &module, int version, QTextStream &out)
{
    int differences = 0;
    for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo}) {
        QSqlDatabase db = module.connection(which).database();
        const QStringList actual = describeSnapshot(module.dialect().inspect(db));
        const QStringList expected = describeSnapshot(expectedSnapshot(schemaDefinition(), which, version));
        // Lines are matched as whole strings regardless of their order.
        for (const QString &line : expected) {
            if (!actual.contains(line)) {
                out << "falta:  " << line << "\n";
                ++differences;
            }
        }
        for (const QString &line : actual) {
            if (!expected.contains(line)) {
                out << "sobra:  " << line << "\n";
                ++differences;
            }
        }
    }
    out << (differences ? "O banco difere da definição.\n" : "O banco confere com a definição.\n");
    return differences == 0;
}
