/*
 * Supports cloning one availability slot. It provides a calendar grid for a month, month names,
 * and the units a slot can be cloned to. generate inserts one copy per chosen day and unit in a
 * single transaction.
 */
#include "scheduling/MapCloning.h"

#include "data/Dialect.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "scheduling/AvailabilitySlots.h"

QList<QList<int>> MapCloning::monthGrid(const QDate &anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    QList<QList<int>> weeks(6, QList<int>(7, 0));
    // dayOfWeek gives Sunday 7 and Monday 1, so % 7 puts Sunday in column 0. March 2025 starts on
    // a Saturday, giving offset 6, and its 31st falls in row 5, column 1. Six rows hold any month,
    // and 0 marks empty cells.
    const int offset = first.dayOfWeek() % 7;  // Sunday first
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const int cell = offset + day - 1;
        weeks[cell / 7][cell % 7] = day;
    }
    return weeks;
}

QString MapCloning::monthName(int month)
{
    static const char *const names[] = {"Janeiro", "Fevereiro", "Março", "Abriu", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QList<MapCloning::Unit> MapCloning::units(TdtmPrincipal &module)
{
    Statement q(module.orva(), "SELECT Id_Unidade_Trabalho, Nome FROM Unidade_Trabalho "
                               "WHERE Ind_Status = 'ATIVO' AND Nome <> :central ORDER BY Id_Unidade_Trabalho");
    q.bind(":central", QStringLiteral("NÍVEL CENTRAL")).exec();
    QList<Unit> list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

QList<qint64> MapCloning::generate(TdtmPrincipal &module, const AvailabilitySlots::Slot &source,
                                   const QList<QDate> &days, const QList<qint64> &unitIds)
{
    Transaction tx(module);
    // The table stays locked for the whole batch, and the server time is read once, so every copy
    // gets the same insertion time.
    tx.lock(QStringLiteral("Mapa_disponibilidade_agenda"));
    const QDateTime now = ServerClock::now(tx.connection());
    AvailabilitySlots::Slot copy = source;
    copy.area = QVariant();
    QList<qint64> keys;
    for (const QDate &day : days) {
        // Each copy keeps the source's time of day on the new date. Keys come day by day, with
        // units in the given order within each day.
        copy.at = Dialect::wallClock(day, source.at.time());
        for (qint64 unit : unitIds) {
            copy.unit = unit;
            keys << AvailabilitySlots::insert(tx, copy, now);
        }
    }
    // The commit is reached only after every insert has succeeded.
    tx.commit();
    return keys;
}
