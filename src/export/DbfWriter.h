#pragma once

#include "data/SchemaDefinition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

class Statement;
class QTemporaryFile;

// A column of an exported table: the name it has in the result and its type
// in the schema, which decides the dBase field.
struct DbfColumn {
    QString name;
    ColumnDef type;
    // Set for a column computed after the fetch from the values read before
    // it in the row; such a column is not read from the statement.
    std::function<QVariant(const QVariantList &row)> derive = {};

    // The column `column` of `table`, exported under `name` (its own name
    // when empty).
    static DbfColumn fromSchema(const QString &table, const QString &column, const QString &name = {});
    // A computed whole number.
    static DbfColumn integer(const QString &name);
};

// The table could not be written; the file that was there is untouched.
class DbfError : public std::runtime_error
{
public:
    explicit DbfError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The user stopped the export; the file that was there is untouched.
class DbfCancelled : public DbfError
{
public:
    DbfCancelled() : DbfError(QStringLiteral("Exportação cancelada.")) {}
};

// Writes one dBase III table (version byte 0x03, language driver 87, text in
// Windows-1252) row by row under a temporary name beside the chosen path, and
// puts it in place of the old file only when commit() succeeds. Destroyed
// without a commit, it leaves nothing behind. The path is a target as
// FileTarget takes it.
//
// Fields: integer N(11,0); numeric(p,s) N(p+2,s); varchar(n) C(n); text
// C(255); date-time C(19) "yyyy-MM-dd HH:mm:ss". A null is blank.
class DbfWriter
{
public:
    DbfWriter(const QString &path, const QList<DbfColumn> &columns);
    ~DbfWriter();
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    // The file written: the chosen path, with ".dbf" unless it ends so.
    QString path() const { return m_path; }
    qint64 rowCount() const { return m_rows; }

    // One row, a value for each column in order. Date-times come as QDateTime.
    void append(const QVariantList &values);
    void commit();

    static QString withExtension(const QString &path);
    // dBase field names: upper case, at most ten characters; a name already
    // taken becomes its first 10-k characters and the first free k-digit counter.
    static QStringList fieldNames(const QStringList &columns);
    // Windows-1252 bytes; a character without one becomes "?".
    static QByteArray windows1252(const QString &text);

private:
    struct Field {
        char kind;
        int width;
        int decimals = 0;
        bool dateTime = false;
    };
    static Field fieldFor(const ColumnDef &type);
    QByteArray cell(const Field &field, const QVariant &value) const;
    void addFields(const QList<DbfColumn> &columns);
    void close();
    void discard();
    qint64 expectedSize() const;

    QString m_path;
    QString m_target;  // the file that m_path names, through its links
    QString m_temporary;
    void *m_handle = nullptr;
    QList<Field> m_fields;
    qint64 m_rows = 0;
};

// Copies the rows of an executed forward-only statement into a dBase table
// at `path`, reporting the rows written; `progress` returning false cancels.
// Fewer rows than `expected` fail the copy. Throws DbfError (DbfCancelled on
// a cancel) or DbError, and then the old file stays as it was.
void copyRowsToDbf(Statement &rows, const QList<DbfColumn> &columns, qint64 expected, const QString &path,
                   const std::function<bool(qint64 written)> &progress = {});
