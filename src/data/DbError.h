#pragma once

#include <QString>
#include <stdexcept>

// A failed statement, carrying the engine's own text.
class DbError : public std::runtime_error
{
public:
    // An engine that gives no text still gets a message the user can read.
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()),
          m_message(message.trimmed().isEmpty() ? QStringLiteral("Erro no banco de dados.") : message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// An update that found no row as it was loaded: another workstation changed or
// deleted it in the meantime.
class ConcurrentChangeError : public DbError
{
public:
    ConcurrentChangeError()
        : DbError(QStringLiteral("O registro foi alterado ou excluído em outra estação de trabalho.\r"
                                 "Atualize a lista e repita a operação.")) {}
    // The same, told in the words of the row that went.
    explicit ConcurrentChangeError(const QString &message) : DbError(message) {}
};

// The session with the server was lost and has been made again. What the
// action had written went with the old session, so it is never repeated on
// the user's behalf.
class ConnectionLostError : public DbError
{
public:
    ConnectionLostError()
        : DbError(QStringLiteral("A conexão com o banco de dados foi perdida e refeita; repita a operação.")) {}
};

// A check that runs inside the writing transaction refused the write; the
// message is the system's own text for that refusal.
class RefusedError : public DbError
{
public:
    explicit RefusedError(const QString &message) : DbError(message) {}
};
