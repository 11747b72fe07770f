#pragma once

#include <QString>
#include <stdexcept>

// A failed statement, carrying the engine's own text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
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
};

// A check that runs inside the writing transaction refused the write; the
// message is the system's own text for that refusal.
class RefusedError : public DbError
{
public:
    explicit RefusedError(const QString &message) : DbError(message) {}
};
