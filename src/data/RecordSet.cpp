/*
 * Holds a query's rows in memory as vectors of values indexed by lower-case column position, with
 * a current row and a pending copy used while inserting or editing. open loads rows through the
 * dialect's conversion, and append and edit fill the pending row. post writes the pending row
 * inside a Transaction: an insert sends the writable columns plus audit stamps, while an update
 * sends only changed columns and identifies the row by its loaded base-table values. The stored
 * row is read back, but it replaces the pending row only when the transaction commits. A detail
 * set reloads itself on its master's signals.
 */
#include "data/RecordSet.h"

#include "data/AuditStamps.h"
#include "data/ReferenceCheck.h"
#include "data/RowWriter.h"
#include "data/SchemaDefinition.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"

#include <QSqlRecord>
#include <stdexcept>

namespace {

// Turns a broken precondition into std::logic_error carrying the given message.
void requireThat(bool condition, const char *what)
{
    if (!condition)
        throw std::logic_error(what);
}

} // namespace

RecordSet::RecordSet(TdtmPrincipal &module, const QString &baseTable, QObject *parent)
    : QObject(parent), m_module(module), m_table(tableDefinition(baseTable))
{
}

RecordSet::~RecordSet() = default;

void RecordSet::open(const QString &sql, const RowValues &parameters)
{
    const Dialect &dialect = m_module.dialect();
    Statement q(m_module.orva(), sql);
    for (const auto &[placeholder, value] : parameters.items())
        q.bind(placeholder, value);
    q.exec();

    const QSqlRecord record = q.record();
    QStringList columns;
    QList<const ColumnDef *> definitions;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i).toLower();
        // The definition is null for a column outside the base table, such as a joined or computed
        // one, and fromStored receives that null as it is.
        definitions << m_table.column(columns.last());
    }
    QList<Row> rows;
    while (q.next()) {
        Row row(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row[i] = dialect.fromStored(definitions[i], q.value(i));
        rows.append(row);
    }
    // Rows are built in locals and assigned only after this, so anything that throws earlier
    // leaves the previous rows, columns and state untouched.
    q.finish();

    m_sql = sql;
    m_parameters = parameters;
    m_columns = columns;
    // Columns that ensureColumn adds later sit after this count, which lets writableValues match
    // only what the query really returned.
    m_loadedColumnCount = int(columns.size());
    m_rows = rows;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_pending.clear();
    setState(State::Browsing);
    emit rowsReset();
    emit currentChanged();
}

void RecordSet::reopen()
{
    if (!m_sql.isEmpty())
        open(m_sql, m_parameters);
}

void RecordSet::openEmpty()
{
    m_rows.clear();
    m_current = -1;
    m_pending.clear();
    // Columns from an earlier open are kept; only a set that was never opened takes the base
    // table's column list.
    if (m_columns.isEmpty()) {
        for (const ColumnDef &c : m_table.columns)
            m_columns << c.name.toLower();
        m_loadedColumnCount = int(m_columns.size());
    }
    setState(State::Browsing);
    emit rowsReset();
    emit currentChanged();
}

void RecordSet::setCurrentIndex(int index)
{
    // Navigation is frozen while a row is pending, because m_pending belongs to m_current.
    if (isEditing() || m_rows.isEmpty())
        return;
    // Out-of-range requests are clamped: with 5 rows, next() from index 4 asks for 5, stays at 4,
    // and no signal fires.
    index = qBound(0, index, rowCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    emit currentChanged();
}

bool RecordSet::locate(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    // Testing c >= 0 in the loop condition makes an unknown column return false without scanning;
    // the first equal QVariant wins.
    for (int r = 0; c >= 0 && r < rowCount(); ++r) {
        if (m_rows[r][c] == value) {
            setCurrentIndex(r);
            return true;
        }
    }
    return false;
}

int RecordSet::columnIndex(const QString &column) const
{
    return int(m_columns.indexOf(column.toLower()));
}

int RecordSet::ensureColumn(const QString &column)
{
    const int existing = columnIndex(column);
    if (existing >= 0)
        return existing;
    // Only base-table columns may be added; a display column that the query lacks cannot be set.
    requireThat(m_table.hasColumn(column), "coluna fora da tabela do registro");
    m_columns << column.toLower();
    // Every loaded row, and the pending row when there is one, grows by a null so that each Row
    // keeps the length of m_columns.
    for (Row &row : m_rows)
        row.append(QVariant());
    if (!m_pending.isEmpty())
        m_pending.append(QVariant());
    return int(m_columns.size()) - 1;
}

QVariant RecordSet::value(const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        return {};
    // QVector::value gives a null QVariant if c lies past the pending row's end.
    if (isEditing())
        return m_pending.value(c);
    return m_current >= 0 ? m_rows[m_current][c] : QVariant();
}

QVariant RecordSet::valueAt(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    if (isEditing() && row == m_current)
        return m_pending.value(c);
    return m_rows[row][c];
}

void RecordSet::setValue(const QString &column, const QVariant &value)
{
    requireThat(isEditing(), "registro fora de edição");
    const int c = ensureColumn(column);
    // Nullness is compared as well because a null and an empty string can compare equal as
    // QVariants; switching between them still counts as a change and emits.
    if (m_pending[c] == value && m_pending[c].isNull() == value.isNull())
        return;
    m_pending[c] = value;
    emit valueChanged(column.toLower());
}

QVariant RecordSet::key() const
{
    return value(m_table.keyColumn());
}

void RecordSet::append()
{
    requireThat(!isEditing(), "registro já em edição");
    if (m_columns.isEmpty())
        openEmpty();
    m_pending = Row(m_columns.size());
    // The blank row is also appended to m_rows, so rowCount and valueAt include it; cancel removes
    // it again.
    m_rows.append(m_pending);
    m_current = rowCount() - 1;
    // The state is set before the defaults because setValue requires editing.
    setState(State::Inserting);
    for (const ColumnDef &c : m_table.columns) {
        if (!c.defaultValue.isNull())
            setValue(c.name, c.defaultValue);
    }
    emit rowsReset();
    emit currentChanged();
}

void RecordSet::edit()
{
    requireThat(!isEditing(), "registro já em edição");
    requireThat(m_current >= 0, "não há registro atual");
    // Editing works on a copy; m_rows keeps the loaded values, which post uses both to find
    // changes and to identify the row.
    m_pending = m_rows[m_current];
    setState(State::Editing);
}

void RecordSet::cancel()
{
    // Only an insert added a row to drop; current then moves to the last row, or -1 when none
    // remain.
    if (m_state == State::Inserting) {
        m_rows.removeAt(m_current);
        m_current = rowCount() - 1;
    }
    m_pending.clear();
    setState(State::Browsing);
    emit rowsReset();
    emit currentChanged();
}

bool RecordSet::isWritable(const QString &column) const
{
    const ColumnDef *c = m_table.column(column);
    if (!c || !c->generatedAs.isEmpty())
        return false;
    // Primary-key columns stay writable whatever setWritableColumns lists; generated columns and
    // columns outside the table never are.
    return m_writable.isEmpty() || m_writable.contains(column, Qt::CaseInsensitive)
           || m_table.primaryKey.contains(column, Qt::CaseInsensitive);
}

RowValues RecordSet::writableValues(const Row &row, bool loadedOnly) const
{
    RowValues values;
    const int count = loadedOnly ? m_loadedColumnCount : int(m_columns.size());
    for (int i = 0; i < count; ++i) {
        // With loadedOnly the filter is membership in the base table, not writability, because
        // these values identify the stored row rather than set it.
        if (loadedOnly ? m_table.hasColumn(m_columns[i]) : isWritable(m_columns[i]))
            values.set(m_columns[i], row[i]);
    }
    return values;
}

void RecordSet::post()
{
    if (!isEditing())
        return;
    Transaction tx(m_module);
    // If post(tx) or commit throws, applySaved never runs, so the set stays in editing with its
    // pending values.
    post(tx);
    tx.commit();
}

QVariant RecordSet::post(Transaction &tx)
{
    if (!isEditing())
        return key();
    // The lock is taken before the write check so that the check and the write see the same rows.
    tx.lock(m_table.name);
    if (m_writeCheck)
        m_writeCheck(tx, *this);

    const QDateTime now = ServerClock::now(tx.connection());
    const CurrentUser &user = m_module.currentUser();
    QVariant key;
    if (m_state == State::Inserting) {
        RowValues values = writableValues(m_pending, false);
        values.merge(AuditStamps::insertion(m_table, user, now));
        key = RowWriter::insert(tx, m_table, values);
    } else {
        const Row &original = m_rows[m_current];
        RowValues changes;
        for (int i = 0; i < m_columns.size(); ++i) {
            const bool changed = i >= original.size() || original[i] != m_pending[i]
                                 || original[i].isNull() != m_pending[i].isNull();
            if (changed && isWritable(m_columns[i]))
                changes.set(m_columns[i], m_pending[i]);
        }
        // changes carries only the modified writable columns plus the modification stamps, while
        // loaded carries every base-table column as read; updateUnchanged receives both.
        changes.merge(AuditStamps::modification(m_table, user, now));
        const RowValues loaded = writableValues(original, true);
        // Without the key among the query's columns the row could be neither identified nor read
        // back.
        requireThat(loaded.contains(m_table.keyColumn()), "a consulta não traz a chave da tabela");
        RowWriter::updateUnchanged(tx, m_table, changes, loaded);
        key = original[columnIndex(m_table.keyColumn())];
    }

    // Read the row back as the engine keeps it (defaults, key, rounding), so a
    // later update compares with what is really stored.
    Statement stored(tx.connection(), QString("SELECT * FROM %1 WHERE %2 = :key").arg(m_table.name, m_table.keyColumn()));
    stored.bind(":key", key);
    stored.exec();
    RowValues saved;
    // If no row comes back, saved stays empty and applySaved keeps the pending values.
    if (stored.next()) {
        const QSqlRecord record = stored.record();
        for (int i = 0; i < record.count(); ++i) {
            const QString column = record.fieldName(i).toLower();
            saved.set(column, m_module.dialect().fromStored(m_table.column(column), stored.value(i)));
        }
    }
    stored.finish();

    // The QPointer makes the commit callback do nothing if the set was destroyed before the caller
    // committed.
    QPointer<RecordSet> self(this);
    tx.onCommit([self, saved] {
        if (self)
            self->applySaved(saved);
    });
    return key;
}

void RecordSet::applySaved(const RowValues &saved)
{
    // Starts from the pending row so display columns keep their edited values, and stored values
    // override the rest: an insert whose pending id is null takes the id the engine assigned.
    Row row = m_pending;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (saved.contains(m_columns[i]))
            row[i] = saved.value(m_columns[i]);
    }
    m_rows[m_current] = row;
    m_pending.clear();
    setState(State::Browsing);
    emit rowsReset();
    emit currentChanged();
}

void RecordSet::deleteCurrent(const QList<ReferenceCheck> &checks)
{
    requireThat(!isEditing(), "registro em edição");
    if (m_current < 0)
        return;
    Transaction tx(m_module);
    Deletion::deleteChecked(tx, m_table, key(), checks);
    tx.commit();
    // Rows are dropped locally only after the commit; deleting index 2 of 3 rows leaves current at
    // 1, and deleting the only row leaves -1.
    m_rows.removeAt(m_current);
    m_current = qMin(m_current, rowCount() - 1);
    emit rowsReset();
    emit currentChanged();
}

void RecordSet::followMaster(RecordSet &master, const QString &masterColumn, const QString &sql)
{
    m_master = &master;
    m_masterColumn = masterColumn;
    m_detailSql = sql;
    // Both signals reload the detail: a new current row, and a state change such as a saved
    // insert, which gives the master a key.
    connect(&master, &RecordSet::currentChanged, this, &RecordSet::refreshFromMaster);
    connect(&master, &RecordSet::stateChanged, this, &RecordSet::refreshFromMaster);
    refreshFromMaster();
}

void RecordSet::refreshFromMaster()
{
    // A master row that is still being inserted has no stored key, so the detail is emptied
    // instead of queried.
    const bool masterSaved = m_master && m_master->currentIndex() >= 0
                             && m_master->state() != State::Inserting;
    // Any pending detail edit is discarded before reloading.
    if (isEditing())
        cancel();
    if (!masterSaved) {
        m_sql = m_detailSql;
        openEmpty();
        return;
    }
    open(m_detailSql, RowValues{{":master", m_master->value(m_masterColumn)}});
}

void RecordSet::setState(State state)
{
    // A no-op change emits nothing, so detail sets listening to stateChanged do not reload for
    // nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
