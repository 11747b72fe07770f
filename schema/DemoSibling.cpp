/*
 * Writes demo leishmaniasis bulletins and their samples: four collection bulletins, one per
 * district, and one sample row per dog that samples() lists. Registry dogs come first, at most ten
 * of them. Five more dogs follow, belonging to owners who never came to the service; a fixed-seed
 * dice places them on town streets, so every run draws the same five. Each sample takes its result
 * by position from a fixed list and joins the bulletin of district i modulo four, plus one.
 */
#include "schema/DemoModel.h"

#include "data/BulkInsert.h"
#include "schema/DemoDice.h"
#include "schema/DemoNames.h"
#include "schema/DemoTown.h"

namespace {

struct Sample {
    QString owner;
    QString streetType;
    QString street;
    int number;
    QString complement;
    QString dog;
    QString sex;
};

// Dogs of the registry, and dogs of people who never came to the service.
QList<Sample> samples(const Demo::Registry &r)
{
    QList<Sample> list;
    for (const Demo::Animal &a : r.animals) {
        // Only species 1 is taken, and once ten samples are listed every later animal is skipped.
        if (a.species != 1 || list.size() == 10)
            continue;
        // The animal's last address is taken as its home.
        const Demo::Address &home = a.addresses.last();
        list.append({r.owner(a.owner).name, home.streetRow().type, home.streetRow().name, home.number,
                     home.complement, a.name, a.sex});
    }
    DemoDice dice(5150);
    const QStringList dogs = QString::fromUtf8("BOLINHA|NEGUINHO|BILU|PITOCO|MARRENTO").split('|');
    for (const QString &dog : dogs) {
        const DemoTown::Street &s = dice.pick(DemoTown::town().streets);
        // The first name gets its own variable so it is drawn before the surname, because the
        // operands of + may be evaluated in either order.
        const QString first = dice.pick(DemoNames::menFirstNames());
        const QString owner = first + ' ' + dice.pick(DemoNames::surnames());
        list.append({owner, s.type, s.name, dice.pick(s.properties), QString(), dog, dice.chance(50) ? "M" : "F"});
    }
    return list;
}

} // namespace

// Results: PO positive, RE reagent, NR not reagent, IN inconclusive, MO dead
// animal; "OK" confirms a result. One positive awaits confirmation and one
// sample awaits its result.
void Demo::writeLeishmaniasisResults(Transaction &tx, const Registry &registry, const QDate &today)
{
    BulkInsert bulletins(tx, "sa001041", {"numinca", "numdistrito", "numboletim", "dtcoleta", "catboletim",
                                          "numproto", "codlab"});
    QList<QDate> collected;
    for (int district = 1; district <= 4; ++district) {
        // Collections step twenty days apart: district 1 is collected 110 days before today and
        // district 4 fifty days before.
        collected << today.addDays(-130 + 20 * district);
        bulletins.add({1, district, 100 + district, QDateTime(collected.last(), QTime(8, 30)),
                       district % 2 ? "CE" : "DE", 5000 + district, "LACEN01"});
    }

    BulkInsert rows(tx, "sa001042", {"numinca", "numdistrito", "numboletim", "codAmostra", "nompropri",
                                     "tipolograd", "desclograd", "numendprop", "aptocomprop", "nomecao", "caosexo",
                                     "resultamostra", "confamostra", "dtconfamostra"});
    const QStringList results = {"PO", "NR", "NR", "RE", "IN", "NR", "MO", "PO", "NR", "NR", "NR", "", "NR", "PO",
                                 "NR"};
    const QList<Sample> list = samples(registry);
    for (int i = 0; i < list.size(); ++i) {
        const Sample &s = list[i];
        const int district = i % 4 + 1;
        // Results cycle through the fifteen codes. Index 11 is empty and is written as null, and
        // index 7, a positive, stays unconfirmed.
        const QString result = results.value(i % results.size());
        const bool confirmed = !result.isEmpty() && i != 7;
        // Example: sample 0 is in district 1, collected 110 days ago, so it is confirmed twelve
        // days later, 98 days before today.
        const QDate confirmedOn = collected[district - 1].addDays(12 + i % 5);
        rows.add({1, district, 100 + district,
                  QString("LV%1%2").arg(today.year() % 100, 2, 10, QChar('0')).arg(i + 1, 5, 10, QChar('0')),
                  s.owner.left(30), s.streetType, s.street, s.number, s.complement.left(10), s.dog.left(15), s.sex,
                  result.isEmpty() ? QVariant() : QVariant(result), confirmed ? QVariant("OK") : QVariant(),
                  confirmed ? QVariant(confirmedOn) : QVariant()});
    }
}
