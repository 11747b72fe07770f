/*
 * Sends one mail through libcurl's SMTP support. send() builds the envelope, the headers and a
 * MIME body made of a text part plus an optional attachment. It then sets the relay's encryption,
 * credentials and time limits on one easy handle and performs the exchange. A debug callback
 * collects the relay's reply lines so that outcome() can tell a refusal from a relay that was
 * never reached. After the exchange the socket is shut down so that handle cleanup cannot linger.
 */
#include "scheduling/SmtpMail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>

#include <curl/curl.h>
#include <sys/socket.h>

#include <memory>

namespace {

// One RFC 2047 word holds at most 75 characters: 45 bytes of text in base64.
constexpr qsizetype wordBytes = 45;

// The function-local static makes curl_global_init run only on the first call, before any easy
// handle is created.
void initialiseCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

// The text as "=?UTF-8?B?...?=" words, never cutting a character in two.
QList<QByteArray> encodedWords(const QString &text)
{
    // Starting from one empty chunk, each character goes whole into the current chunk or opens a
    // new one. For example, 'ç' is two UTF-8 bytes, so when 44 bytes are already held it starts
    // the next chunk. A full chunk of 45 bytes becomes 60 base64 characters, or 72 with the
    // markers.
    QList<QByteArray> chunks{QByteArray()};
    for (const char32_t codePoint : text.toUcs4()) {
        const QByteArray character = QString::fromUcs4(&codePoint, 1).toUtf8();
        if (chunks.last().size() + character.size() > wordBytes)
            chunks.append(QByteArray());
        chunks.last() += character;
    }
    QList<QByteArray> words;
    for (const QByteArray &chunk : chunks)
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words;
}

bool isPrintableAscii(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

// A word that a display name may hold as it is (an RFC 5322 atom).
bool isAtom(const QString &word)
{
    static const QString symbols = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) {
        return c.unicode() < 0x7f && (c.isLetterOrNumber() || symbols.contains(c));
    });
}

// The text for a header: words that may stand as they are stay readable, the
// others become encoded words, a run of them together so that the blanks
// between them survive decoding.
QList<QByteArray> headerWords(const QString &text, bool (*plain)(const QString &))
{
    QList<QByteArray> words;
    if (text.isEmpty())
        return words;
    QStringList run;
    const auto encodeRun = [&] {
        if (!run.isEmpty())
            words += encodedWords(run.join(' '));
        run.clear();
    };
    for (const QString &word : text.split(' ')) {
        // Empty words from doubled spaces, and any word holding "=?", go into the encoded run so
        // that a decoder cannot mistake a plain word for an encoded one. Example: "Relatório de
        // março" under isPrintableAscii yields an encoded word, the plain word "de", then a second
        // encoded word.
        if (!word.isEmpty() && plain(word) && !word.contains(QLatin1String("=?"))) {
            encodeRun();
            words.append(word.toLatin1());
        } else {
            run.append(word);
        }
    }
    encodeRun();
    return words;
}

// "Name: words" on lines of at most 78 characters where the words allow it.
QByteArray headerLine(const QByteArray &name, const QList<QByteArray> &words)
{
    QByteArray line = name + ':';
    qsizetype lineLength = line.size();
    for (const QByteArray &word : words) {
        // A word that would pass column 78 starts a continuation line that begins with a space.
        // Example: "Subject:" (8 characters) plus a 72-character word gives 81, so the line folds
        // and its length restarts at 73. A word longer than 77 characters still overflows its own
        // line.
        const bool fold = lineLength + 1 + word.size() > 78;
        line += fold ? QByteArray("\r\n ") : QByteArray(" ");
        lineLength = (fold ? 0 : lineLength) + 1 + word.size();
        line += word;
    }
    return line;
}

QByteArray angleAddress(const QString &address)
{
    return '<' + address.toUtf8() + '>';
}

QByteArray messageId(const QString &senderAddress)
{
    const QString domain = senderAddress.section('@', 1);
    return '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
           + (domain.isEmpty() ? QByteArray("orvalume") : domain.toUtf8()) + '>';
}

QByteArray relayUrl(const MailRelay &relay)
{
    // A host that contains a colon is an IPv6 literal and needs brackets in the URL. Port 465
    // selects smtps, where TLS starts on connect; any other port uses smtp, upgraded through
    // STARTTLS as CURLOPT_USE_SSL directs.
    const QString host = relay.host.contains(':') ? '[' + relay.host + ']' : relay.host;
    return (relay.port == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8();
}

// The relay's replies as they arrive, keeping the last one that said no. A
// reply may run over several lines ("550-...", "550 ...").
struct RelayReplies {
    QByteArray lines;
    QByteArray lastRefusal;

    void take(const QByteArray &line)
    {
        lines += line.trimmed();
        // A '-' as the fourth character marks a continuation line; such lines are kept, joined by
        // '\r', until the final line arrives. Example: "550-Mailbox" then "550 unavailable" store
        // "550-Mailbox\r550 unavailable" as the refusal. Only a final line starting with 4 or 5
        // records a refusal, but every final line clears the buffer.
        const bool final = line.size() < 4 || line.at(3) != '-';
        if (!final) {
            lines += '\r';
            return;
        }
        if (line.startsWith('4') || line.startsWith('5'))
            lastRefusal = lines;
        lines.clear();
    }
};

// libcurl reports the SMTP server's response lines as CURLINFO_HEADER_IN, and the other trace
// types are ignored. A debug callback is expected to return 0.
int onTrace(CURL *, curl_infotype type, char *data, size_t size, void *replies)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<RelayReplies *>(replies)->take(QByteArray(data, qsizetype(size)));
    return 0;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using List = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using Mime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;

void append(List &list, const QByteArray &item)
{
    // On failure curl_slist_append returns null and leaves the old list intact, so the item is
    // dropped and ownership is unchanged. On success the returned head is taken over without
    // freeing the old one, which the grown list still contains.
    curl_slist *grown = curl_slist_append(list.get(), item.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

List headers(const MailMessage &message)
{
    List list(nullptr, curl_slist_free_all);
    append(list, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    append(list, "Message-ID: " + messageId(message.senderAddress));
    // The sender's name keeps RFC 5322 atoms as they stand, and the angle-bracketed address
    // follows in the same folded header.
    append(list, headerLine("From", headerWords(message.senderName, isAtom) << angleAddress(message.senderAddress)));
    append(list, "To: " + angleAddress(message.recipient));
    // The subject keeps every printable ASCII word; only words with other characters are encoded.
    append(list, headerLine("Subject", headerWords(message.subject, isPrintableAscii)));
    return list;
}

// The body travels with CRLF line ends whatever the text used.
QByteArray wireBody(const QString &body)
{
    QString text = body;
    // Existing CRLF pairs and lone CRs are first reduced to LF, so the second replace cannot
    // produce CR CR LF. Example: "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    return text.replace('\n', QStringLiteral("\r\n")).toUtf8();
}

void addAttachment(curl_mime *mime, const QString &path)
{
    // An empty path, a file that will not open or a read error leaves the message without its
    // attachment and reports no error.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    curl_mimepart *part = curl_mime_addpart(mime);
    // curl_mime_data copies the bytes, so the local buffer may be freed before the transfer. The
    // type comes from QMimeDatabase for the path, and the part travels as base64.
    curl_mime_data(part, bytes.constData(), size_t(bytes.size()));
    curl_mime_type(part, QMimeDatabase().mimeTypeForFile(path).name().toUtf8().constData());
    curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    curl_mime_encoder(part, "base64");
}

Mime content(CURL *curl, const MailMessage &message)
{
    // The text part is added first, then the attachment if there is one.
    Mime mime(curl_mime_init(curl), curl_mime_free);
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = wireBody(message.body);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    addAttachment(mime.get(), message.attachment);
    return mime;
}

MailResult outcome(CURLcode code, const RelayReplies &replies)
{
    // The order matters. A TLS refusal is checked before the relay's replies, and a Refused result
    // needs a recorded 4xx or 5xx final reply. Any other failure counts as not reached, with no
    // reason given.
    if (code == CURLE_OK)
        return {MailResult::Outcome::Sent, {}, {}};
    if (code == CURLE_USE_SSL_FAILED)
        return {MailResult::Outcome::NotReached, {},
                QStringLiteral("O servidor de e-mail não oferece conexão segura; a senha não foi enviada.")};
    if (!replies.lastRefusal.isEmpty())
        return {MailResult::Outcome::Refused, QString::fromUtf8(replies.lastRefusal), {}};
    return {MailResult::Outcome::NotReached, {}, {}};
}

// Seconds at less than a byte a second after which the relay is taken as gone.
long stalledSeconds(const MailRelay &relay)
{
    // Example: the 30000 ms default gives 15 seconds below one byte a second before libcurl gives
    // up. Any limit under 2000 ms still gives 1 second.
    return std::max(1L, long(relay.exchangeTimeoutMs / 2000));
}

// Once the message's fate is known the connection is dropped: libcurl would
// otherwise send QUIT when the handle goes and wait for the reply well past
// any limit given to it.
void dropConnection(CURL *curl)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    // Shutting down both directions makes the QUIT that cleanup would send fail at once, instead
    // of waiting for a reply.
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
}

} // namespace

QString MailResult::failureText() const
{
    switch (outcome) {
    case Outcome::Sent:
        return {};
    case Outcome::Refused:
        return relayReply;
    case Outcome::NotReached:
        break;
    }
    // A reason the user can act on goes on a second line, after a '\r'.
    const QString failure = QStringLiteral("Erro de conexão");
    return reason.isEmpty() ? failure : failure + '\r' + reason;
}

MailResult SmtpMail::send(const MailRelay &relay, const MailMessage &message)
{
    initialiseCurlOnce();
    Easy curl(curl_easy_init(), curl_easy_cleanup);
    // Without a handle the default MailResult is returned, which is NotReached with no reason.
    if (!curl)
        return {};
    // A password forces CURLUSESSL_ALL, so a relay without STARTTLS ends in CURLE_USE_SSL_FAILED
    // before any credentials are sent. Without a password, TLS is only tried.
    const bool secret = !relay.password.isEmpty();
    RelayReplies replies;
    const QByteArray url = relayUrl(relay);
    const QByteArray identity = relay.identity.toUtf8();
    const QByteArray password = relay.password.toUtf8();
    const QByteArray sender = angleAddress(message.senderAddress);
    // The recipient list, the headers and the MIME tree are handed to libcurl by pointer, so they
    // must stay alive until curl_easy_perform returns.
    List recipients(nullptr, curl_slist_free_all);
    append(recipients, angleAddress(message.recipient));
    const List header = headers(message);
    const Mime mime = content(curl.get(), message);

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PORT, long(relay.port));
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(secret ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray authorities = relay.trustedCertificates.toUtf8();
    if (!authorities.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, authorities.constData());
    if (secret) {
        curl_easy_setopt(c, CURLOPT_USERNAME, identity.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // For SMTP, libcurl sends these as the message's own header lines ahead of the MIME content.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, header.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(relay.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(relay.exchangeTimeoutMs));
    // Together with CURLOPT_LOW_SPEED_TIME, this ends an exchange that stalls below one byte a
    // second, apart from the overall time limit.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stalledSeconds(relay));
    // Keeps libcurl's timeouts from relying on signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onTrace);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    // libcurl calls the debug function only while VERBOSE is on, so this setting is what feeds
    // RelayReplies.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    const CURLcode code = curl_easy_perform(c);
    // Runs whether or not the exchange succeeded, and before the handle is cleaned up as curl
    // leaves scope.
    dropConnection(c);
    return outcome(code, replies);
}
