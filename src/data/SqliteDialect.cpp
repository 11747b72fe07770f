#include "data/SqliteDialect.h"

#include "data/DbError.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The engine-neutral spelling of a declared type, as the snapshot writes it.
QString neutralType(const QString &declared)
{
    // Example: a declared "NUMERIC(12, 2)" becomes "numeric(12,2)", the spelling neutralTypeName
    // gives.
    return declared.toLower().remove(' ');
}

} // namespace

QString SqliteDialect::fileName(LogicalDb which)
{
    switch (which) {
    case LogicalDb::Orva:
        return QStringLiteral("orva.db");
    case LogicalDb::Padrao:
        return QStringLiteral("padrao.db");
    case LogicalDb::Tezvo:
        return QStringLiteral("tezvo.db");
    }
    return {};
}

void SqliteDialect::configure(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const
{
    db.setDatabaseName(QDir(s.folder).filePath(fileName(which)));
    // The busy timeout, in milliseconds, makes a connection wait for another writer's lock instead
    // of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
}

void SqliteDialect::prepareSession(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const
{
    run(db, "PRAGMA foreign_keys = ON");
    run(db, "PRAGMA journal_mode = WAL");
    run(db, "PRAGMA busy_timeout = 15000");
    run(db, "PRAGMA case_sensitive_like = ON");
    // The main connection attaches padrao.db as schema padrao, so its statements can reach those
    // tables by that prefix; the path is bound, not spliced into the SQL.
    if (which == LogicalDb::Orva) {
        QSqlQuery attach(db);
        attach.prepare("ATTACH DATABASE :file AS padrao");
        attach.bindValue(":file", QDir(s.folder).filePath(fileName(LogicalDb::Padrao)));
        run(attach);
    }
}

QString SqliteDialect::nullSafeEquals(const QString &column, const QString &placeholder) const
{
    // IS treats two NULLs as equal, which the loaded-value conditions of an update rely on.
    return column + " IS " + placeholder;
}

QString SqliteDialect::columnClause(const TableDef &table, const ColumnDef &c) const
{
    QString clause = c.name + " " + neutralTypeName(c).toUpper();
    const bool soleKey = table.primaryKey.size() == 1
                         && table.keyColumn().compare(c.name, Qt::CaseInsensitive) == 0;
    // A sole Identity key becomes an autoincrementing integer primary key; any other sole key is
    // declared not null inline; composite keys are left to createTable.
    if (soleKey)
        clause += table.keyKind == KeyKind::Identity ? " PRIMARY KEY AUTOINCREMENT" : " NOT NULL PRIMARY KEY";
    else if (c.notNull)
        clause += " NOT NULL";
    if (!c.defaultValue.isNull())
        clause += " DEFAULT " + literal(c.defaultValue);
    // A generated column returns here, with neither the length check nor a reference.
    if (!c.generatedAs.isEmpty())
        return clause + " GENERATED ALWAYS AS (" + c.generatedAs + ") STORED";
    // The engine keeps any length; the check makes it refuse what the server refuses.
    if (c.type == ColumnType::VarChar)
        clause += QString(" CHECK (length(%1) <= %2)").arg(c.name).arg(c.width);
    for (const ForeignKeyDef &fk : table.foreignKeys) {
        if (fk.column.compare(c.name, Qt::CaseInsensitive) == 0)
            clause += QString(" REFERENCES %1(%2)").arg(fk.refTable, fk.refColumn);
    }
    return clause;
}

QStringList SqliteDialect::createTable(const TableDef &table, int version) const
{
    QStringList parts;
    for (const ColumnDef &c : table.columnsAt(version))
        parts << columnClause(table, c);
    // Only composite keys need the table constraint; a single key is already in its column clause.
    if (table.primaryKey.size() > 1)
        parts << "PRIMARY KEY (" + columnList(table.primaryKey) + ")";
    // IF NOT EXISTS lets a resumed upgrade pass over a table already made.
    return {QString("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)").arg(table.name, parts.join(",\n  "))};
}

QStringList SqliteDialect::addColumn(const TableDef &table, const ColumnDef &column) const
{
    return {QString("ALTER TABLE %1 ADD COLUMN %2").arg(table.name, columnClause(table, column))};
}

QStringList SqliteDialect::addForeignKey(const TableDef &table, const ForeignKeyDef &fk) const
{
    // Declared with its column: the engine cannot add one to an existing column.
    const ColumnDef *c = table.column(fk.column);
    // The reference was written inline when its column was created, so nothing remains to run; a
    // foreign key of a later version than its column throws std::logic_error.
    if (c && table.versionOf(*c) == table.versionOf(fk))
        return {};
    throw std::logic_error(QString("chave estrangeira tardia em %1.%2").arg(table.name, fk.column).toStdString());
}

QStringList SqliteDialect::createIndex(const TableDef &table, const IndexDef &index) const
{
    return {QString("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                .arg(index.unique ? "UNIQUE " : "", index.name(table.name), table.name, columnList(index.columns))};
}

bool SqliteDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    QSqlQuery q(db);
    // Only the main schema is searched, so tables of the attached padrao do not count; names match
    // regardless of case.
    q.prepare("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND lower(name) = lower(:name)");
    q.bindValue(":name", table);
    run(q);
    return q.next() && q.value(0).toInt() > 0;
}

bool SqliteDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    QSqlQuery q(db);
    // table_xinfo also lists generated columns, which table_info leaves out.
    q.prepare("SELECT count(*) FROM pragma_table_xinfo(:table) WHERE lower(name) = lower(:column)");
    q.bindValue(":table", table);
    q.bindValue(":column", column);
    run(q);
    return q.next() && q.value(0).toInt() > 0;
}

SchemaSnapshot SqliteDialect::inspect(QSqlDatabase &db) const
{
    SchemaSnapshot snapshot;
    QSqlQuery tables(db);
    tables.exec("SELECT name, sql FROM main.sqlite_master WHERE type = 'table' "
                "AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (tables.next()) {
        const QString name = tables.value(0).toString();
        TableSnapshot t;
        // Identity is recognised by AUTOINCREMENT in the stored CREATE statement.
        t.identity = tables.value(1).toString().contains("AUTOINCREMENT", Qt::CaseInsensitive);

        QSqlQuery cols(db);
        cols.exec(QString("PRAGMA main.table_xinfo(%1)").arg(name));
        QMap<int, QString> keyByPosition;
        while (cols.next()) {
            const QString colName = cols.value("name").toString().toLower();
            const int pk = cols.value("pk").toInt();
            QString line = colName + " " + neutralType(cols.value("type").toString());
            if (cols.value("notnull").toInt() || pk)
                line += " not null";
            QString def = cols.value("dflt_value").toString();
            // Quotes are stripped so a default stored as 'FALSE' reads FALSE, as expectedSnapshot
            // writes it.
            if (!def.isEmpty())
                line += " default " + def.remove('\'');
            // In table_xinfo a hidden value of 2 or more marks a generated column.
            if (cols.value("hidden").toInt() >= 2)
                line += " generated";
            t.columns << line;
            if (pk)
                keyByPosition.insert(pk, colName);
        }
        // The pk field is the column's position in the key, so the map orders the key columns by
        // it.
        t.primaryKey = keyByPosition.values();

        QSqlQuery indexes(db);
        indexes.exec(QString("PRAGMA main.index_list(%1)").arg(name));
        while (indexes.next()) {
            // The index the engine makes for the primary key is skipped; unique constraints and
            // created indexes remain.
            if (indexes.value("origin").toString() == "pk")
                continue;
            QSqlQuery info(db);
            info.exec(QString("PRAGMA main.index_info(%1)").arg(indexes.value("name").toString()));
            QStringList cols;
            while (info.next())
                cols << info.value("name").toString().toLower();
            (indexes.value("unique").toInt() ? t.uniques : t.indexes) << cols.join(',');
        }

        QSqlQuery fks(db);
        fks.exec(QString("PRAGMA main.foreign_key_list(%1)").arg(name));
        while (fks.next()) {
            t.foreignKeys << QString("%1 -> %2.%3").arg(fks.value("from").toString().toLower(),
                                                         fks.value("table").toString().toLower(),
                                                         fks.value("to").toString().toLower());
        }
        snapshot.insert(name.toLower(), t);
    }
    return snapshot;
}
