/*
 * Writes query results as dBase tables through the DBF functions of shapefil.h. DbfWriter reserves
 * a hidden temporary file next to the target and creates the table there, with one field per
 * column. It turns each cell into Windows-1252 text or a right-aligned number. On commit it checks
 * the file size and renames the file over the target. Any failure before the rename removes the
 * temporary file and leaves the target as it was. copyRowsToDbf feeds a writer from a statement
 * and stops at the expected count.
 */
#include "export/DbfWriter.h"

#include "data/Statement.h"
#include "export/FileTarget.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <filesystem>
#include <map>
#include <shapefil.h>
#include <sys/stat.h>

namespace {

// dBase keeps a field name in at most ten characters.
constexpr int fieldNameLength = 10;
// A dBase character field's width is stored in one byte, so 255 is the widest; text columns get
// exactly this.
constexpr int longestText = 255;
const char *const windows1252CodePage = "LDID/87";

// The characters Windows-1252 puts in 0x80-0x9F; the rest of its bytes are
// those of Latin-1, and its five unused bytes keep the control characters of
// the same number.
const std::map<char16_t, char> windows1252Specials = {
    {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'}, {0x2020, '\x86'},
    {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'}, {0x2039, '\x8B'}, {0x0152, '\x8C'},
    {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'}, {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'},
    {0x2013, '\x96'}, {0x2014, '\x97'}, {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'},
    {0x0153, '\x9C'}, {0x017E, '\x9E'}, {0x0178, '\x9F'}, {0x0081, '\x81'}, {0x008D, '\x8D'}, {0x008F, '\x8F'},
    {0x0090, '\x90'}, {0x009D, '\x9D'},
};

// m_handle is declared as void* in the header; this casts it back to the library's handle.
DBFHandle handleOf(void *handle)
{
    return static_cast<DBFHandle>(handle);
}

// "yyyy-MM-dd HH:mm:ss", written without the locale-aware formatter: an export
// writes millions of them.
QString dateTimeText(const QVariant &value)
{
    // A value that is not a QDateTime, such as a string, is written through toString as it is.
    if (value.metaType().id() != QMetaType::QDateTime)
        return value.toString();
    const QDateTime at = value.toDateTime();
    const QDate day = at.date();
    const QTime time = at.time();
    // Zero padding keeps the text at 19 characters for four-digit years, e.g. 5 March at 9:07:03
    // gives "...-03-05 09:07:03".
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second());
}

// The table takes the place of the file it replaces with that file's
// permissions, and a new table gets those of any new file, not the private
// ones of a temporary file.
void givePermissionsOfTarget(const QString &temporary, const QFileInfo &target)
{
    // Replacing a file keeps that file's permissions.
    if (target.exists()) {
        QFile::setPermissions(temporary, QFile::permissions(target.filePath()));
        return;
    }
    // umask can only be read by setting it, so it is set to 0 and put straight back. With a mask
    // of 022 the table gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
}

} // namespace

DbfColumn DbfColumn::fromSchema(const QString &table, const QString &column, const QString &name)
{
    const ColumnDef *def = tableDefinition(table).column(column);
    if (!def)
        throw DbfError(QStringLiteral("A coluna %1 não existe na tabela %2.").arg(column, table));
    return {name.isEmpty() ? def->name : name, *def};
}

DbfColumn DbfColumn::integer(const QString &name)
{
    ColumnDef def;
    def.name = name;
    def.type = ColumnType::Integer;
    return {name, def};
}

QString DbfWriter::withExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".dbf");
}

QStringList DbfWriter::fieldNames(const QStringList &columns)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &column : columns) {
        const QString upper = column.toUpper();
        QString name = upper.left(fieldNameLength);
        // Worked example: "Nome_Proprietario" takes "NOME_PROPR". A later "Nome_Propr_X" also cuts
        // to "NOME_PROPR", so counter 1 gives "NOME_PROP1". Once the counter reaches 10, digits
        // becomes 2 and the name is "NOME_PRO10".
        for (int digits = 1, counter = 1; taken.contains(name); ++counter) {
            if (QString::number(counter).size() > digits)
                ++digits;
            name = upper.left(fieldNameLength - digits) + QString::number(counter);
        }
        taken.insert(name);
        names.append(name);
    }
    return names;
}

QByteArray DbfWriter::windows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Below 0x80 and from 0xA0 to 0xFF, a UTF-16 unit equals its Windows-1252 byte; other
        // units are looked up in the map, and anything else becomes '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
            continue;
        }
        const auto special = windows1252Specials.find(c);
        bytes.append(special != windows1252Specials.end() ? special->second : '?');
        // A character beyond the 16-bit range has no byte either: one "?" for both halves.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return bytes;
}

DbfWriter::Field DbfWriter::fieldFor(const ColumnDef &type)
{
    switch (type.type) {
    case ColumnType::Integer:
        // Eleven characters hold -2147483648, the longest 32-bit integer.
        return {'N', 11, 0};
    case ColumnType::Numeric:
        // Two characters are added to the precision, e.g. numeric(10,2) gives N(12,2), and
        // "-12345678.90" fills all 12.
        return {'N', type.width + 2, type.scale};
    case ColumnType::VarChar:
        return {'C', type.width, 0};
    case ColumnType::Text:
        return {'C', longestText, 0};
    case ColumnType::DateTime:
        // A date-time is kept as text of exactly the 19 characters dateTimeText writes.
        return {'C', 19, 0, true};
    }
    // Reached only for a type value outside the cases above, which is then written as text.
    return {'C', longestText, 0};
}

DbfWriter::DbfWriter(const QString &path, const QList<DbfColumn> &columns)
    : m_path(withExtension(path))
{
    QString refused;
    m_target = FileTarget::resolve(m_path, &refused);
    // FileTarget's refusal message becomes the error text.
    if (m_target.isEmpty())
        throw DbfError(refused);
    const QFileInfo target(m_target);
    if (!target.dir().exists())
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    // The name is only reserved here; the library makes the file again.
    QTemporaryFile reserved(target.dir().filePath(QStringLiteral(".%1.XXXXXX.dbf").arg(target.completeBaseName())));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    m_temporary = reserved.fileName();
    reserved.close();

    // Permissions are set on the reserved name before the library writes to it.
    givePermissionsOfTarget(m_temporary, target);
    m_handle = DBFCreateEx(QFile::encodeName(m_temporary).constData(), windows1252CodePage);
    if (!m_handle) {
        discard();
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    }
    const QDate today = QDate::currentDate();
    // The dBase header stores the year as years since 1900.
    DBFSetLastModifiedDate(handleOf(m_handle), today.year() - 1900, today.month(), today.day());
    try {
        addFields(columns);
    } catch (...) {
        // A constructor that throws never runs the destructor, so the temporary file has to be
        // removed here.
        discard();
        throw;
    }
}

DbfWriter::~DbfWriter()
{
    discard();
}

void DbfWriter::addFields(const QList<DbfColumn> &columns)
{
    QStringList sourceNames;
    for (const DbfColumn &column : columns)
        sourceNames.append(column.name);
    const QStringList names = fieldNames(sourceNames);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Field field = fieldFor(columns[i].type);
        // Widths outside 1..255 are refused before the library is called, e.g. varchar(300). The
        // library returns a negative value when it rejects a field.
        if (field.width < 1 || field.width > longestText
            || DBFAddNativeFieldType(handleOf(m_handle), windows1252(names[i]).constData(), field.kind, field.width,
                                     field.decimals) < 0)
            throw DbfError(QStringLiteral("A coluna %1 não cabe em uma tabela dBase.").arg(columns[i].name));
        m_fields.append(field);
    }
}

QByteArray DbfWriter::cell(const Field &field, const QVariant &value) const
{
    // An invalid QDateTime counts as null, so the cell is written blank like a null.
    if (value.isNull() || (value.metaType().id() == QMetaType::QDateTime && !value.toDateTime().isValid()))
        return {};
    QByteArray text;
    if (field.kind == 'C') {
        text = windows1252(field.dateTime ? dateTimeText(value) : value.toString());
        // Only 255-wide text fields are cut short. A varchar value longer than its field still
        // reaches the size check below and throws.
        if (text.size() > field.width && field.width == longestText)
            text.truncate(longestText);
    } else {
        bool ok = false;
        if (field.decimals == 0) {
            text = QByteArray::number(value.toLongLong(&ok));
        } else {
            const double number = value.toDouble(&ok);
            // E.g. 3.14159 in N(12,2) gives "3.14", then eight spaces before it.
            text = QByteArray::number(number, 'f', field.decimals);
        }
        if (!ok)
            throw DbfError(QStringLiteral("O valor \"%1\" não é um número.").arg(value.toString()));
        text = text.rightJustified(field.width, ' ');
    }
    // Catches numbers wider than their field, e.g. 12 digits in N(11,0).
    if (text.size() > field.width)
        throw DbfError(
            QStringLiteral("O valor \"%1\" não cabe em %2 caracteres.").arg(value.toString()).arg(field.width));
    return text;
}

void DbfWriter::append(const QVariantList &values)
{
    if (!m_handle)
        throw DbfError(QStringLiteral("A tabela dBase já foi fechada."));
    // The library numbers records by int, and each append writes record m_rows.
    const int row = int(m_rows);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Values missing at the end of the list are written blank.
        QByteArray text = cell(m_fields[i], i < values.size() ? values[i] : QVariant());
        if (!DBFWriteAttributeDirectly(handleOf(m_handle), row, int(i), text.data()))
            throw DbfError(QStringLiteral("Erro ao gravar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    }
    ++m_rows;
}

qint64 DbfWriter::expectedSize() const
{
    // The extra byte is each record's deletion flag.
    qint64 recordLength = 1;
    for (const Field &field : m_fields)
        recordLength += field.width;
    // A 32-byte file header, 32 bytes per field descriptor and one terminator byte. With widths 11
    // and 19 and 100 rows: 97 + 100 × 31 + 1 = 3198.
    const qint64 headerLength = 32 + 32 * qint64(m_fields.size()) + 1;
    return headerLength + m_rows * recordLength + 1;
}

void DbfWriter::close()
{
    if (m_handle)
        DBFClose(handleOf(m_handle));
    // Clearing the handle makes a second close, from discard or the destructor, do nothing.
    m_handle = nullptr;
}

void DbfWriter::discard()
{
    close();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

void DbfWriter::commit()
{
    const QString failure = QStringLiteral("Erro ao gravar o arquivo %1.").arg(QDir::toNativeSeparators(m_path));
    if (!m_handle)
        throw DbfError(failure);
    // Closing first lets the library write its header and row count, so the size below can be
    // checked.
    close();
    // The library does not report a short write; the size does.
    if (QFileInfo(m_temporary).size() != expectedSize()) {
        discard();
        throw DbfError(failure);
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_temporary).toStdString(), QFile::encodeName(m_target).toStdString(),
                            error);
    if (error) {
        discard();
        throw DbfError(failure);
    }
    // The temporary name now belongs to the target, so the destructor's discard must not remove
    // anything under it.
    m_temporary.clear();
}

void copyRowsToDbf(Statement &rows, const QList<DbfColumn> &columns, qint64 expected, const QString &path,
                   const std::function<bool(qint64 written)> &progress)
{
    DbfWriter writer(path, columns);
    QVariantList values(columns.size());
    // Rows beyond the expected count are not read. The count and the rows are expected to come
    // from the same snapshot.
    while (writer.rowCount() < expected && rows.next()) {
        // A derived column takes no statement column, so the statement's column index moves ahead
        // of i only for read columns.
        int read = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].derive)
                values[i] = columns[i].derive(values);
            else if (columns[i].type.type == ColumnType::DateTime)
                values[i] = rows.dateTime(read++);
            else
                values[i] = rows.value(read++);
        }
        writer.append(values);
        if (progress && !progress(writer.rowCount()))
            throw DbfCancelled();
    }
    rows.finish();
    // A statement that returned fewer rows than were counted fails here. The writer is then
    // destroyed without a commit, and its temporary file goes with it.
    if (writer.rowCount() < expected)
        throw DbfError(QStringLiteral("A consulta trouxe %1 de %2 registros.").arg(writer.rowCount()).arg(expected));
    writer.commit();
}
