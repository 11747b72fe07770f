/*
 * Owns one workstation's three database connections, all built on one Dialect chosen from the
 * settings' engine. It also keeps a program-wide pointer to the module that setInstance sets. Each
 * connection is named by its fixed name plus the instance tag, so a second module with another tag
 * gets its own driver registrations. open registers, configures and opens the connections in
 * order, stopping at the first failure, and gives each one a reconnect callback that closes and
 * restarts its session. close and the destructor unregister them again.
 */
#include "data/TdtmPrincipal.h"

#include "data/DbError.h"

#include <QSqlError>
#include <stdexcept>

const QString TdtmPrincipal::mainName = QStringLiteral("BANCO_ORVA");
const QString TdtmPrincipal::streetName = QStringLiteral("DB_Padrao");
const QString TdtmPrincipal::siblingName = QStringLiteral("DB_TEZVO");

namespace {
TdtmPrincipal *programModule = nullptr;
}

TdtmPrincipal::TdtmPrincipal(const ConnectionSettings &settings, const QString &instanceTag)
    : m_settings(settings),
      m_dialect(Dialect::create(settings.engine)),
      m_orva(mainName + instanceTag, LogicalDb::Orva, *m_dialect),
      m_padrao(streetName + instanceTag, LogicalDb::Padrao, *m_dialect),
      m_tezvo(siblingName + instanceTag, LogicalDb::Tezvo, *m_dialect)
{
}

TdtmPrincipal::~TdtmPrincipal()
{
    close();
    if (programModule == this)
        programModule = nullptr;
}

bool TdtmPrincipal::open()
{
    m_error.clear();
    m_refusal.clear();
    // The && chain stops at the first failure: later connections stay unregistered, and m_error
    // holds only that first failure.
    return openOne(m_orva) && openOne(m_padrao) && openOne(m_tezvo);
}

bool TdtmPrincipal::openOne(Connection &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), connection.name());
    m_dialect->configure(db, connection.logicalDb(), m_settings);
    // The callback captures this and the connection by reference, so it is only valid while this
    // module lives.
    connection.setReconnect([this, &connection] { reopen(connection); });
    try {
        startSession(connection);
    } catch (const DbError &e) {
        m_error = e.message();
        return false;
    }
    return true;
}

void TdtmPrincipal::startSession(Connection &connection)
{
    QSqlDatabase db = connection.database();
    if (!db.open()) {
        const QString driverText = db.lastError().text();
        // The non-empty refusal text replaces the driver's raw text in the thrown error; when it
        // is empty, the driver's text is used.
        m_refusal = m_dialect->connectionRefusal(driverText);
        throw DbError(m_refusal.isEmpty() ? driverText : m_refusal);
    }
    m_dialect->prepareSession(db, connection.logicalDb(), m_settings);
}

void TdtmPrincipal::reopen(Connection &connection)
{
    // Any open transaction died with the old session, so the flag is cleared first;
    // Statement::recoverSession has already read it before calling reconnect.
    connection.setInTransaction(false);
    connection.database().close();
    try {
        startSession(connection);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("Falha na conexão com o banco de dados!\r") + e.message());
    }
}

void TdtmPrincipal::close()
{
    // Connections are closed in the reverse order of opening.
    for (Connection *c : {&m_tezvo, &m_padrao, &m_orva}) {
        if (!QSqlDatabase::contains(c->name()))
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(c->name(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(c->name());
    }
}

Connection &TdtmPrincipal::connection(LogicalDb which)
{
    switch (which) {
    case LogicalDb::Padrao:
        return m_padrao;
    case LogicalDb::Tezvo:
        return m_tezvo;
    case LogicalDb::Orva:
        break;
    }
    // Orva, and any value outside the listed cases, falls through to the main connection.
    return m_orva;
}

TdtmPrincipal &TdtmPrincipal::instance()
{
    // Until setInstance has been called with a module, or after that module is destroyed, this
    // throws.
    if (!programModule)
        throw std::logic_error("módulo de dados não criado");
    return *programModule;
}

bool TdtmPrincipal::hasInstance()
{
    return programModule != nullptr;
}

void TdtmPrincipal::setInstance(TdtmPrincipal *module)
{
    programModule = module;
}
