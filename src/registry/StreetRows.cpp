/*
 * Runs a query with bound values on a connection and turns each result row into a map keyed by the
 * lower-case column name. first keeps only the leading row of fetch. postcodeText and code convert
 * numbers between the street database's form and the form typed or shown.
 */
#include "registry/StreetRows.h"

#include "data/Statement.h"

#include <QSqlRecord>

QList<QVariantMap> StreetRows::fetch(Connection &connection, const QString &sql, const Binds &binds)
{
    Statement q(connection, sql);
    for (const auto &[placeholder, value] : binds)
        q.bind(placeholder, value);
    q.exec();
    // The column names are read once after exec and reused for every row.
    const QSqlRecord record = q.record();
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), q.value(i));
        rows.append(row);
    }
    q.finish();
    return rows;
}

QVariantMap StreetRows::first(Connection &connection, const QString &sql, const Binds &binds)
{
    const QList<QVariantMap> rows = fetch(connection, sql, binds);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QString StreetRows::postcodeText(const QVariant &wholeNumber)
{
    bool ok = false;
    const qlonglong n = wholeNumber.toString().trimmed().toLongLong(&ok);
    // For example, 1310100 becomes "01310100". Text that is not a whole number gives an empty
    // string.
    return ok ? QString("%1").arg(n, 8, 10, QChar('0')) : QString();
}

QVariant StreetRows::code(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return {};
    for (const QChar c : t) {
        // QChar::isDigit also accepts digits outside ASCII, and the code check then keeps only '0'
        // to '9'.
        if (!c.isDigit() || c.unicode() > '9')
            return {};
    }
    return t.toLongLong();
}
