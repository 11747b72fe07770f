#include "data/Dialect.h"

#include "data/DbError.h"
#include "data/PostgresDialect.h"
#include "data/SqliteDialect.h"

#include <QSqlError>
#include <QSqlQuery>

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
    return value.date().toString(Qt::ISODate) + ' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
}

QVariant Dialect::toStored(const ColumnDef *column, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType::fromType<QString>());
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
        return QString::number(value.toDouble(), 'f', column->scale);
    case ColumnType::Integer:
        return value.toLongLong();
    default:
        return value;
    }
}

QVariant Dialect::fromStored(const ColumnDef *column, const QVariant &value) const
{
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
        return value.toString();
    }
}

QDateTime Dialect::readDateTime(const QVariant &value) const
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime given = value.toDateTime();
        return wallClock(given.date(), given.time());
    }
    const QString text = value.toString();
    const QTime time = text.size() >= 19 ? QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    return wallClock(QDate::fromString(text.left(10), Qt::ISODate), time.isValid() ? time : QTime(0, 0));
}

QDateTime Dialect::wallClock(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QString Dialect::prefixPattern(const QString &typed)
{
    QString pattern = typed;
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
        return "'" + text.replace("'", "''") + "'";
    }
    return value.toString();
}
