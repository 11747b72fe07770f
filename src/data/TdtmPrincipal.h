#pragma once

#include "data/Connection.h"
#include "data/ConnectionSettings.h"
#include "data/CurrentUser.h"
#include "data/Dialect.h"

#include <QString>
#include <memory>

// The data module of one workstation: the three logical connections and the
// logged-in user. The program has one, reachable through instance(); tests make
// a second to play another workstation.
class TdtmPrincipal
{
public:
    static const QString mainName;    // BANCO_ORVA
    static const QString streetName;  // DB_Padrao
    static const QString siblingName; // DB_TEZVO

    explicit TdtmPrincipal(const ConnectionSettings &settings, const QString &instanceTag = {});
    ~TdtmPrincipal();
    TdtmPrincipal(const TdtmPrincipal &) = delete;
    TdtmPrincipal &operator=(const TdtmPrincipal &) = delete;

    // Connects BANCO_ORVA, DB_Padrao and DB_TEZVO in this order; false, with
    // the engine's text in errorText(), as soon as one fails. When the server
    // was refused for a reason the site can act on, refusal() tells it in the
    // user's words and errorText() is that reason.
    bool open();
    void close();
    QString errorText() const { return m_error; }
    QString refusal() const { return m_refusal; }

    const ConnectionSettings &settings() const { return m_settings; }
    const Dialect &dialect() const { return *m_dialect; }

    Connection &orva() { return m_orva; }
    Connection &padrao() { return m_padrao; }
    Connection &tezvo() { return m_tezvo; }
    Connection &connection(LogicalDb which);

    CurrentUser &currentUser() { return m_user; }
    const CurrentUser &currentUser() const { return m_user; }

    static TdtmPrincipal &instance();
    static bool hasInstance();
    static void setInstance(TdtmPrincipal *module);

private:
    bool openOne(Connection &connection);
    // Opens the connection's session with its settings (search path, time
    // zone, attached files); throws DbError.
    void startSession(Connection &connection);
    void reopen(Connection &connection);

    ConnectionSettings m_settings;
    std::unique_ptr<Dialect> m_dialect;
    Connection m_orva;
    Connection m_padrao;
    Connection m_tezvo;
    CurrentUser m_user;
    QString m_error;
    QString m_refusal;
};
