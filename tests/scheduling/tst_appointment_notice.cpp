/*
 * Tests the appointment notice from text to delivery. It checks how the mail text is composed from
 * the appointment details, how those details are read from the database, and how the mail is sent
 * through SmtpMail to a loopback SMTP relay run as a Python child process. LoopbackRelay starts
 * the script, learns its port from the script's first output line, and afterwards reads back what
 * the script wrote into a temporary folder: one numbered JSON file per message taken, and a log of
 * AUTH commands. Tests reach the relay either directly with SmtpMail::send and a MailRelay, or
 * through AppointmentNotification::send with SiteSettings passed in or set as current. The last
 * test saves a new appointment in its window and waits for the delivery result to be shown
 * afterwards.
 */
#include "TestDatabase.h"

#include "app/RegionalFormats.h"
#include "app/SiteSettings.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "registry/AppointmentRequest.h"
#include "scheduling/AppointmentNotice.h"
#include "scheduling/AppointmentNotification.h"
#include "scheduling/SmtpMail.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One mailbox serves as sender address, recipient and relay envelope address. booked and changed
// are the two expected sender names.
const QString mailbox = QStringLiteral("castracao@prefeitura.local");
const QString booked = QStringLiteral("Procedimento cirurgico agendado para seu animal.");
const QString changed = QStringLiteral("Alteração no procedimento cirurgico agendado para seu animal.");
const QString place = QStringLiteral("Rua das Acácias, 120 - Vale do Orvalho");

// A relay on loopback (tests/scheduling/smtp_sink.py), stopped when it goes.
class LoopbackRelay
{
public:
    // Options are passed on to the script after the folder path. With --silent, no folder is
    // passed, so nothing can be read back.
    explicit LoopbackRelay(const QStringList &options = {})
    {
        const QString script = QFINDTESTDATA("smtp_sink.py");
        const QStringList where = options.contains("--silent") ? QStringList() : QStringList{m_folder.path()};
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + where + options);
        // Waits up to 20 s for the first output line, the port number. If the script fails to
        // start, m_port stays 0, and the tests check port() > 0 before going on.
        if (m_process.waitForReadyRead(20000))
            m_port = m_process.readLine().trimmed().toInt();
        if (m_port == 0)
            qWarning().noquote() << "relay did not start:" << m_process.readAllStandardError();
    }
    ~LoopbackRelay() { stop(); }

    int port() const { return m_port; }
    // The relay's own certificate, with --starttls.
    QString certificate() const { return m_folder.filePath("certificate.pem"); }

    // Every AUTH command it was sent, as sent.
    QStringList authCommands() const
    {
        // If the log file is missing, the result is an empty list: no AUTH command was received.
        QFile log(m_folder.filePath("auth.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Stopping twice is harmless. After stop(), port() still returns the old number, but nothing
    // listens on it, which aRelayThatIsDownIsAConnectionError relies on.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // What the relay took, in the order received.
    QList<QJsonObject> messages() const
    {
        // Reads 1.json, 2.json and so on until the first missing file, so no messages gives an
        // empty list. A file that is not valid JSON becomes an empty object.
        QList<QJsonObject> taken;
        for (int n = 1;; ++n) {
            QFile file(m_folder.filePath(QString("%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return taken;
            taken.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

private:
    // QTemporaryDir deletes the folder and everything the relay wrote when the LoopbackRelay goes
    // out of scope.
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

// A relay that takes the notices without a password, so in clear.
SiteSettings siteWith(int port, const QString &picture)
{
    // The picture path may be empty or name a missing file; both cases are tested.
    SiteSettings site;
    site.mailRelay = QStringLiteral("127.0.0.1");
    site.mailPort = port;
    site.notificationMailbox = mailbox;
    site.notificationPicture = picture;
    return site;
}

// An empty password, the default, means the send should not authenticate. The identity is reported
// back by the relay only when a password was given.
MailRelay relayAt(const LoopbackRelay &loopback, const QString &password = {})
{
    MailRelay relay;
    relay.host = QStringLiteral("127.0.0.1");
    relay.port = loopback.port();
    relay.identity = QStringLiteral("orvalume");
    relay.password = password;
    return relay;
}

// Default details and no attachment: enough for tests that care only about how the relay session
// ends.
MailMessage someNotice()
{
    return AppointmentNotice::compose(AppointmentNoticeDetails(), mailbox, {});
}

// A wall-clock time in March 2025. For example, at(10, 9, 30) is the 10th at 09:30.
QDateTime at(int day, int hour, int minute)
{
    return Dialect::wallClock(QDate(2025, 3, day), QTime(hour, minute));
}

// Values are bound by position as :v0, :v1 and so on, so the SQL must name its placeholders in
// that form.
void run(Transaction &tx, const QString &sql, const QVariantList &values = {})
{
    Statement q(tx.connection(), sql);
    for (int i = 0; i < values.size(); ++i)
        q.bind(QString(":v%1").arg(i), values[i]);
    q.exec();
}

// Appointments 41 (booked, no procedure) and 42 (confirmed, two procedures)
// share owner, animal, time and unit; 43 names no species, status or known
// unit, at midnight.
void writeAppointments(TdtmPrincipal &db)
{
    // All rows go in one transaction, committed at the end.
    Transaction tx(db);
    run(tx, "insert into proprietario (Id_Proprietario, Nome) values (7, 'ANA MARIA DA SILVA')");
    // Animal 6 has a null species, which makes readDetails give an empty species name for
    // appointment 43.
    run(tx, "insert into animal (Id_Animal, Id_Proprietario, Nome, Sexo, Id_Especie) values "
            "(5, 7, 'PAÇOCA', 'F', 1), (6, 7, 'TOBIAS', 'M', null)");
    run(tx, "update unidade_trabalho set Descricao = :v0 where Id_Unidade_Trabalho = 2", {place});
    // The guidance keeps its <br> markers in the database. readDetails returns it raw, and only
    // the sent body joins its lines.
    run(tx, "update Orientacao_Padrao_Atend set Texto_padrao_orientacao = :v0",
        {QStringLiteral("Jejum de 8 horas.<br>\nTraga a coleira.<br>Documento.<br>")});
    // Each row holds key, animal, scheduled unit, time and status. Appointment 43 uses unit 99 and
    // a null status.
    const QList<QVariantList> appointments{{41, 5, 2, at(10, 9, 30), 1},
                                           {42, 5, 2, at(10, 9, 30), 2},
                                           {43, 6, 99, at(11, 0, 0), QVariant()}};
    for (const QVariantList &a : appointments) {
        run(tx, "insert into atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, Id_Unidade_Trabalho, "
                "Id_Unidade_Agendada, Data_Hora_Atendimento, Id_Atendimento_Status, Ind_Autoriza_Cirurgia) "
                "values (:v0, 7, :v1, 1, :v2, :v3, :v4, 'NAO')",
            a);
    }
    run(tx, "insert into procedimento (Id_Procedimento, Id_Tipo_Procedimento, Id_Atendimento) values "
            "(8, 12, 42), (9, 2, 42)");
    tx.commit();
}

// The expected body: fixed greeting and intro lines, one line per detail, an empty line, then the
// joined guidance, all separated by '\n'.
QString bodyOf(const QString &status, const QString &procedure, const QString &when, const QString &guidance)
{
    return QStringList{QStringLiteral("==> Óla ANA MARIA DA SILVA"),
                       QStringLiteral("Um procedimento foi agendado para seu animal, veja os dados abaixo e a "
                                      "instrução que deve ser seguida."),
                       QStringLiteral("Nome do animal: PAÇOCA"),
                       "Status do atendimento: " + status,
                       "Procedimento: " + procedure,
                       QStringLiteral("Espécie do animal: CANINA"),
                       "Data/hora : " + when,
                       "Local: " + place,
                       QString(),
                       guidance}
        .join('\n');
}

// Every byte value, and the lone "." line that SMTP must not take for the end.
QByteArray pictureBytes()
{
    // Every byte from 0 to 255, then a line holding only ".", then the bytes again. A correct send
    // must carry the attachment through unchanged, with the lone dot not taken as the end of the
    // message.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes + "\r\n.\r\n" + bytes;
}

} // namespace

Q_DECLARE_METATYPE(Messages::Kind)

class TstAppointmentNotice : public QObject
{
    Q_OBJECT

private slots:
    void aLineBreakMarkerTakesOnlyTheLineBreakAfterIt_data();
    void aLineBreakMarkerTakesOnlyTheLineBreakAfterIt();
    void theSenderNameFollowsTheBookedStatus_data();
    void theSenderNameFollowsTheBookedStatus();
    void theBodyTellsTheAppointment_data();
    void theBodyTellsTheAppointment();

    void detailsAreReadByTheAppointmentsKey();

    void theRelayGetsEachAppointmentsOwnNotice();
    void aMissingPictureLeavesTheNoticeWithoutIt();
    void noRelayOrNoAppointmentSendsNothing();
    void aRelayThatIsDownIsAConnectionError();
    void aRelayOfferingTlsNeverGetsTheNoticeInClear();
    void aPasswordNeverTravelsInClear_data();
    void aPasswordNeverTravelsInClear();
    void aRelayThatStopsAnsweringEndsWithinTheLimit_data();
    void aRelayThatStopsAnsweringEndsWithinTheLimit();
    void aRefusedMailboxShowsTheRelaysReply();

    void theWindowStaysUsableUntilTheRelayAnswers_data();
    void theWindowStaysUsableUntilTheRelayAnswers();
};

// Each lowercase "<br>" becomes " - ", and exactly one line break right after it (\n, \r\n or \r)
// is removed. For example, "Jejum.<br>\n\nColeira." keeps the second \n. A break with no marker,
// and the uppercase "<BR>", stay as they are.
void TstAppointmentNotice::aLineBreakMarkerTakesOnlyTheLineBreakAfterIt_data()
{
    QTest::addColumn<QString>("guidance");
    QTest::addColumn<QString>("joined");
    QTest::newRow("new line") << "Jejum.<br>\nColeira." << "Jejum. - Coleira.";
    QTest::newRow("CR LF") << "Jejum.<br>\r\nColeira." << "Jejum. - Coleira.";
    QTest::newRow("CR") << "Jejum.<br>\rColeira." << "Jejum. - Coleira.";
    QTest::newRow("a letter stays") << "Jejum.<br>Coleira." << "Jejum. - Coleira.";
    QTest::newRow("a blank stays") << "Jejum.<br> Coleira." << "Jejum. -  Coleira.";
    QTest::newRow("at the end") << "Jejum.<br>" << "Jejum. - ";
    QTest::newRow("one break only") << "Jejum.<br>\n\nColeira." << "Jejum. - \nColeira.";
    QTest::newRow("markers in a row") << "<br><br>\nA" << " -  - A";
    QTest::newRow("a break without marker stays") << "Jejum.\nColeira." << "Jejum.\nColeira.";
    QTest::newRow("other case is text") << "Jejum.<BR>\nA" << "Jejum.<BR>\nA";
}

void TstAppointmentNotice::aLineBreakMarkerTakesOnlyTheLineBreakAfterIt()
{
    QFETCH(QString, guidance);
    QFETCH(QString, joined);
    QCOMPARE(AppointmentNotice::joinGuidanceLines(guidance), joined);
}

// The booked name is chosen only when the status, with blanks trimmed, is exactly "AGENDADO" in
// capitals. Lowercase, another status or a null status all get the changed name.
void TstAppointmentNotice::theSenderNameFollowsTheBookedStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("senderName");
    QTest::newRow("booked") << "AGENDADO" << booked;
    QTest::newRow("booked, blanks around") << " AGENDADO  " << booked;
    QTest::newRow("confirmed") << "CONFIRMADO" << changed;
    QTest::newRow("lower case") << "agendado" << changed;
    QTest::newRow("none") << QString() << changed;
}

void TstAppointmentNotice::theSenderNameFollowsTheBookedStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, senderName);
    AppointmentNoticeDetails details;
    details.statusName = status;
    // The attachment path is passed through as given, without checking that the file exists.
    const MailMessage message = AppointmentNotice::compose(details, mailbox, "/srv/aviso.jpg");
    QCOMPARE(message.senderName, senderName);
    QCOMPARE(message.senderAddress, mailbox);
    QCOMPARE(message.recipient, mailbox);
    // The subject is fixed, the same AppointmentNotice::subject the relay test compares against.
    QCOMPARE(message.subject, QStringLiteral("Rovozo di Vuruzaro vo Zizozuze - VIZ / Prefeitura Municipal de Marandiba"));
    QCOMPARE(message.attachment, QStringLiteral("/srv/aviso.jpg"));
}

// With no procedure, the body says "A definir.". A procedure with a null name shows an empty name.
// A time of exactly midnight shows only the date, while one second later shows the full time.
void TstAppointmentNotice::theBodyTellsTheAppointment_data()
{
    QTest::addColumn<bool>("hasProcedure");
    QTest::addColumn<QString>("procedureName");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("procedureShown");
    QTest::addColumn<QString>("whenShown");
    QTest::newRow("no procedure yet") << false << QString() << at(10, 9, 30) << "A definir." << "10/03/2025 09:30:00";
    QTest::newRow("a procedure") << true << "CASTRAÇÃO" << at(10, 9, 30) << "CASTRAÇÃO" << "10/03/2025 09:30:00";
    QTest::newRow("a procedure without name") << true << QString() << at(10, 9, 30) << "" << "10/03/2025 09:30:00";
    QTest::newRow("at midnight") << false << QString() << at(1, 0, 0) << "A definir." << "01/03/2025";
    QTest::newRow("a second past midnight") << false << QString()
                                            << Dialect::wallClock(QDate(2025, 3, 1), QTime(0, 0, 1)) << "A definir."
                                            << "01/03/2025 00:00:01";
}

void TstAppointmentNotice::theBodyTellsTheAppointment()
{
    QFETCH(bool, hasProcedure);
    QFETCH(QString, procedureName);
    QFETCH(QDateTime, when);
    QFETCH(QString, procedureShown);
    QFETCH(QString, whenShown);
    const AppointmentNoticeDetails details{"ANA MARIA DA SILVA", "PAÇOCA", "AGENDADO", hasProcedure, procedureName,
                                           "CANINA", place, when, "Jejum.<br>\r\nColeira."};
    QCOMPARE(AppointmentNotice::compose(details, mailbox, {}).body,
             bodyOf("AGENDADO", procedureShown, whenShown, "Jejum. - Coleira."));
}

// readDetails returns an empty result for a key with no appointment (44). Missing status, species
// or unit come back as empty strings, not as a failure.
void TstAppointmentNotice::detailsAreReadByTheAppointmentsKey()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    const QString guidance = QStringLiteral("Jejum de 8 horas.<br>\nTraga a coleira.<br>Documento.<br>");

    const auto first = AppointmentNotification::readDetails(*db, 41);
    QVERIFY(first);
    QCOMPARE(first->ownerName, QStringLiteral("ANA MARIA DA SILVA"));
    QCOMPARE(first->animalName, QStringLiteral("PAÇOCA"));
    QCOMPARE(first->statusName, QStringLiteral("AGENDADO"));
    QVERIFY(!first->hasProcedure);
    QCOMPARE(first->speciesName, QStringLiteral("CANINA"));
    QCOMPARE(first->placeDescription, place);
    QCOMPARE(first->appointmentAt, at(10, 9, 30));
    QCOMPARE(first->guidance, guidance);

    // Same owner, animal, time and unit: its own status and first procedure.
    const auto confirmed = AppointmentNotification::readDetails(*db, 42);
    QVERIFY(confirmed);
    QCOMPARE(confirmed->statusName, QStringLiteral("CONFIRMADO"));
    QVERIFY(confirmed->hasProcedure);
    QCOMPARE(confirmed->procedureName, QStringLiteral("CASTRAÇÃO"));

    const auto bare = AppointmentNotification::readDetails(*db, 43);
    QVERIFY(bare);
    QCOMPARE(bare->animalName, QStringLiteral("TOBIAS"));
    QCOMPARE(bare->statusName, QString());
    QCOMPARE(bare->speciesName, QString());
    QCOMPARE(bare->placeDescription, QString());
    QCOMPARE(bare->appointmentAt, at(11, 0, 0));

    QVERIFY(!AppointmentNotification::readDetails(*db, 44));
}

// Sends 41 then 42 with a picture holding every byte value. The relay must record two messages, in
// that order, each with its own sender name, body and a message id unique to it.
void TstAppointmentNotice::theRelayGetsEachAppointmentsOwnNotice()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    QTemporaryDir files;
    const QString picture = files.filePath("aviso.jpg");
    QFile out(picture);
    // Checks that the whole picture was written, so a later attachment mismatch cannot come from a
    // short file.
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(pictureBytes()) == pictureBytes().size());
    out.close();
    LoopbackRelay relay;
    QVERIFY(relay.port() > 0);

    const SiteSettings site = siteWith(relay.port(), picture);
    for (int key : {41, 42}) {
        const NoticeResult result = AppointmentNotification::send(*db, key, site);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.outcome, NoticeResult::Outcome::Sent);
    }

    const QList<QJsonObject> taken = relay.messages();
    QCOMPARE(taken.size(), 2);
    const QString guidance = QStringLiteral("Jejum de 8 horas. - Traga a coleira. - Documento. - ");
    const QStringList bodies{bodyOf("AGENDADO", "A definir.", "10/03/2025 09:30:00", guidance),
                             bodyOf("CONFIRMADO", QStringLiteral("CASTRAÇÃO"), "10/03/2025 09:30:00", guidance)};
    const QStringList names{booked, changed};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject m = taken[i];
        QCOMPARE(m["envelope_from"].toString(), mailbox);
        QCOMPARE(m["envelope_to"].toArray(), QJsonArray{mailbox});
        // A null identity means the relay saw no authentication, since siteWith gives no password.
        QVERIFY(m["identity"].isNull());
        QCOMPARE(m["sender_names"].toArray(), QJsonArray{names[i]});
        QCOMPARE(m["sender_addresses"].toArray(), QJsonArray{mailbox});
        // The sender name travels as a base64 UTF-8 encoded word in the From header, and that
        // holds for both names.
        QVERIFY2(m["raw_from"].toString().contains("=?UTF-8?B?"), qPrintable(m["raw_from"].toString()));
        QCOMPARE(m["recipients"].toArray(), QJsonArray{mailbox});
        QCOMPARE(m["subject"].toString(), AppointmentNotice::subject);
        QVERIFY(m["date_valid"].toBool());
        // The message id ends in the mailbox's domain.
        QVERIFY2(m["message_id"].toString().endsWith("@prefeitura.local>"), qPrintable(m["message_id"].toString()));
        QCOMPARE(m["header_defects"].toArray(), QJsonArray());
        QCOMPARE(m["body"].toString(), bodies[i]);
        const QJsonArray attachments = m["attachments"].toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(attachments[0]["filename"].toString(), QStringLiteral("aviso.jpg"));
        QCOMPARE(attachments[0]["type"].toString(), QStringLiteral("image/jpeg"));
        // The attachment, decoded from base64, must equal the original bytes exactly, including
        // the lone dot line.
        QCOMPARE(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), pictureBytes());
    }
    QVERIFY(taken[0]["message_id"] != taken[1]["message_id"]);
}

void TstAppointmentNotice::aMissingPictureLeavesTheNoticeWithoutIt()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    LoopbackRelay relay;
    QTemporaryDir files;
    // As the program sends it: through the settings it started with.
    SiteSettings::setCurrent(siteWith(relay.port(), files.filePath("x.jpg")));
    // The one-argument send takes its settings from SiteSettings::current. They are reset before
    // any check, so a failed check cannot leave them set for later tests.
    const NoticeResult result = AppointmentNotification::send(*db, 41);
    SiteSettings::setCurrent({});
    QCOMPARE(result.outcome, NoticeResult::Outcome::Sent);
    const QList<QJsonObject> taken = relay.messages();
    QCOMPARE(taken.size(), 1);
    // A missing picture file gives a notice with no attachment, still Sent, rather than an error.
    QCOMPARE(taken[0]["attachments"].toArray(), QJsonArray());
    QVERIFY(taken[0]["body"].toString().startsWith(QStringLiteral("==> Óla ANA MARIA DA SILVA\n")));
}

void TstAppointmentNotice::noRelayOrNoAppointmentSendsNothing()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    LoopbackRelay relay;
    SiteSettings noRelay = siteWith(relay.port(), {});
    noRelay.mailRelay.clear();
    // An empty relay host and a key with no appointment (44) each give NotSent with no error text,
    // and the relay must record nothing.
    for (const auto &[key, site] : {std::pair{41, noRelay}, std::pair{44, siteWith(relay.port(), {})}}) {
        const NoticeResult result = AppointmentNotification::send(*db, key, site);
        QCOMPARE(result.outcome, NoticeResult::Outcome::NotSent);
        QCOMPARE(result.error, QString());
    }
    QCOMPARE(relay.messages().size(), 0);
}

void TstAppointmentNotice::aRelayThatIsDownIsAConnectionError()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    LoopbackRelay relay;
    QVERIFY(relay.port() > 0);
    relay.stop();
    // With the port closed, the send fails with the generic connection error text.
    const NoticeResult result = AppointmentNotification::send(*db, 41, siteWith(relay.port(), {}));
    QCOMPARE(result.outcome, NoticeResult::Outcome::Failed);
    QCOMPARE(result.error, QStringLiteral("Erro de conexão"));
}

// The relay demands STARTTLS with a certificate no authority signed: the
// notice is neither sent in clear (which it would refuse) nor to an
// unverified relay.
void TstAppointmentNotice::aRelayOfferingTlsNeverGetsTheNoticeInClear()
{
    // siteWith sets no trusted certificates, so the relay's own certificate cannot be verified.
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    LoopbackRelay relay({"--starttls"});
    QVERIFY(relay.port() > 0);
    const NoticeResult result = AppointmentNotification::send(*db, 41, siteWith(relay.port(), {}));
    QCOMPARE(result.outcome, NoticeResult::Outcome::Failed);
    QCOMPARE(result.error, QStringLiteral("Erro de conexão"));
    QCOMPARE(relay.messages().size(), 0);
}

// With a password the relay must offer STARTTLS (here one signed by an
// authority the test trusts); without one the notice may go in clear.
void TstAppointmentNotice::aPasswordNeverTravelsInClear_data()
{
    QTest::addColumn<QStringList>("relayOptions");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("authentications");
    // The expected text is the generic connection error, then '\r', then the reason that the
    // password was kept back.
    const QString noTls = QStringLiteral("Erro de conexão\rO servidor de e-mail não oferece conexão segura; a senha "
                                         "não foi enviada.");
    QTest::newRow("no STARTTLS, a password") << QStringList() << "segredo" << false << noTls << QStringList();
    QTest::newRow("no STARTTLS, no password") << QStringList() << "" << true << "" << QStringList();
    QTest::newRow("STARTTLS, a password") << QStringList{"--starttls"} << "segredo" << true << ""
                                          << QStringList{"AUTH PLAIN"};
    // A wrong password still reaches the relay inside TLS, so AUTH PLAIN is logged, and the
    // relay's 535 reply becomes the failure text.
    QTest::newRow("STARTTLS, a wrong password") << QStringList{"--starttls"} << "errada" << false
                                                << "535 5.7.8 Authentication credentials invalid"
                                                << QStringList{"AUTH PLAIN"};
}

void TstAppointmentNotice::aPasswordNeverTravelsInClear()
{
    QFETCH(QStringList, relayOptions);
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(QString, failure);
    QFETCH(QStringList, authentications);
    LoopbackRelay loopback(relayOptions);
    QVERIFY(loopback.port() > 0);
    MailRelay relay = relayAt(loopback, password);
    // The relay's own certificate is trusted, so STARTTLS with it verifies. Without --starttls,
    // the certificate plays no part.
    relay.trustedCertificates = loopback.certificate();

    const MailResult result = SmtpMail::send(relay, someNotice());
    QCOMPARE(result.failureText(), failure);
    QCOMPARE(result.sent(), sent);
    QCOMPARE(loopback.messages().size(), sent ? 1 : 0);
    // Only the mechanism: what follows it is the password, seen here only
    // inside TLS.
    QStringList mechanisms;
    for (const QString &command : loopback.authCommands())
        mechanisms << command.section(' ', 0, 1);
    QCOMPARE(mechanisms, authentications);
    if (sent)
        QCOMPARE(loopback.messages()[0]["identity"].toString(), password.isEmpty() ? "" : "orvalume");
}

// A relay that never answers, and one that takes the message's text and
// never answers its end: each is left within the limit.
void TstAppointmentNotice::aRelayThatStopsAnsweringEndsWithinTheLimit_data()
{
    QTest::addColumn<QString>("relayOption");
    QTest::newRow("silent") << "--silent";
    QTest::newRow("holds the message") << "--hold-message";
}

void TstAppointmentNotice::aRelayThatStopsAnsweringEndsWithinTheLimit()
{
    QFETCH(QString, relayOption);
    LoopbackRelay loopback({relayOption});
    QVERIFY(loopback.port() > 0);
    MailRelay relay = relayAt(loopback);
    // Limits of 1 s to connect and 1.5 s per exchange. The 10 s bound leaves room for process
    // start-up while still catching a send that waits on a relay with no limit.
    relay.connectTimeoutMs = 1000;
    relay.exchangeTimeoutMs = 1500;
    QElapsedTimer clock;
    clock.start();
    const MailResult result = SmtpMail::send(relay, someNotice());
    // Both relay behaviours count as NotReached, reported with the plain connection error text.
    QCOMPARE(result.outcome, MailResult::Outcome::NotReached);
    QCOMPARE(result.failureText(), QStringLiteral("Erro de conexão"));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

void TstAppointmentNotice::aRefusedMailboxShowsTheRelaysReply()
{
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    // The relay refuses the recipient with this reply. The reply becomes the error text as given,
    // and no message is stored.
    LoopbackRelay relay({"--refuse-recipient", "550 5.1.1 Caixa postal inexistente"});
    const NoticeResult result = AppointmentNotification::send(*db, 41, siteWith(relay.port(), {}));
    QCOMPARE(result.outcome, NoticeResult::Outcome::Failed);
    QCOMPARE(result.error, QStringLiteral("550 5.1.1 Caixa postal inexistente"));
    QCOMPARE(relay.messages().size(), 0);
}

// A new appointment's save returns while the relay still has the notice; what
// became of it is shown when the relay has answered, or when the limit (here
// shortened to four seconds) ran out.
void TstAppointmentNotice::theWindowStaysUsableUntilTheRelayAnswers_data()
{
    QTest::addColumn<QStringList>("relayOptions");
    QTest::addColumn<Messages::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("taken") << QStringList() << Messages::Kind::Information
                           << QStringLiteral("Operação realizada com sucesso!");
    QTest::newRow("held") << QStringList{"--hold-message"} << Messages::Kind::Error
                          << QStringLiteral("Erro de conexão");
}

void TstAppointmentNotice::theWindowStaysUsableUntilTheRelayAnswers()
{
    QFETCH(QStringList, relayOptions);
    QFETCH(Messages::Kind, kind);
    QFETCH(QString, text);
    // Applies the program's regional formats before the window reads the date and hour boxes.
    RegionalFormats::apply();
    const auto db = TestDatabase::fresh();
    writeAppointments(*db);
    LoopbackRelay relay(relayOptions);
    QVERIFY(relay.port() > 0);
    SiteSettings::setCurrent(siteWith(relay.port(), {}));
    // Both relay limits are cut to 4 s so the held case ends well within the 15 s wait below.
    AppointmentNotification::setRelayLimits(4000, 4000);
    // Runs at scope exit even when a check returns early: it restores the default limits, the
    // current settings and the shared request so later tests start clean.
    const auto restore = qScopeGuard([] {
        AppointmentNotification::setRelayLimits(MailRelay::connectLimitMs, MailRelay::exchangeLimitMs);
        SiteSettings::setCurrent({});
        AppointmentRequest::current().clear();
    });
    // The window takes its owner, animal and unit from the shared AppointmentRequest, here booking
    // animal 5 of owner 7 at unit 2.
    AppointmentRequest &request = AppointmentRequest::current();
    request.clear();
    request.mode = AppointmentRequest::BookForAnimal;
    request.ownerId = 7;
    request.animalId = 5;
    request.unit = 2;
    TfrmAgendaNovoAtendimento window(*db);
    window.dateBox()->setDate(QDate(2027, 5, 10));
    window.hourBox()->setText("09:30");
    // Status 1 is the one readDetails names "AGENDADO" for appointment 41.
    window.statusList()->setCurrentIndex(window.statusList()->findData(1));
    window.sterilisedList()->setCurrentIndex(window.sterilisedList()->findText("SIM"));
    window.authorisedButton(true)->click();

    Messages::Recorder messages;
    // save() must return with no message shown yet, while the notice is still with the relay. A
    // filled key box shows that the appointment was stored.
    QVERIFY(window.save());
    QCOMPARE(messages.shown().size(), 0);
    QVERIFY(!window.keyBox()->text().isEmpty());
    // Then exactly one message must appear: success when the relay took the notice, or the
    // connection error once the exchange limit runs out on the held message.
    QTRY_COMPARE_WITH_TIMEOUT(messages.shown().size(), 1, 15000);
    QCOMPARE(messages.shown()[0].kind, kind);
    QCOMPARE(messages.shown()[0].text, text);
    // A held message is never stored by the relay, so it records one message only in the "taken"
    // row.
    QCOMPARE(relay.messages().size(), relayOptions.isEmpty() ? 1 : 0);
}

QTEST_MAIN(TstAppointmentNotice)
#include "tst_appointment_notice.moc"
