/*
 * Writes and reads the backup archive's layout: magic text, format version, engine, schema
 * version, part names, then a SHA-256 of that header. After that comes each part as name, length,
 * bytes and a SHA-256 over name, length and bytes. write streams each source through QSaveFile, so
 * the target only appears when complete. Reader walks the same layout for verify, which keeps no
 * bytes, and for extract, which writes them into files. Every length and count read is bounded or
 * checked against the file's size before it is used.
 */
#include "BackupArchive.h"

#include "export/FileTarget.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray magic = QByteArrayLiteral("ORVALUME-BACKUP\n");
// readHeader accepts only this exact value.
constexpr quint32 formatVersion = 1;
// Parts move in 1 << 20 = 1048576-byte pieces, so a large database file is never held in memory
// whole.
constexpr qint64 chunk = 1 << 20;
// A header claiming more than 16 parts is read as damage rather than looped over.
constexpr quint32 mostParts = 16;
// Every text, engine or part name, is capped at 256 UTF-8 bytes when read.
constexpr quint32 longestName = 256;

// Texts go as a length and UTF-8, so that a damaged length is seen before
// anything is made of it.
void writeText(QDataStream &stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is a quint32 in QDataStream's default big-endian order, followed by the raw bytes
    // with no terminator.
    stream << quint32(bytes.size());
    stream.writeRawData(bytes.constData(), int(bytes.size()));
}

bool readText(QDataStream &stream, QString *text)
{
    quint32 size = 0;
    stream >> size;
    // The size is checked before the buffer is allocated, so a damaged length such as 4000000000
    // fails without allocating.
    if (stream.status() != QDataStream::Ok || size > longestName)
        return false;
    QByteArray bytes(size, '\0');
    // A short read means the file ended inside the text.
    if (stream.readRawData(bytes.data(), int(size)) != int(size))
        return false;
    *text = QString::fromUtf8(bytes);
    return true;
}

QString damaged(const QString &path, const QString &detail)
{
    return QStringLiteral("O arquivo %1 não é uma cópia de segurança do Orvalume ou está danificado (%2); "
                          "nada foi restaurado.")
        .arg(QDir::toNativeSeparators(path), detail);
}

// The same bytes are rebuilt from the parsed fields when reading, so the stored sum checks every
// field as it was understood.
QByteArray headerBytes(const BackupArchive::Header &header)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so the encoding does not follow Qt's default.
    stream.setVersion(QDataStream::Qt_6_0);
    stream.writeRawData(magic.constData(), magic.size());
    stream << formatVersion;
    writeText(stream, header.engine);
    stream << qint32(header.schemaVersion) << quint32(header.parts.size());
    for (const QString &part : header.parts)
        writeText(stream, part);
    return bytes;
}

// Returns the 32-byte digest that the archive stores after the header and after each part.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A part's sum covers its name and length as well as its bytes.
QByteArray partPrefix(const QString &name, quint64 length)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    writeText(stream, name);
    stream << length;
    return bytes;
}

bool copyPart(QFile &source, QIODevice &target, QCryptographicHash &hash)
{
    // An empty read before the end means a read error, reported as failure rather than looping
    // forever.
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        if (bytes.isEmpty() || target.write(bytes) != bytes.size())
            return false;
        hash.addData(bytes);
    }
    // Catches an error that ended the loop through atEnd rather than through an empty read.
    return source.error() == QFileDevice::NoError;
}

// Reads the file part by part; `sink` (may be null) gets each part's bytes.
class Reader
{
public:
    explicit Reader(const QString &path) : m_path(path), m_file(path) {}

    bool readHeader(BackupArchive::Header *header, QString *why)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(m_path), m_file.errorString());
            return false;
        }
        // The magic is compared as raw bytes before QDataStream touches the file.
        if (m_file.read(magic.size()) != magic)
            return fail(why, "cabeçalho desconhecido");
        QDataStream stream(&m_file);
        stream.setVersion(QDataStream::Qt_6_0);
        quint32 version = 0;
        stream >> version;
        if (stream.status() != QDataStream::Ok || version != formatVersion)
            return fail(why, "versão do formato desconhecida");
        qint32 schemaVersion = 0;
        quint32 count = 0;
        if (!readText(stream, &header->engine))
            return fail(why, "cabeçalho danificado");
        stream >> schemaVersion >> count;
        if (stream.status() != QDataStream::Ok || count > mostParts)
            return fail(why, "cabeçalho danificado");
        header->schemaVersion = schemaVersion;
        for (quint32 i = 0; i < count; ++i) {
            QString part;
            if (!readText(stream, &part))
                return fail(why, "cabeçalho danificado");
            header->parts << part;
        }
        // Recomputes the header bytes from the parsed fields; any changed byte gives a different
        // sum and the file is refused.
        if (m_file.read(32) != sha256(headerBytes(*header)))
            return fail(why, "cabeçalho danificado");
        return true;
    }

    // The next part, written to `sink` when given.
    bool readPart(const QString &expectedName, QIODevice *sink, QString *why)
    {
        QDataStream stream(&m_file);
        stream.setVersion(QDataStream::Qt_6_0);
        QString name;
        quint64 length = 0;
        const bool named = readText(stream, &name);
        stream >> length;
        if (!named || stream.status() != QDataStream::Ok)
            return fail(why, "arquivo incompleto");
        // Parts must appear in the header's order; a different name means the file was altered.
        if (name != expectedName)
            return fail(why, "parte " + expectedName + " danificada");
        // The claimed length may not exceed the bytes left in the file. For example, a length of
        // 2^40 in a 10 MB file is refused before reading.
        if (length > quint64(m_file.size() - m_file.pos()))
            return fail(why, "arquivo incompleto");
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(partPrefix(name, length));
        // Reads at most one chunk at a time; the hash is fed even when there is no sink, so verify
        // checks the same sum as extract.
        for (quint64 left = length; left > 0;) {
            const QByteArray bytes = m_file.read(qMin<quint64>(left, chunk));
            if (bytes.isEmpty())
                return fail(why, "arquivo incompleto");
            hash.addData(bytes);
            if (sink && sink->write(bytes) != bytes.size()) {
                *why = QStringLiteral("Não foi possível gravar %1: %2").arg(expectedName, sink->errorString());
                return false;
            }
            left -= bytes.size();
        }
        // The 32 bytes after the part must equal the hash of its prefix and bytes.
        if (m_file.read(32) != hash.result())
            return fail(why, "soma de verificação de " + expectedName + " não confere");
        return true;
    }

    // Trailing bytes after the last part are damage; fail always returns false, so the expression
    // is false then.
    bool atEnd(QString *why) { return m_file.atEnd() || fail(why, "dados após o fim"); }

private:
    bool fail(QString *why, const QString &detail)
    {
        *why = damaged(m_path, detail);
        return false;
    }

    QString m_path;
    QFile m_file;
};

} // namespace

// `sources` is read by index alongside header.parts, so it must have at least as many entries, in
// the same order.
bool BackupArchive::write(const QString &path, const Header &header, const QStringList &sources, QString *why)
{
    const QString target = FileTarget::resolve(path, why);
    if (target.isEmpty())
        return false;
    QSaveFile file(target);
    // cancelWriting discards the temporary file, so a failed write never touches an existing
    // target.
    const auto failed = [&] {
        *why = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // it holds personal data
    const QByteArray head = headerBytes(header);
    if (file.write(head) != head.size() || file.write(sha256(head)) != 32)
        return failed();
    for (int i = 0; i < header.parts.size(); ++i) {
        QFile source(sources.at(i));
        if (!source.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("Não foi possível ler %1: %2").arg(sources.at(i), source.errorString());
            file.cancelWriting();
            return false;
        }
        // The length is taken from the file's size when opened and written before its bytes, so
        // the reader knows where the part ends.
        const QByteArray prefix = partPrefix(header.parts.at(i), quint64(source.size()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(prefix);
        if (file.write(prefix) != prefix.size() || !copyPart(source, file, hash)
            || file.write(hash.result()) != 32)
            return failed();
    }
    // commit puts the complete file in place; if that fails, the message is set through failed().
    return file.commit() || failed();
}

bool BackupArchive::verify(const QString &path, Header *header, QString *why)
{
    // Reads every part without keeping it, so a cut or damaged file is found before anything is
    // written.
    Reader reader(path);
    if (!reader.readHeader(header, why))
        return false;
    for (const QString &part : header->parts) {
        if (!reader.readPart(part, nullptr, why))
            return false;
    }
    return reader.atEnd(why);
}

bool BackupArchive::extract(const QString &path, const QString &folder, const QString &prefix, QString *why)
{
    // The file is read and checked again because it may have changed since verify accepted it.
    Reader reader(path);
    Header header;
    if (!reader.readHeader(&header, why))
        return false;
    for (const QString &part : header.parts) {
        QFile target(QDir(folder).filePath(prefix + part));
        // Each part is created owner-only and truncated, replacing any leftover with the same
        // prefixed name.
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            *why = QStringLiteral("Não foi possível gravar %1: %2").arg(target.fileName(), target.errorString());
            return false;
        }
        if (!reader.readPart(part, &target, why))
            return false;
        // Flushing reports a write error the buffered writes may still hold, before the next part
        // starts.
        if (!target.flush()) {
            *why = QStringLiteral("Não foi possível gravar %1: %2").arg(target.fileName(), target.errorString());
            return false;
        }
    }
    return reader.atEnd(why);
}
