/*
 * Shared part of every engine's dialect: it picks the subclass for an engine, converts values on
 * their way into and out of the database, and supplies the statement helpers the subclasses call.
 * Values go in through toStored as the texts the engines store, and come back through fromStored.
 * Date-times are read by fixed character positions and rebuilt in UTC by wallClock, so their
 * fields never shift with the local clock. A failed statement becomes a DbError carrying the
 * driver's text.
 */
#include "data/Dialect.h"

#include "data/DbError.h"
#include "data/PostgresDialect.h"
#include "data/SqliteDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

// An Engine value outside the two cases gives a null pointer.
std::unique_ptr<Dialect> Dialect::create(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        return std::make_unique<SqliteDialect>();
    case Engine::Postgres:
        return std::make_unique<PostgresDialect>();
    }
    return nullptr;
}

QString Dialect::dateTimeText(const QDateTime &value)
{
    // Written from its fields: a local time that the clock skipped (Qt holds
    // it as an invalid date-time) is still the time meant.
    if (!value.date().isValid())
        return {};
    // Seconds are kept and milliseconds dropped, so 08:05:09.250 is written as 08:05:09 after the
    // date and a space.
    return value.date().toString(Qt::ISODate) + ' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
}

void Dialect::appendCopyRow(QByteArray &, const QVariantList &) const
{
    throw std::logic_error("o motor não tem cópia de linhas");
}

void Dialect::copyRows(QSqlDatabase &, const QString &, const QStringList &, const QByteArray &) const
{
    throw std::logic_error("o motor não tem cópia de linhas");
}

void Dialect::saveWorkstationLogin(QSqlDatabase &, const QString &, const QString &) const
{
    throw RefusedError(QStringLiteral("O banco embutido não tem logins de estação; o acesso é o da pasta dos arquivos."));
}

QVariant Dialect::toStored(const ColumnDef *column, const QVariant &value) const
{
    // A null value and an invalid one both go in as a typed null string.
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // Date and date-time values become text before the column is looked at, so they are written
    // the same way with or without a column; a bare date gets midnight.
    if (value.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return dateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    if (!column)
        return value;
    switch (column->type) {
    case ColumnType::DateTime:
        return dateTimeText(readDateTime(value));
    case ColumnType::Numeric:
        // The text has exactly the column's scale: 3.5 in a column of scale 2 is bound as "3.50".
        return QString::number(value.toDouble(), 'f', column->scale);
    case ColumnType::Integer:
        return value.toLongLong();
    default:
        return value;
    }
}

QVariant Dialect::fromStored(const ColumnDef *column, const QVariant &value) const
{
    // Nulls stay null, and without a column the value is passed on as the driver gave it.
    if (value.isNull() || !column)
        return value;
    switch (column->type) {
    case ColumnType::DateTime:
        return readDateTime(value);
    case ColumnType::Numeric:
        return value.toDouble();
    case ColumnType::Integer:
        return value.toLongLong();
    default:
        // Every other column type comes back as text.
        return value.toString();
    }
}

namespace {

// The number written by `count` ASCII digits at `from`; -1 when any is not one.
// Every date-time of every row read goes through here, so no general parser.
int digitsAt(QStringView text, qsizetype from, int count)
{
    // Digits accumulate left to right: "07" gives 0, then 0*10+7 = 7.
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// "yyyy-mm-dd" at the start of a stored text.
QDate storedDate(QStringView text)
{
    // The separator at position 10 is not checked, so a space and a T both pass. A month or day
    // that is not digits gives -1, and so an invalid date.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = digitsAt(text, 0, 4);
    return year < 0 ? QDate() : QDate(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
}

// "hh:mm:ss" after the date and its separator; midnight when there is none.
QTime storedTime(QStringView text)
{
    // Text that is too short, such as a date alone, reads as midnight. So do misplaced colons and
    // an out-of-range time such as 25:00:00.
    if (text.size() < 19 || text[13] != u':' || text[16] != u':')
        return QTime(0, 0);
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return time.isValid() ? time : QTime(0, 0);
}

} // namespace

QDateTime Dialect::readDateTime(const QVariant &value) const
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime given = value.toDateTime();
        // A date-time the driver already gave is rebuilt from its fields rather than converted, so
        // a local 08:00 stays 08:00 in UTC.
        return wallClock(given.date(), given.time());
    }
    const QString text = value.toString();
    return wallClock(storedDate(text), storedTime(text));
}

QDateTime Dialect::wallClock(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    // An invalid date gives an invalid QDateTime; an invalid time falls back to midnight.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QString Dialect::prefixPattern(const QString &typed)
{
    QString pattern = typed;
    // The backslash is doubled first, so that the backslashes added for % and _ are not doubled
    // again: typed 50%_a becomes 50\%\_a%.
    pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return pattern + '%';
}

void Dialect::run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}

void Dialect::run(QSqlQuery &prepared)
{
    if (!prepared.exec())
        throw DbError(prepared.lastError().text());
}

QString Dialect::literal(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        // Single quotes are doubled, so it's becomes 'it''s'. Every other type is written by
        // toString without quotes.
        return "'" + text.replace("'", "''") + "'";
    }
    return value.toString();
}
