#pragma once

#include <QString>

// One message: plain UTF-8 text with at most one file attached.
struct MailMessage {
    QString senderName;
    QString senderAddress;
    QString recipient;
    QString subject;
    QString body;        // lines separated by "\n"
    QString attachment;  // a file path; a file that cannot be read is left out
};

// The relay that takes the messages, and how long it is waited for.
struct MailRelay {
    static constexpr int connectLimitMs = 10000;
    static constexpr int exchangeLimitMs = 30000;

    QString host;  // empty: there is no relay
    int port = 587;
    QString identity;
    QString password;
    int connectTimeoutMs = connectLimitMs;
    int exchangeTimeoutMs = exchangeLimitMs;  // the whole conversation, connecting included
};

// What became of a message given to the relay.
struct MailResult {
    enum class Outcome {
        Sent,
        NotReached,  // no connection, or the relay fell silent or hung up
        Refused,     // the relay said no: its reply is in relayReply
    };

    Outcome outcome = Outcome::NotReached;
    QString relayReply;

    bool sent() const { return outcome == Outcome::Sent; }
    // What the user is told when the message did not go; empty when it did.
    QString failureText() const;
};

// Sends over SMTP, through STARTTLS when the relay offers it (implicit TLS on
// port 465), authenticating with the identity when one is given. The message
// carries its own Date and Message-ID; names outside ASCII travel as RFC 2047
// words.
namespace SmtpMail {

MailResult send(const MailRelay &relay, const MailMessage &message);

}
