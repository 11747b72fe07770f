/*
 * Streams a report's records. When the report supplies its own loader, its list is used. Otherwise
 * StatementRows opens a fresh module connection, copies the current user to it, and inside one
 * read snapshot first counts the statement's rows and then runs it. next() then returns the rows
 * one at a time with lower-case column names, and checks that the stream does not end before the
 * count.
 */
#include "reports/ReportRows.h"

#include "data/DbError.h"
#include "data/ReadSnapshot.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"

namespace {

// Every placeholder of the definition is bound by name before the statement is returned
// unexecuted.
Statement prepared(const Connection &connection, const QString &sql, const RowValues &parameters)
{
    Statement statement(connection, sql);
    for (const auto &[placeholder, value] : parameters.items())
        statement.bind(placeholder, value);
    return statement;
}

// Each stream has connections of its own, named apart from every other.
QString connectionTag()
{
    // The counter only grows: the first stream gets "_relatorio1", the next "_relatorio2", and so
    // on.
    static int opened = 0;
    return QStringLiteral("_relatorio%1").arg(++opened);
}

} // namespace

StatementRows::StatementRows(const TdtmPrincipal &module, const ReportDefinition &definition)
    : m_connection(std::make_unique<TdtmPrincipal>(module.settings(), connectionTag()))
{
    if (!m_connection->open())
        throw DbError(m_connection->errorText());
    m_connection->currentUser() = module.currentUser();
    Connection &orva = m_connection->orva();
    m_snapshot = std::make_unique<ReadSnapshot>(orva);
    // The statement is wrapped as a subquery, so the count uses the same parameters and the same
    // snapshot as the rows read later.
    const QString countSql = QStringLiteral("select count(*) from (%1) counted").arg(definition.sql);
    m_total = prepared(orva, countSql, definition.parameters).scalar().toInt();
    m_rows = std::make_unique<Statement>(prepared(orva, definition.sql, definition.parameters));
    m_rows->exec();
    const QSqlRecord record = m_rows->record();
    for (int i = 0; i < record.count(); ++i)
        m_columns << record.fieldName(i).toLower();
}

StatementRows::~StatementRows()
{
    // The statement is released before the snapshot ends, and the connection, declared first, goes
    // last.
    m_rows.reset();
    m_snapshot.reset();
}

bool StatementRows::next(RowValues &row)
{
    if (!m_rows->next()) {
        if (m_read < m_total)
            throw DbError(QStringLiteral("A leitura dos registros parou no registro %1 de %2.").arg(m_read).arg(m_total));
        return false;
    }
    ++m_read;
    // The row is cleared first, so no value from the previous record survives in it.
    row = RowValues();
    for (int i = 0; i < m_columns.size(); ++i)
        row.set(m_columns[i], m_rows->value(i));
    return true;
}

// For example, a definition whose load is set is read completely into memory and then served from
// that list.
std::unique_ptr<RowSource> ReportRows::open(TdtmPrincipal &module, const ReportDefinition &definition)
{
    if (definition.load)
        return std::make_unique<ListRows>(definition.load(module));
    return std::make_unique<StatementRows>(module, definition);
}
