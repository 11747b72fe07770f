/*
 * PostgreSQL's dialect: the three logical databases are schemas of one server database, chosen per
 * session by search_path in prepareSession and per transaction by SET LOCAL in enterDatabase.
 * Table and setup locks are advisory locks keyed on a hash of a name. Bulk rows go through COPY on
 * the driver's own libpq session, which is reached through the driver handle. Workstation logins
 * are members of one group role that holds the grants; their names and password verifiers reach
 * DDL only through the server's format(). inspect reads the catalogues back into engine-neutral
 * text, so the result can be compared with the schema definitions.
 */
#include "data/PostgresDialect.h"

#include "data/DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>

namespace {

// DateTime becomes TIMESTAMP(0) so stored times hold whole seconds; every other type is the
// neutral name in upper case.
QString typeName(const ColumnDef &c)
{
    return c.type == ColumnType::DateTime ? QStringLiteral("TIMESTAMP(0)") : neutralTypeName(c).toUpper();
}

// Maps an information_schema data_type back to the neutral name. For example, character varying of
// length 40 gives varchar(40), numeric with precision 12 and scale 2 gives numeric(12,2), and any
// other type such as integer stays as the server names it.
QString neutralType(const QString &dataType, const QVariant &length, const QVariant &precision,
                    const QVariant &scale)
{
    if (dataType == "character varying")
        return QString("varchar(%1)").arg(length.toInt());
    if (dataType == "timestamp without time zone")
        return "datetime";
    if (dataType == "numeric")
        return QString("numeric(%1,%2)").arg(precision.toInt()).arg(scale.toInt());
    return dataType;
}

// Strips the cast and the quotes the server adds to a default, so 'A'::character varying reads as
// A and a plain 0 stays 0.
QString neutralDefault(QString def)
{
    const int cast = def.indexOf("::");
    if (cast >= 0)
        def.truncate(cast);
    return def.remove('\'');
}

} // namespace

// Each logical database maps to one fixed schema; a value outside the three cases gives an empty
// name.
QString PostgresDialect::schemaName(LogicalDb which)
{
    switch (which) {
    case LogicalDb::Orva:
        return QStringLiteral("orva");
    case LogicalDb::Padrao:
        return QStringLiteral("padrao");
    case LogicalDb::Tezvo:
        return QStringLiteral("tezvo");
    }
    return {};
}

// Every logical database connects to the same server database, so `which` plays no part here; only
// prepareSession's search_path tells them apart.
void PostgresDialect::configure(QSqlDatabase &db, LogicalDb, const ConnectionSettings &s) const
{
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(connectOptions(s));
}

namespace {

// A libpq keyword's value, quoted as the driver quotes host and password.
QString quotedOption(QString value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again; C:\ca\root.crt becomes 'C:\\ca\\root.crt'.
    value.replace('\\', "\\\\");
    value.replace('\'', "\\'");
    return '\'' + value + '\'';
}

} // namespace

QString PostgresDialect::connectOptions(const ConnectionSettings &s)
{
    // The timeout is 10 seconds. The options are joined by semicolons, and sslrootcert is added
    // only when the setting names a file.
    QStringList options{QStringLiteral("connect_timeout=10"), "sslmode=" + ConnectionSettings::sslModeName(s.sslMode)};
    if (!s.sslRootCert.isEmpty())
        options << "sslrootcert=" + quotedOption(s.sslRootCert);
    return options.join(';');
}

// libpq tells why it gave up on an encrypted connection in English only.
QString PostgresDialect::connectionRefusal(const QString &driverText) const
{
    // The patterns are static, so they are compiled once.
    static const QRegularExpression wrongHost(
        R"re(server certificate for "([^"]*)".* does not match host name "([^"]*)")re");
    static const QRegularExpression missingRoot(R"re(root certificate file "([^"]*)" does not exist)re");
    static const QRegularExpression unreadableRoot(R"re(could not read root certificate file "([^"]*)")re");
    QRegularExpressionMatch match;
    // Capture 1 is the name the certificate was issued for and capture 2 the configured host,
    // which is why %2 comes first in the message.
    if ((match = wrongHost.match(driverText)).hasMatch())
        return QString("Conexão recusada: o certificado do servidor não vale para o nome \"%2\" da configuração "
                       "(host); ele foi emitido para \"%1\".")
            .arg(match.captured(1), match.captured(2));
    if (driverText.contains("certificate verify failed"))
        return QStringLiteral("Conexão recusada: o certificado do servidor não foi reconhecido pelo certificado "
                              "raiz da configuração (sslrootcert): outra autoridade o emitiu ou ele venceu.");
    if (driverText.contains("server does not support SSL, but SSL was required"))
        return QStringLiteral("Conexão recusada: o servidor não aceita conexão criptografada (TLS), que a "
                              "configuração exige (sslmode).");
    if ((match = missingRoot.match(driverText)).hasMatch())
        return QString("Conexão recusada: o certificado raiz \"%1\" não existe; informe-o em sslrootcert.")
            .arg(match.captured(1));
    if ((match = unreadableRoot.match(driverText)).hasMatch())
        return QString("Conexão recusada: não foi possível ler o certificado raiz \"%1\".").arg(match.captured(1));
    // The catch-all for other TLS failures comes last, so each specific case above wins. It
    // includes the driver's whole text with its whitespace collapsed.
    if (driverText.contains("SSL error:"))
        return QString("Conexão recusada: a conexão criptografada (TLS) com o servidor falhou (%1).")
            .arg(driverText.simplified());
    return {};
}

void PostgresDialect::prepareSession(QSqlDatabase &db, LogicalDb which, const ConnectionSettings &s) const
{
    // An empty zone setting means the machine's own zone id.
    const QString zone = s.timeZone.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : s.timeZone;
    QSqlQuery setZone(db);
    // set_config takes the zone as a bound value, which SET cannot. Its false argument makes the
    // setting last for the whole session rather than only the current transaction.
    setZone.prepare("SELECT set_config('TimeZone', :zone, false)");
    setZone.bindValue(":zone", zone);
    run(setZone);
    // The schema names are code constants, never typed text.
    run(db, QString("SET search_path TO %1").arg(schemaName(which)));
}

QString PostgresDialect::nullSafeEquals(const QString &column, const QString &placeholder) const
{
    // This is true when both sides are null, where = would give null.
    return column + " IS NOT DISTINCT FROM " + placeholder;
}

void PostgresDialect::lockTable(QSqlDatabase &db, const QString &table) const
{
    QSqlQuery q(db);
    // The lock is transaction-scoped and released at commit or rollback. Only writers that call
    // lockTable wait on each other; the table's rows are not locked by it.
    q.prepare("SELECT pg_advisory_xact_lock(hashtext(:name))");
    // The name is lower-cased, so Animal and animal share one lock.
    q.bindValue(":name", table.toLower());
    run(q);
}

namespace {

// The driver's own session, so that a copy runs inside the driver's transaction.
PGconn *nativeSession(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver registers the handle under the structure's own name.
    const char *type = handle.isValid() ? handle.typeName() : "";
    // Anything other than the libpq pointer type, including an invalid handle, is refused before
    // the cast below.
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)
        throw DbError(QStringLiteral("A conexão não dá acesso à sessão do servidor."));
    // The variant stores the PGconn pointer itself; constData points at that stored pointer.
    PGconn *session = *static_cast<PGconn *const *>(handle.constData());
    if (!session)
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return session;
}

// Reads every result the server still has for the copy; the first error wins.
QString drainResults(PGconn *session)
{
    QString error;
    // PQgetResult is read until it returns null, which ends the command on this session. Each
    // result is cleared, and only the first error message is kept.
    while (PGresult *result = PQgetResult(session)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    return error;
}

} // namespace

// COPY's text format: tab between columns, a line per row, \N for null, and
// backslash, tab, line feed and carriage return escaped.
void PostgresDialect::appendCopyRow(QByteArray &buffer, const QVariantList &storedValues) const
{
    // Escaping works on UTF-8 bytes; multi-byte characters never contain the four escaped ASCII
    // bytes. A value a<tab>b is written as a\tb, a null as \N, and an empty string as nothing
    // between two tabs, which stays distinct from null.
    for (qsizetype i = 0; i < storedValues.size(); ++i) {
        if (i)
            buffer += '\t';
        const QVariant &value = storedValues.at(i);
        if (value.isNull()) {
            buffer += "\\N";
            continue;
        }
        for (const char c : value.toString().toUtf8()) {
            switch (c) {
            case '\\': buffer += "\\\\"; break;
            case '\t': buffer += "\\t"; break;
            case '\n': buffer += "\\n"; break;
            case '\r': buffer += "\\r"; break;
            default: buffer += c;
            }
        }
    }
    buffer += '\n';
}

void PostgresDialect::copyRows(QSqlDatabase &db, const QString &table, const QStringList &columns,
                               const QByteArray &rows) const
{
    PGconn *session = nativeSession(db);
    const QByteArray sql = QString("COPY %1 (%2) FROM STDIN").arg(table, columns.join(", ")).toUtf8();
    PGresult *start = PQexec(session, sql.constData());
    // The server must answer the COPY with PGRES_COPY_IN before any data may be sent.
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    QString error = copying ? QString() : QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
    PQclear(start);
    if (!copying) {
        // Pending results are read before throwing, so the session can take the next statement.
        drainResults(session);
        throw DbError(error);
    }
    // PQputCopyData takes an int length, so the buffer goes in 1 MiB pieces. A 2.5 MiB buffer
    // takes three calls, of 1, 1 and 0.5 MiB, and the loop stops at the first failed call.
    constexpr qsizetype piece = 1024 * 1024;
    bool sent = true;
    for (qsizetype at = 0; sent && at < rows.size(); at += piece)
        sent = PQputCopyData(session, rows.constData() + at, int(qMin(piece, rows.size() - at))) == 1;
    // A null error message to PQputCopyEnd ends the copy normally. A failure on the client side is
    // taken from the session and wins over the server's error.
    if (!sent || PQputCopyEnd(session, nullptr) != 1)
        error = QString::fromUtf8(PQerrorMessage(session)).trimmed();
    // Results are always read, so the server's verdict on the rows, such as a constraint that
    // failed, is not lost.
    const QString serverError = drainResults(session);
    if (error.isEmpty())
        error = serverError;
    if (!error.isEmpty())
        throw DbError(error);
}

void PostgresDialect::advanceIdentity(QSqlDatabase &db, const TableDef &table) const
{
    const QString key = table.keyColumn().toLower();
    const QString name = table.name.toLower();
    // is_called false makes the next generated key exactly the highest key plus one; an empty
    // table gets 1. The table and column names are lower-cased for pg_get_serial_sequence.
    run(db, QString("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                    "coalesce((SELECT max(%2) FROM %1), 0) + 1, false)")
                .arg(name, key));
}

QString PostgresDialect::columnClause(const TableDef &table, const ColumnDef &c) const
{
    QString clause = c.name + " " + typeName(c);
    // Only the key column of an Identity table gets an identity. It is BY DEFAULT, so explicit
    // keys can still be inserted, and advanceIdentity then moves the counter past them.
    const bool identity = table.keyKind == KeyKind::Identity
                          && table.keyColumn().compare(c.name, Qt::CaseInsensitive) == 0;
    if (identity)
        clause += " GENERATED BY DEFAULT AS IDENTITY";
    // Primary-key columns are always NOT NULL, whatever the column definition says.
    if (c.notNull || table.primaryKey.contains(c.name, Qt::CaseInsensitive))
        clause += " NOT NULL";
    if (!c.defaultValue.isNull())
        clause += " DEFAULT " + literal(c.defaultValue);
    // A generated column is computed by the server and stored.
    if (!c.generatedAs.isEmpty())
        clause += " GENERATED ALWAYS AS (" + c.generatedAs + ") STORED";
    return clause;
}

QStringList PostgresDialect::createTable(const TableDef &table, int version) const
{
    QStringList parts;
    // Only the columns the table has at `version` are created; later columns arrive through
    // addColumn.
    for (const ColumnDef &c : table.columnsAt(version))
        parts << columnClause(table, c);
    // The constraint name pk_ plus the lower-case table name follows the server's folding of
    // unquoted names.
    parts << QString("CONSTRAINT pk_%1 PRIMARY KEY (%2)").arg(table.name.toLower(), columnList(table.primaryKey));
    return {QString("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)").arg(table.name, parts.join(",\n  "))};
}

QStringList PostgresDialect::addColumn(const TableDef &table, const ColumnDef &column) const
{
    return {QString("ALTER TABLE %1 ADD COLUMN %2").arg(table.name, columnClause(table, column))};
}

QStringList PostgresDialect::addForeignKey(const TableDef &table, const ForeignKeyDef &fk) const
{
    const QString name = QString("fk_%1_%2").arg(table.name.toLower(), fk.column.toLower());
    const QString add = QString("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4(%5)")
                            .arg(table.name, name, fk.column, fk.refTable, fk.refColumn);
    // There is no IF NOT EXISTS for ADD CONSTRAINT, so a DO block looks the name up among the
    // table's constraints first. This makes a resumed creation skip a key it already added.
    return {QString("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = '%1' "
                    "AND conrelid = '%2'::regclass) THEN %3; END IF; END $$")
                .arg(name, table.name.toLower(), add)};
}

QStringList PostgresDialect::createIndex(const TableDef &table, const IndexDef &index) const
{
    QStringList cols = index.columns;
    // varchar_pattern_ops lets a prefix LIKE use the index whatever the collation. Only VarChar
    // columns get it; an unknown name, for which column() gives null, is left plain.
    if (index.prefixSearch) {
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnDef *c = table.column(cols[i]);
            if (c && c->type == ColumnType::VarChar)
                cols[i] += " varchar_pattern_ops";
        }
    }
    return {QString("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                .arg(index.unique ? "UNIQUE " : "", index.name(table.name), table.name, columnList(cols))};
}

bool PostgresDialect::sessionLost(QSqlDatabase &db) const
{
    // A closed connection counts as lost without a probe.
    if (!db.isOpen())
        return true;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    // A transaction that failed refuses every statement but still has its session.
    return probe.lastError().nativeErrorCode() != QLatin1String("25P02");
}

QString PostgresDialect::textEncoding(QSqlDatabase &db) const
{
    QSqlQuery q(db);
    q.prepare("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()");
    run(q);
    // No row for the current database gives an empty name.
    return q.next() ? q.value(0).toString() : QString();
}

void PostgresDialect::holdSetupLock(QSqlDatabase &db, bool hold) const
{
    // This lock is held by the session, not the transaction, so it outlives commits and lasts
    // until hold is false. The same key on every workstation makes their setups run one at a time.
    run(db, QString("SELECT %1(hashtext('orvalume.setup'))").arg(hold ? "pg_advisory_lock" : "pg_advisory_unlock"));
}

QStringList PostgresDialect::createStorage() const
{
    QStringList statements;
    // One schema is created per logical database; existing schemas are left as they are.
    for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo})
        statements << "CREATE SCHEMA IF NOT EXISTS " + schemaName(which);
    return statements;
}

namespace {

const QString workstationGroup = QStringLiteral("orvalume_estacao");

// The statement that `format` makes on the server of a template and its bound
// values, so that a name and a password reach DDL quoted by the server itself.
QString formatted(QSqlDatabase &db, const QString &pattern, const QStringList &values)
{
    QSqlQuery q(db);
    QStringList placeholders;
    for (int i = 0; i < values.size(); ++i)
        placeholders << QString(":v%1").arg(i);
    QStringList arguments;
    for (const QString &placeholder : placeholders)
        arguments << QString("CAST(%1 AS text)").arg(placeholder);
    q.prepare(QString("SELECT format(CAST(:pattern AS text), %1)").arg(arguments.join(", ")));
    q.bindValue(":pattern", pattern);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(placeholders[i], values[i]);
    if (!q.exec() || !q.next())
        throw DbError(q.lastError().text());
    return q.value(0).toString();
}

} // namespace

QStringList PostgresDialect::grantWorkstations() const
{
    // CREATE ROLE has no IF NOT EXISTS, so a DO block checks pg_roles first. The group has
    // NOLOGIN, so it only holds the grants.
    QStringList statements = {
        QString("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                "CREATE ROLE %1 NOLOGIN; END IF; END $$")
            .arg(workstationGroup)};
    // Each schema gets five statements, 16 in all with the role: schema usage, row rights on
    // existing tables, and use of their sequences, which identity keys draw from. The default
    // privileges cover tables and sequences created later by the role that runs these statements.
    for (LogicalDb which : {LogicalDb::Orva, LogicalDb::Padrao, LogicalDb::Tezvo}) {
        const QString schema = schemaName(which);
        statements << QString("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, workstationGroup)
                   << QString("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2")
                          .arg(schema, workstationGroup)
                   << QString("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                          .arg(schema, workstationGroup)
                   << QString("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE "
                              "ON TABLES TO %2")
                          .arg(schema, workstationGroup)
                   << QString("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %2")
                          .arg(schema, workstationGroup);
    }
    return statements;
}

// A new login joins the group; an existing one is renewed only when it is a
// workstation's already and holds no power of its own, so that the command
// never changes the password of an administrator.
void PostgresDialect::saveWorkstationLogin(QSqlDatabase &db, const QString &name, const QString &password) const
{
    // The name must start with a lower-case letter or _, with 1 to 63 characters in all. The pg_
    // prefix and the group's own name are refused as well.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plainName.match(name).hasMatch() || name.startsWith("pg_") || name == workstationGroup)
        throw RefusedError(QStringLiteral("Nome de login inválido: use letras minúsculas sem acento, "
                                          "algarismos e \"_\", começando por letra."));
    QSqlQuery found(db);
    found.prepare("SELECT r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls, "
                  "pg_has_role(r.oid, :group, 'MEMBER') FROM pg_roles r WHERE r.rolname = :name");
    found.bindValue(":group", workstationGroup);
    found.bindValue(":name", name);
    if (!found.exec())
        throw DbError(found.lastError().text());
    // An existing role is refused when it has any listed power or is not already in the group.
    if (found.next() && (found.value(0).toBool() || !found.value(1).toBool()))
        throw RefusedError(QStringLiteral("O login %1 já existe e não é de estação de trabalho.").arg(name));
    // isValid is true only when next found a row. finish releases the result before further
    // statements run on this connection.
    const bool exists = found.isValid();
    found.finish();
    // The server receives the password's verifier, never the password.
    PGconn *session = nativeSession(db);
    // A null algorithm lets libpq pick the one the server's password_encryption setting asks for.
    // The verifier is copied before PQfreemem frees it.
    char *verifier = PQencryptPasswordConn(session, password.toUtf8().constData(), name.toUtf8().constData(), nullptr);
    if (!verifier)
        throw DbError(QString::fromUtf8(PQerrorMessage(session)));
    const QString encrypted = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    // An existing login is altered, so it keeps its other properties; a new one is created. The
    // group membership is granted in both cases.
    run(db, formatted(db, exists ? "ALTER ROLE %I LOGIN PASSWORD %L" : "CREATE ROLE %I LOGIN PASSWORD %L",
                           {name, encrypted}));
    run(db, formatted(db, "GRANT %I TO %I", {workstationGroup, name}));
}

QStringList PostgresDialect::enterDatabase(LogicalDb which) const
{
    // SET LOCAL lasts only until the transaction ends; after that the session's search_path from
    // prepareSession applies again.
    return {"SET LOCAL search_path TO " + schemaName(which)};
}

bool PostgresDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    QSqlQuery q(db);
    // current_schema() is the first schema of the search path, so the question concerns the
    // connection's logical database. The name is lower-cased because unquoted names are stored in
    // lower case.
    q.prepare("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
              "AND table_name = lower(:name)");
    q.bindValue(":name", table);
    run(q);
    // A failing query throws from run instead of answering no.
    return q.next() && q.value(0).toInt() > 0;
}

bool PostgresDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    QSqlQuery q(db);
    q.prepare("SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() "
              "AND table_name = lower(:table) AND column_name = lower(:column)");
    q.bindValue(":table", table);
    q.bindValue(":column", column);
    run(q);
    return q.next() && q.value(0).toInt() > 0;
}

SchemaSnapshot PostgresDialect::inspect(QSqlDatabase &db) const
{
    SchemaSnapshot snapshot;
    QSqlQuery cols(db);
    // Each column becomes one line: its name, its neutral type, then not null, default and
    // generated when they apply, such as nome varchar(60) not null default A. A single identity
    // column marks the whole table.
    cols.exec("SELECT table_name, column_name, data_type, character_maximum_length, numeric_precision, "
              "numeric_scale, is_nullable, column_default, is_identity, is_generated "
              "FROM information_schema.columns WHERE table_schema = current_schema() "
              "ORDER BY table_name, ordinal_position");
    while (cols.next()) {
        // The map's operator[] creates a table's entry the first time the table is seen.
        TableSnapshot &t = snapshot[cols.value(0).toString()];
        QString line = cols.value(1).toString() + " "
                       + neutralType(cols.value(2).toString(), cols.value(3), cols.value(4), cols.value(5));
        if (cols.value(6).toString() == "NO")
            line += " not null";
        if (!cols.value(7).isNull())
            line += " default " + neutralDefault(cols.value(7).toString());
        if (cols.value(9).toString() == "ALWAYS")
            line += " generated";
        t.columns << line;
        if (cols.value(8).toString() == "YES")
            t.identity = true;
    }

    QSqlQuery keys(db);
    // Primary-key columns come in their key order. A foreign key becomes the text "column ->
    // table.column"; the left join brings the referenced side only for foreign keys.
    keys.exec("SELECT tc.table_name, tc.constraint_type, kcu.column_name, ccu.table_name, ccu.column_name "
              "FROM information_schema.table_constraints tc "
              "JOIN information_schema.key_column_usage kcu "
              "  ON kcu.constraint_name = tc.constraint_name AND kcu.table_schema = tc.table_schema "
              "LEFT JOIN information_schema.constraint_column_usage ccu "
              "  ON tc.constraint_type = 'FOREIGN KEY' AND ccu.constraint_name = tc.constraint_name "
              "  AND ccu.constraint_schema = tc.table_schema "
              "WHERE tc.table_schema = current_schema() "
              "AND tc.constraint_type IN ('PRIMARY KEY', 'FOREIGN KEY') "
              "ORDER BY tc.table_name, tc.constraint_name, kcu.ordinal_position");
    while (keys.next()) {
        TableSnapshot &t = snapshot[keys.value(0).toString()];
        if (keys.value(1).toString() == "PRIMARY KEY")
            t.primaryKey << keys.value(2).toString();
        else
            t.foreignKeys << QString("%1 -> %2.%3").arg(keys.value(2).toString(), keys.value(3).toString(),
                                                        keys.value(4).toString());
    }

    QSqlQuery indexes(db);
    // Primary-key indexes are left out. WITH ORDINALITY keeps each index's columns in key order,
    // joined by commas, and unique indexes are kept apart from plain ones.
    indexes.exec("SELECT t.relname, ix.indisunique, "
                 "  array_to_string(ARRAY(SELECT a.attname FROM unnest(ix.indkey) WITH ORDINALITY k(n, pos) "
                 "    JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.n ORDER BY k.pos), ',') "
                 "FROM pg_index ix JOIN pg_class t ON t.oid = ix.indrelid "
                 "JOIN pg_namespace ns ON ns.oid = t.relnamespace "
                 "WHERE ns.nspname = current_schema() AND NOT ix.indisprimary "
                 "ORDER BY t.relname");
    while (indexes.next()) {
        TableSnapshot &t = snapshot[indexes.value(0).toString()];
        (indexes.value(1).toBool() ? t.uniques : t.indexes) << indexes.value(2).toString();
    }
    return snapshot;
}
