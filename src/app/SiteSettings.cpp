/*
 * Turns the site's INI file into a SiteSettings. load picks the file, then SettingsFile::read
 * checks it and parses it line by line into values keyed "section/key". After that, fill copies
 * each value onto the defaults through typed readers that check it. Every check keeps only the
 * first problem and goes on, so a refused file still yields a SiteSettings whose problem says why.
 * fromArguments reads the command line first, and current and setCurrent keep the settings the
 * program started with in one static.
 */
#include "app/SiteSettings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// The size limit in bytes; larger files are refused before they are decoded.
constexpr qint64 largestFile = 64 * 1024;

// readLine refuses any section or key not listed here, so a misspelt key is an error rather than
// ignored.
const QMap<QString, QStringList> knownKeys = {
    {"database", {"engine", "folder", "host", "port", "name", "user", "password", "time_zone", "sslmode",
                  "sslrootcert"}},
    {"mail", {"relay", "port", "identity", "password", "mailbox", "picture"}},
    {"system", {"server_name"}},
};

// The values of one settings file by section and key, or the first reason why
// the file cannot be used.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path) : m_path(path) {}

    // Parses the whole file; returns false with problem() set at the first line or check that
    // fails.
    bool read();
    const QString &problem() const { return m_problem; }

    // Returns the value as written, or fallback when the key is absent; a key given empty returns
    // empty, not fallback.
    QString text(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A value that may be left out but, when given, is not empty.
    QString filled(const QString &section, const QString &key, const QString &fallback);
    // A value that must be given, not empty, once another one is.
    QString requiredWith(const QString &section, const QString &key, const QString &other);
    int port(const QString &section, const QString &key, int fallback);
    Engine engine(const QString &section, const QString &key, Engine fallback);
    SslMode sslMode(const QString &section, const QString &key, SslMode fallback);
    // A file name handed on to the server's driver, which reads ";" as the
    // end of an option.
    QString driverFile(const QString &section, const QString &key);

private:
    bool readLine(int number, const QString &line);
    bool has(const QString &section, const QString &key) const { return m_values.contains(section + '/' + key); }
    bool refuse(const QString &problem);
    bool invalid(const QString &detail) { return refuse(QString("Configuração inválida em %1: %2").arg(m_path, detail)); }
    bool invalidValue(const QString &section, const QString &key, const QString &why);

    QString m_path;
    // The section of the lines being read; it is empty before the first header, and keys there are
    // refused.
    QString m_section;
    // The sections seen, so read can require [database] even when it holds no key.
    QSet<QString> m_sections;
    QMap<QString, QString> m_values;  // by "section/key"
    QString m_problem;
};

// Keeps only the first problem, so later checks in fill cannot hide the earliest cause; it returns
// false so callers can return its result.
bool SettingsFile::refuse(const QString &problem)
{
    if (m_problem.isEmpty())
        m_problem = problem;
    return false;
}

// The message quotes the value as read, e.g. [mail] port = "x" followed by the reason.
bool SettingsFile::invalidValue(const QString &section, const QString &key, const QString &why)
{
    return invalid(QString("[%1] %2 = \"%3\" %4").arg(section, key, text(section, key), why));
}

// Existence, file kind, opening and size are checked in turn, each with its own message, before
// any decoding.
bool SettingsFile::read()
{
    QFile file(m_path);
    if (!file.exists())
        return refuse(QString("Arquivo de configuração não encontrado: %1.").arg(m_path));
    // A FIFO would wait for ever and a device never end.
    if (!QFileInfo(m_path).isFile())
        return refuse(QString("O arquivo de configuração %1 não é um arquivo comum.").arg(m_path));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QString("Não foi possível ler o arquivo de configuração %1: %2.").arg(m_path, file.errorString()));
    // Reads one byte past the limit: a file of exactly 65536 bytes passes, and one of 65537 reads
    // 65537 bytes and is refused.
    const QByteArray bytes = file.read(largestFile + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(QString("Não foi possível ler o arquivo de configuração %1: %2.").arg(m_path, file.errorString()));
    if (bytes.size() > largestFile)
        return refuse(QString("O arquivo de configuração %1 passa de %2 KiB.").arg(m_path).arg(largestFile / 1024));

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8(bytes);
    // Invalid UTF-8 refuses the whole file instead of keeping replacement characters.
    if (utf8.hasError())
        return invalid("o arquivo não está em UTF-8.");
    // A leading byte order mark is dropped; otherwise a first line "[database]" would not start
    // with "[" and would be refused as a bad line.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // Splitting on "\n" alone still reads CRLF files, because readLine trims the trailing "\r";
    // line numbers start at 1 for the messages.
    const QStringList lines = content.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!readLine(i + 1, lines[i]))
            return false;
    }
    // Checked after all lines, so the section may appear anywhere and may hold no keys.
    if (!m_sections.contains("database"))
        return invalid("falta a seção [database].");
    return true;
}

bool SettingsFile::readLine(int number, const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return true;
    // A line counts as a header only when both brackets are there, so "[mail" falls through to the
    // key=value check. Names are trimmed and lower-cased, so "[ Mail ]" opens mail. A repeated
    // header reopens its section.
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
        m_section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
        if (!knownKeys.contains(m_section))
            return invalid(QString("seção [%1] desconhecida; as seções são [database], [mail] e [system].")
                               .arg(trimmed.mid(1, trimmed.size() - 2)));
        m_sections.insert(m_section);
        return true;
    }
    // The first "=" splits the line, so "password = a=b;#" gives key password and value "a=b;#". A
    // line with no "=", or with "=" first (an empty key), is refused.
    const qsizetype equals = trimmed.indexOf('=');
    if (equals <= 0)
        return invalid(
            QString("a linha %1 (\"%2\") não é uma seção nem chave=valor.").arg(QString::number(number), trimmed));
    const QString key = trimmed.left(equals).trimmed().toLower();
    if (m_section.isEmpty())
        return invalid(QString("a chave %1 (linha %2) está fora de uma seção.").arg(key, QString::number(number)));
    if (!knownKeys.value(m_section).contains(key))
        return invalid(QString("[%1] a chave %2 é desconhecida.").arg(m_section, key));
    // Duplicates are refused even across a reopened section, because values are keyed by section
    // and key alone.
    if (has(m_section, key))
        return invalid(QString("[%1] a chave %2 aparece mais de uma vez.").arg(m_section, key));
    m_values.insert(m_section + '/' + key, trimmed.mid(equals + 1).trimmed());
    return true;
}

QString SettingsFile::text(const QString &section, const QString &key, const QString &fallback) const
{
    return m_values.value(section + '/' + key, fallback);
}

// An absent key gives fallback. A key given empty records a problem and returns the stored empty
// string.
QString SettingsFile::filled(const QString &section, const QString &key, const QString &fallback)
{
    if (has(section, key) && text(section, key).isEmpty())
        invalid(QString("[%1] %2 está vazio.").arg(section, key));
    return text(section, key, fallback);
}

// Checks only when other is non-empty. For example, relay set with mailbox absent records a
// problem; the result is the key's value or empty.
QString SettingsFile::requiredWith(const QString &section, const QString &key, const QString &other)
{
    if (!text(section, other).isEmpty() && text(section, key).isEmpty())
        invalid(QString("[%1] falta %2, exigido quando %3 é informado.").arg(section, key, other));
    return text(section, key);
}

// An absent key gives fallback. A value that is not an integer from 1 to 65535 records a problem
// and also gives fallback: "port = 70000" keeps 5432.
int SettingsFile::port(const QString &section, const QString &key, int fallback)
{
    if (!has(section, key))
        return fallback;
    bool ok = false;
    const int port = text(section, key).toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        invalidValue(section, key, "não é um número de porta (1 a 65535).");
        return fallback;
    }
    return port;
}

// parseEngine leaves engine untouched when it fails, so an unknown name records a problem and
// still returns fallback.
Engine SettingsFile::engine(const QString &section, const QString &key, Engine fallback)
{
    Engine engine = fallback;
    if (has(section, key) && !ConnectionSettings::parseEngine(text(section, key), &engine))
        invalidValue(section, key, "não é um motor conhecido (sqlite ou postgres).");
    return engine;
}

// As with engine: an unknown mode records a problem and keeps fallback.
SslMode SettingsFile::sslMode(const QString &section, const QString &key, SslMode fallback)
{
    SslMode mode = fallback;
    if (has(section, key) && !ConnectionSettings::parseSslMode(text(section, key), &mode))
        invalidValue(section, key, "não é um modo de conexão conhecido (disable, prefer, require ou verify-full).");
    return mode;
}

// A value containing ";" is still returned, with the problem recorded for load to report.
QString SettingsFile::driverFile(const QString &section, const QString &key)
{
    const QString file = filled(section, key, {});
    if (file.contains(';'))
        invalidValue(section, key, "não pode conter \";\".");
    return file;
}

// The first file of the standard places that is there in any form: one that
// cannot be read is refused, never passed over for the embedded default.
QString standardFile()
{
    // Folders are tried in the order Qt lists them, and the first hit wins.
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QFileInfo candidate(folder + '/' + SiteSettings::fileName());
        // A symbolic link counts even when its target is missing, so read refuses it as not found
        // instead of falling back to the embedded default.
        if (candidate.exists() || candidate.isSymLink())
            return candidate.filePath();
    }
    return {};
}

// Each reader starts from the value already in s, so absent keys keep the struct's defaults. user,
// password, time_zone, sslrootcert and the mail texts have no fallback and become empty when
// absent.
void fill(SiteSettings &s, SettingsFile &file)
{
    ConnectionSettings &c = s.connection;
    c.engine = file.engine("database", "engine", c.engine);
    c.folder = file.filled("database", "folder", c.folder);
    c.host = file.filled("database", "host", c.host);
    c.port = file.port("database", "port", c.port);
    c.database = file.filled("database", "name", c.database);
    c.user = file.text("database", "user");
    c.password = file.text("database", "password");
    c.timeZone = file.text("database", "time_zone");
    c.sslMode = file.sslMode("database", "sslmode", c.sslMode);
    c.sslRootCert = file.driverFile("database", "sslrootcert");

    s.mailRelay = file.text("mail", "relay");
    s.mailPort = file.port("mail", "port", s.mailPort);
    s.mailIdentity = file.text("mail", "identity");
    s.mailPassword = file.text("mail", "password");
    // mailbox is required once relay is given.
    s.notificationMailbox = file.requiredWith("mail", "mailbox", "relay");
    s.notificationPicture = file.text("mail", "picture");

    c.serverName = file.text("system", "server_name");
}

} // namespace

QString SiteSettings::fileName()
{
    return QStringLiteral("orvalume/orvalume.ini");
}

QString SiteSettings::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvalume";
}

// The data folder is set first, so a file without a folder key keeps it. When no file is found,
// the defaults come back with no problem. A failed read skips fill but still returns its problem.
SiteSettings SiteSettings::load(const QString &explicitFile)
{
    SiteSettings s;
    s.connection.folder = defaultDataFolder();
    s.sourceFile = explicitFile.isEmpty() ? standardFile() : explicitFile;
    if (s.sourceFile.isEmpty())
        return s;
    SettingsFile file(s.sourceFile);
    // fill runs only on a file read in full; its own checks may still add the problem copied
    // below.
    if (file.read())
        fill(s, file);
    s.problem = file.problem();
    return s;
}

namespace {

// A function-local static, so the defaults exist on first use, before setCurrent.
SiteSettings &startedWith()
{
    static SiteSettings settings;
    return settings;
}

} // namespace

const SiteSettings &SiteSettings::current()
{
    return startedWith();
}

// Replaces the stored copy in place, so references already taken from current() see the new
// values.
void SiteSettings::setCurrent(const SiteSettings &settings)
{
    startedWith() = settings;
}

// An empty name, as from "--settings=", is refused here rather than falling back to the standard
// places.
SiteSettings SiteSettings::loadNamed(const QString &file)
{
    if (!file.isEmpty())
        return load(file);
    SiteSettings refused;
    refused.problem = QStringLiteral("Informe o arquivo de configuração depois de --settings.");
    return refused;
}

SiteSettings SiteSettings::fromArguments(const QStringList &arguments)
{
    // parse fails on an unknown option or on --settings without a value, and errorText says which.
    // Positional words are refused with the usage line, so only clean arguments reach loadNamed or
    // load.
    QCommandLineParser parser;
    const QCommandLineOption settings("settings", "Arquivo de configuração do site.", "arquivo");
    parser.addOption(settings);
    SiteSettings refused;
    if (!parser.parse(arguments))
        refused.problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        refused.problem = QString("Argumento desconhecido: %1. Uso: orvalume [--settings ARQUIVO]")
                              .arg(parser.positionalArguments().first());
    else
        return parser.isSet(settings) ? loadNamed(parser.value(settings)) : load();
    return refused;
}
