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
    QString password;  // with one, the conversation must be encrypted
    int connectTimeoutMs = connectLimitMs;
    int exchangeTimeoutMs = exchangeLimitMs;  // the whole conversation, connecting included
    QString trustedCertificates;  // a file of authorities to trust instead of the system's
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
    QString reason;  // why the relay was not reached, when the user can act on it

    bool sent() const { return outcome == Outcome::Sent; }
    // What the user is told when the message did not go; empty when it did.
    QString failureText() const;
};

// Sends over SMTP, through STARTTLS when the relay offers it (implicit TLS on
// port 465), authenticating with the identity when a password is given. The
// password never travels in clear: with one, a relay that offers no STARTTLS
// is not reached. The whole conversation, its end included, keeps to the relay's
// limit. The message carries its own Date and Message-ID; names outside
// ASCII travel as RFC 2047 words.
namespace SmtpMail {

MailResult send(const MailRelay &relay, const MailMessage &message);

}
