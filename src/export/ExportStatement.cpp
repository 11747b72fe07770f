/*
 * Executes an export's statement, with its values bound, inside a count filtered by 1 = 0, so the
 * engine accepts or refuses it without returning rows.
 */
#include "export/ExportStatement.h"

#include "data/Statement.h"

void ExportStatement::tryOut(const Connection &connection, const ExportQuery &query)
{
    Statement statement(connection, QStringLiteral("select count(*) from (%1) tried where 1 = 0").arg(query.sql));
    for (const auto &[placeholder, value] : query.values)
        statement.bind(placeholder, value);
    statement.exec();
}
