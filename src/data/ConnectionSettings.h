#pragma once

#include <QString>

enum class Engine { Sqlite, Postgres };

// How the connection to the server is encrypted, as libpq names the modes:
// prefer tries TLS without checking the certificate, require demands TLS,
// verify-full also demands a certificate signed by the root in sslrootcert
// and naming the host connected to.
enum class SslMode { Disable, Prefer, Require, VerifyFull };

// Where the three logical databases live.
struct ConnectionSettings {
    Engine engine = Engine::Sqlite;

    // Embedded engine: the folder that holds the three database files.
    QString folder;

    // Server engine: one database holding the schemas orva, padrao and tezvo.
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database = QStringLiteral("orva");
    QString user;
    QString password;
    SslMode sslMode = SslMode::Prefer;
    QString sslRootCert;  // the root certificate file; empty: libpq's own place

    // The workstation's time zone, given to each server session so that the
    // server clock and stored date-times read as local time. Empty: the system's.
    QString timeZone;

    // The name the site gives its server, shown to users; empty for none.
    QString serverName;
    // That name, or else where the data is: the embedded folder or the host.
    QString serverLabel() const;

    static QString engineName(Engine e) { return e == Engine::Sqlite ? "sqlite" : "postgres"; }
    static bool parseEngine(const QString &text, Engine *out);
    static QString sslModeName(SslMode mode);
    static bool parseSslMode(const QString &text, SslMode *out);
};
