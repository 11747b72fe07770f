#include "export/DbfWriter.h"

#include "data/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <filesystem>
#include <shapefil.h>

namespace {

constexpr int fieldNameLength = 10;
constexpr int longestText = 255;
const char *const windows1252CodePage = "LDID/87";

DBFHandle handleOf(void *handle)
{
    return static_cast<DBFHandle>(handle);
}

QString dateTimeText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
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
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder(text);
    if (bytes.size() == text.size() && !bytes.contains('\x1a'))
        return bytes;
    // Some character had no byte of its own (the encoder writes 0x1A for it,
    // or drops a lone surrogate): encode each one alone.
    bytes.clear();
    QStringDecoder decoder("windows-1252");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder one("windows-1252");
        const QByteArray encoded = one(character);
        const bool exact = encoded.size() == 1 && QString(decoder(encoded)) == character;
        bytes.append(exact ? encoded : QByteArray("?"));
        i += length - 1;
    }
    return bytes;
}

DbfWriter::Field DbfWriter::fieldFor(const ColumnDef &type)
{
    switch (type.type) {
    case ColumnType::Integer:
        return {'N', 11, 0};
    case ColumnType::Numeric:
        return {'N', type.width + 2, type.scale};
    case ColumnType::VarChar:
        return {'C', type.width, 0};
    case ColumnType::Text:
        return {'C', longestText, 0};
    case ColumnType::DateTime:
        return {'C', 19, 0, true};
    }
    return {'C', longestText, 0};
}

DbfWriter::DbfWriter(const QString &path, const QList<DbfColumn> &columns)
    : m_path(withExtension(path))
{
    const QFileInfo target(m_path);
    if (target.isDir() || !target.dir().exists())
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    // The name is only reserved here; the library makes the file again.
    QTemporaryFile reserved(target.dir().filePath(QStringLiteral(".%1.XXXXXX.dbf").arg(target.completeBaseName())));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    m_temporary = reserved.fileName();
    reserved.close();

    m_handle = DBFCreateEx(QFile::encodeName(m_temporary).constData(), windows1252CodePage);
    if (!m_handle) {
        discard();
        throw DbfError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    }
    const QDate today = QDate::currentDate();
    DBFSetLastModifiedDate(handleOf(m_handle), today.year() - 1900, today.month(), today.day());
    try {
        addFields(columns);
    } catch (...) {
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
        if (field.width < 1 || field.width > longestText
            || DBFAddNativeFieldType(handleOf(m_handle), windows1252(names[i]).constData(), field.kind, field.width,
                                     field.decimals) < 0)
            throw DbfError(QStringLiteral("A coluna %1 não cabe em uma tabela dBase.").arg(columns[i].name));
        m_fields.append(field);
    }
}

QByteArray DbfWriter::cell(const Field &field, const QVariant &value) const
{
    if (value.isNull() || (value.metaType().id() == QMetaType::QDateTime && !value.toDateTime().isValid()))
        return {};
    QByteArray text;
    if (field.kind == 'C') {
        text = windows1252(field.dateTime ? dateTimeText(value) : value.toString());
        if (text.size() > field.width && field.width == longestText)
            text.truncate(longestText);
    } else {
        bool ok = false;
        if (field.decimals == 0) {
            text = QByteArray::number(value.toLongLong(&ok));
        } else {
            const double number = value.toDouble(&ok);
            text = QByteArray::number(number, 'f', field.decimals);
        }
        if (!ok)
            throw DbfError(QStringLiteral("O valor \"%1\" não é um número.").arg(value.toString()));
        text = text.rightJustified(field.width, ' ');
    }
    if (text.size() > field.width)
        throw DbfError(
            QStringLiteral("O valor \"%1\" não cabe em %2 caracteres.").arg(value.toString()).arg(field.width));
    return text;
}

void DbfWriter::append(const QVariantList &values)
{
    if (!m_handle)
        throw DbfError(QStringLiteral("A tabela dBase já foi fechada."));
    const int row = int(m_rows);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        QByteArray text = cell(m_fields[i], i < values.size() ? values[i] : QVariant());
        if (!DBFWriteAttributeDirectly(handleOf(m_handle), row, int(i), text.data()))
            throw DbfError(QStringLiteral("Erro ao gravar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    }
    ++m_rows;
}

qint64 DbfWriter::expectedSize() const
{
    qint64 recordLength = 1;
    for (const Field &field : m_fields)
        recordLength += field.width;
    const qint64 headerLength = 32 + 32 * qint64(m_fields.size()) + 1;
    return headerLength + m_rows * recordLength + 1;
}

void DbfWriter::close()
{
    if (m_handle)
        DBFClose(handleOf(m_handle));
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
    close();
    // The library does not report a short write; the size does.
    if (QFileInfo(m_temporary).size() != expectedSize()) {
        discard();
        throw DbfError(failure);
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_temporary).toStdString(), QFile::encodeName(m_path).toStdString(),
                            error);
    if (error) {
        discard();
        throw DbfError(failure);
    }
    m_temporary.clear();
}

void copyRowsToDbf(Statement &rows, const QList<DbfColumn> &columns, qint64 expected, const QString &path,
                   const std::function<bool(qint64 written)> &progress)
{
    DbfWriter writer(path, columns);
    QVariantList values(columns.size());
    while (writer.rowCount() < expected && rows.next()) {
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
    if (writer.rowCount() < expected)
        throw DbfError(QStringLiteral("A consulta trouxe %1 de %2 registros.").arg(writer.rowCount()).arg(expected));
    writer.commit();
}
