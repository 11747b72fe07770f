/*
 * Drives the appointment export window. Each test seeds one owner, one animal and four
 * appointments around a single day, sets both date boxes to that day, and replaces the file
 * chooser before clicking export. Tables are read back through the python3-dbf script, keyed by
 * field name and sorted by appointment id, and checked against OGR. The tests cover which
 * appointments fall in the period or booking unit and the joined names written beside each id.
 * They also cover what is left on disk and recorded as messages when no file is chosen, the path
 * is bad, the user cancels the progress dialog, or the statement fails.
 */
#include "OgrReadBack.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "export/TfrmExportaTabelaAgendamento.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Record = QMap<QString, QJsonValue>;

// The records of the table as python3-dbf reads them, by field name, in
// appointment order.
QList<Record> readBack(const QString &path, QStringList *fieldNames = nullptr)
{
    // Uses the same script and 60-second limit as the writer tests; on failure the error output is
    // logged and no records are returned.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DBF_READER), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return {};
    }
    const QJsonObject table = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    QStringList names;
    // Each field descriptor starts with its name; the names are handed back in file order through
    // fieldNames when the caller asks for them.
    for (const QJsonValue &field : table["fields"].toArray())
        names.append(field.toArray()[0].toString());
    if (fieldNames)
        *fieldNames = names;
    QList<Record> records;
    for (const QJsonValue &values : table["records"].toArray()) {
        Record record;
        // Values are matched to names by their position in the record.
        for (int i = 0; i < names.size(); ++i)
            record[names[i]] = values.toArray()[i];
        records.append(record);
    }
    // Numeric fields come back as strings, so ids are converted before comparing. Sorting makes
    // the order independent of the order in which the export wrote the rows.
    std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return a["ID_ATENDIM"].toString().toInt() < b["ID_ATENDIM"].toString().toInt();
    });
    return records;
}

QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    // All appointments fall in the same month, so only the day and time vary.
    return Dialect::wallClock(QDate(2024, 3, day), QTime(hour, minute, second));
}

// One animal; appointments at both ends of 10/03/2024 and just outside it,
// booked for units 2 and 3.
void writeAppointments(TdtmPrincipal &db)
{
    Transaction tx(db);
    Statement(tx.connection(), "insert into proprietario (Id_Proprietario, Nome) values (7, 'ANA')").exec();
    Statement(tx.connection(), "insert into animal (Id_Animal, Id_Proprietario, Nome, Sexo, Id_Pelo, Id_Especie, "
                               "Esterilizado, Id_Porte, Cor, Sinais) "
                               "values (5, 7, 'PAÇOCA', 'F', 2, 1, 'SIM', 3, 'CARAMELO', 'MANCHA €')")
        .exec();
    // Each entry is id, booking unit, time and modifier. Appointment 1 is at the day's first
    // second and 2 at its last; 3 is one second after the day ends and 4 one second before it
    // starts. Only 2 has a modifier.
    const QList<QVariantList> appointments{{1, 2, at(10, 0), QVariant()},
                                           {2, 3, at(10, 23, 59, 59), 2},
                                           {3, 2, at(11, 0), QVariant()},
                                           {4, 2, at(9, 23, 59, 59), QVariant()}};
    for (const QVariantList &a : appointments) {
        Statement(tx.connection(),
                  "insert into atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, Id_Unidade_Trabalho, "
                  "Id_Unidade_Agendada, Data_Hora_Atendimento, Id_Atendimento_Status, Inserido_Por, Inserido_Em, "
                  "Modificado_Por, Ind_Autoriza_Cirurgia) "
                  "values (:id, 7, 5, 1, :unit, :at, 1, 1, :at, :by, 'NAO')")
            .bind(":id", a[0]).bind(":unit", a[1]).bind(":at", a[2]).bind(":by", a[3]).exec();
    }
    tx.commit();
}

} // namespace

class TstSchedulingExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithoutSystemButtons();

    void exportsTheWholePeriodWithNames();
    void exportsOneBookingUnit();
    void noFileChosenWritesNothing();
    void fileErrorShowsTheMessage();
    void cancelKeepsTheOldFile();
    void aFailingStatementIsReportedBeforeAFileIsChosen();

private:
    QString exportTo(const QString &name);

    std::unique_ptr<TdtmPrincipal> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TfrmExportaTabelaAgendamento> m_window;
    std::unique_ptr<Messages::Recorder> m_messages;
};

void TstSchedulingExport::init()
{
    m_db = TestDatabase::fresh();
    writeAppointments(*m_db);
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<Messages::Recorder>();
    m_window = std::make_unique<TfrmExportaTabelaAgendamento>(*m_db);
    // Both ends of the period are the same day, so only appointments 1 and 2 fall inside it.
    m_window->fromDate()->setDate(QDate(2024, 3, 10));
    m_window->toDate()->setDate(QDate(2024, 3, 10));
}

void TstSchedulingExport::cleanup()
{
    // The window is destroyed before the database it was built on.
    m_window.reset();
    m_messages.reset();
    m_db.reset();
    m_dir.reset();
}

QString TstSchedulingExport::exportTo(const QString &name)
{
    // An empty name makes the chooser return an empty path, as when the user closes the file
    // dialog.
    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
    m_window->setFileChooser([path] { return path; });
    m_window->exportButton()->click();
    return path;
}

void TstSchedulingExport::opensWithoutSystemButtons()
{
    TfrmExportaTabelaAgendamento window(*m_db);
    QCOMPARE(window.windowTitle(), QStringLiteral("Exporta Agendamento"));
    QVERIFY(window.isWindow());
    // The window keeps only the hints it sets: no system menu, close, minimise or maximise
    // buttons.
    QVERIFY(window.windowFlags().testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinMaxButtonsHint})
        QVERIFY(!window.windowFlags().testFlag(button));
    // Both date boxes start on the same fixed day, and no unit is chosen from the list's five
    // entries.
    QCOMPARE(window.fromDate()->date(), QDate(2011, 7, 18));
    QCOMPARE(window.toDate()->date(), QDate(2011, 7, 18));
    QCOMPARE(window.unitList()->currentIndex(), -1);
    QCOMPARE(window.unitList()->count(), 5);
}

void TstSchedulingExport::exportsTheWholePeriodWithNames()
{
    // With no unit chosen, appointments of every booking unit are exported.
    exportTo("agenda");
    QCOMPARE(m_messages->lastText(), QStringLiteral("Exportação concluída."));

    QStringList fields;
    const QList<Record> records = readBack(m_dir->filePath("agenda.dbf"), &fields);
    // There are 32 fields. The work-unit and booking-unit columns clash in their first ten
    // characters, so the booking unit's pair gets the counter 1.
    QCOMPARE(fields, (QStringList{"ID_ATENDIM", "ID_PROPRIE", "ID_ANIMAL", "NOMEANIMAL", "ID_UNIDADE", "NOMEUNIDAD",
                                  "ID_UNIDAD1", "NOMEUNIDA1", "DATA_HORA_", "ID_ATENDI1", "NOMEATENDI", "INSERIDO_P",
                                  "NOMEINSERI", "INSERIDO_E", "MODIFICADO", "NOMEMODIFI", "MODIFICAD1", "IND_AUTORI",
                                  "SEXO", "ID_PELO", "NOMEPELO", "ID_ESPECIE", "NOMEESPECI", "ID_RACA", "NOMERACA",
                                  "ESTERILIZA", "ID_PORTE", "NOMEPORTE", "COR", "SINAIS", "ANOATENTID",
                                  "MESATENTID"}));
    // Appointments 3 and 4, one second outside the day on either side, are left out. So the period
    // runs from the first day's 00:00:00 to the last day's 23:59:59.
    QCOMPARE(records.size(), 2);
    const Record &midnight = records[0], &lastSecond = records[1];
    QCOMPARE(midnight["ID_ATENDIM"].toString(), QStringLiteral("1"));
    QCOMPARE(midnight["DATA_HORA_"].toString(), QStringLiteral("2024-03-10 00:00:00"));
    QCOMPARE(lastSecond["DATA_HORA_"].toString(), QStringLiteral("2024-03-10 23:59:59"));
    QCOMPARE(midnight["NOMEANIMAL"].toString().trimmed(), QStringLiteral("PAÇOCA"));
    // For appointment 1, NOMEUNIDAD holds the name of work unit 1 and NOMEUNIDA1 that of booking
    // unit 2.
    QCOMPARE(midnight["NOMEUNIDAD"].toString().trimmed(), QStringLiteral("CENTRO DE CONTROLE DE ZOONOSES"));
    QCOMPARE(midnight["NOMEUNIDA1"].toString().trimmed(), QStringLiteral("CLÍNICA VETERINÁRIA MUNICIPAL NORTE"));
    QCOMPARE(midnight["NOMEATENDI"].toString().trimmed(), QStringLiteral("AGENDADO"));
    QCOMPARE(midnight["NOMEPELO"].toString().trimmed(), QStringLiteral("MÉDIO"));
    QCOMPARE(midnight["NOMEPORTE"].toString().trimmed(), QStringLiteral("GRANDE"));
    QCOMPARE(midnight["SINAIS"].toString().trimmed(), QStringLiteral("MANCHA €"));
    // Without a modifier, the id is null and the joined name blank.
    QVERIFY(midnight["MODIFICADO"].isNull());
    QCOMPARE(midnight["NOMEMODIFI"].toString().trimmed(), QString());
    QCOMPARE(lastSecond["MODIFICADO"].toString(), QStringLiteral("2"));
    QCOMPARE(midnight["ANOATENTID"].toString(), QStringLiteral("2024"));
    // Year and month of the appointment, with the month written without a leading zero.
    QCOMPARE(midnight["MESATENTID"].toString(), QStringLiteral("3"));

    const OgrReadBack ogr = OgrReadBack::of(m_dir->filePath("agenda.dbf"));
    QCOMPARE(ogr.fieldNames(), fields);
    QCOMPARE(ogr.featureCount, qint64(2));
    QCOMPARE(ogr.records[0]["NOMEANIMAL"], QStringLiteral("PAÇOCA"));
    QCOMPARE(ogr.records[1]["DATA_HORA_"], QStringLiteral("2024-03-10 23:59:59"));
}

void TstSchedulingExport::exportsOneBookingUnit()
{
    // Widening the period by a day brings appointment 3 into range. Yet only appointment 2, the
    // one booked for unit 3, is exported, so the chosen booking unit filters the rows.
    m_window->unitList()->setCurrentIndex(m_window->unitList()->findText("CLÍNICA VETERINÁRIA MUNICIPAL SUL"));
    m_window->toDate()->setDate(QDate(2024, 3, 11));
    exportTo("agenda.dbf");
    const QList<Record> records = readBack(m_dir->filePath("agenda.dbf"));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0]["ID_ATENDIM"].toString(), QStringLiteral("2"));
}

void TstSchedulingExport::noFileChosenWritesNothing()
{
    exportTo({});
    // A closed file dialog is not an error: no message is recorded and no file is written.
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TstSchedulingExport::fileErrorShowsTheMessage()
{
    exportTo("missing/agenda");
    QCOMPARE(m_messages->shown().size(), 1);
    // This window reports a file error as an Error message with a fixed text.
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA."));
}

void TstSchedulingExport::cancelKeepsTheOldFile()
{
    const QString path = m_dir->filePath("agenda.dbf");
    {
        // An old table stands at the target path, and a cancelled export must leave it as it was.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old table");
    }
    bool cancelled = false;
    // Runs once the event loop turns, which happens while the export's progress dialog processes
    // events. It finds the visible dialog, checks that it is application-modal with a maximum of 2
    // (the number of appointments in the period), and cancels it.
    QTimer::singleShot(0, this, [&cancelled] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(window); progress && progress->isVisible()) {
                QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
                QCOMPARE(progress->maximum(), 2);
                progress->cancel();
                cancelled = true;
            }
        }
    });
    exportTo("agenda");
    QVERIFY(cancelled);
    // Cancelling records no message.
    QVERIFY(m_messages->shown().isEmpty());
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old table"));
    // No temporary file is left beside the old table.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"agenda.dbf"});
}

void TstSchedulingExport::aFailingStatementIsReportedBeforeAFileIsChosen()
{
    // Renaming pelo makes the export's statement fail.
    QVERIFY(QSqlQuery(m_db->orva().database()).exec("ALTER TABLE pelo RENAME TO pelo_antigo"));
    bool asked = false;
    m_window->setFileChooser([this, &asked] {
        asked = true;
        return m_dir->filePath("agenda");
    });
    m_window->exportButton()->click();
    // The statement runs before the chooser is called, so a failing one asks for no path and
    // writes nothing.
    QVERIFY(!asked);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Error);
    QVERIFY(!m_messages->lastText().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

QTEST_MAIN(TstSchedulingExport)
#include "tst_scheduling_export.moc"
