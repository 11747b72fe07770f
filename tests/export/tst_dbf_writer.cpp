/*
 * Checks the DBF writer on its own and the row-copying helper built on it. Field naming, character
 * encoding and extension handling are tested as pure functions. Written tables are then read back
 * byte by byte, through a python3-dbf script that prints JSON, and through OGR. Several tests
 * place an old file at the target path and check that it survives a failed, cancelled or
 * uncommitted write and that no stray files are left behind, which shows the table only takes the
 * file's place on commit. Each test gets a fresh database and a new temporary folder.
 */
#include "FileBytes.h"
#include "OgrReadBack.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/ReadSnapshot.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "export/DbfWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Builds a column definition; width and scale default to 0, which is how the integer, date-time
// and text columns below are given.
ColumnDef columnOf(ColumnType type, int width = 0, int scale = 0)
{
    ColumnDef def;
    def.type = type;
    def.width = width;
    def.scale = scale;
    return def;
}

// The table as python3-dbf reads it.
QJsonObject readBack(const QString &path)
{
    // Runs the reader script named by DBF_READER under python3. A run that fails, or does not end
    // within 60 seconds, logs its error output and yields an empty object, so the checks on it
    // fail. The JSON holds a codepage, fields as name, type, length and decimals arrays, and
    // records as arrays of strings or nulls.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DBF_READER), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList filesIn(const QTemporaryDir &dir)
{
    // Hidden files are listed too, so a leftover temporary file makes the comparisons fail even
    // when its name starts with a dot.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// A single integer column, enough for tests that only care about files.
const QList<DbfColumn> oneNumber{{QStringLiteral("Numero"), columnOf(ColumnType::Integer)}};

} // namespace

class TstDbfWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldNames_data();
    void fieldNames();
    void encodesEveryCharacterAsTheCodecDoes();
    void pathGetsExtension();
    void writesFieldsValuesAndHeader();
    void replacesTheOldTable();
    void replacesOnlyARegularFileFollowingLinks();
    void keepsThePermissionsOfAnOrdinaryFile();
    void failureOrCancelKeepsTheOldTable();
    void copiesStatementRows();
    void shortOrCancelledCopyKeepsTheOldTable();
    void snapshotIgnoresRowsWrittenMeanwhile();

private:
    std::unique_ptr<TdtmPrincipal> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstDbfWriter::init()
{
    m_db = TestDatabase::fresh();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstDbfWriter::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void TstDbfWriter::fieldNames_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("names");
    // Names are upper-cased and cut to ten characters. On a clash the name keeps nine characters
    // and adds a counter, so Id_Unidade_Agendada, which would also be ID_UNIDADE, becomes
    // ID_UNIDAD1.
    QTest::newRow("units") << QStringList{"Id_Unidade_Trabalho", "NomeUnidadeTrabalho", "Id_Unidade_Agendada",
                                          "NomeUnidadeAgendada"}
                           << QStringList{"ID_UNIDADE", "NOMEUNIDAD", "ID_UNIDAD1", "NOMEUNIDA1"};
    QTest::newRow("telephones") << QStringList{"Telefone_Residencial", "Telefone_Celular", "Telefone_Recado"}
                                << QStringList{"TELEFONE_R", "TELEFONE_C", "TELEFONE_1"};
    // Clashes are found regardless of case.
    QTest::newRow("same name in other case") << QStringList{"Id_Especie", "id_especie", "sexo"}
                                             << QStringList{"ID_ESPECIE", "ID_ESPECI1", "SEXO"};
    // A column already called ID_UNIDAD1 clashes with the counter given to Id_Unidade_Y, so it
    // takes the next free counter, 2.
    QTest::newRow("a counter's name taken later")
        << QStringList{"Id_Unidade_X", "Id_Unidade_Y", "ID_UNIDAD1"}
        << QStringList{"ID_UNIDADE", "ID_UNIDAD1", "ID_UNIDAD2"};
    // Eleven columns share the same first ten characters. The first keeps CODIGO_DO_ and the next
    // nine take CODIGO_DO1 to CODIGO_DO9. The eleventh needs two digits, so only eight characters
    // are kept, giving CODIGO_D10.
    QStringList eleven, elevenNames{"CODIGO_DO_"};
    for (int i = 0; i < 11; ++i)
        eleven.append(QStringLiteral("Codigo_do_registro_%1").arg(i));
    for (int i = 1; i <= 9; ++i)
        elevenNames.append(QStringLiteral("CODIGO_DO%1").arg(i));
    elevenNames.append("CODIGO_D10");
    QTest::newRow("two-digit counter") << eleven << elevenNames;
}

void TstDbfWriter::fieldNames()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, names);
    QCOMPARE(DbfWriter::fieldNames(columns), names);
}

// Every 16-bit character gets the codec's byte when it has one of its own,
// else "?"; a character beyond 16 bits is one "?".
void TstDbfWriter::encodesEveryCharacterAsTheCodecDoes()
{
    // Walks every 16-bit code point and compares the writer's byte with the byte Qt's windows-1252
    // encoder gives.
    QStringDecoder decoder("windows-1252");
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Lone surrogates are not characters; they are left to the pair check at the end.
        if (QChar::isSurrogate(c))
            continue;
        const QString character = QChar(char16_t(c));
        // A fresh encoder for each character means no state from an earlier one carries over.
        QStringEncoder encoder("windows-1252");
        const QByteArray codec = encoder(character);
        // A byte counts only if it decodes back to the same character, which rules out the
        // encoder's substitute for characters it cannot encode.
        const bool exact = codec.size() == 1 && QString(decoder(codec)) == character;
        if (DbfWriter::windows1252(character) != (exact ? codec : QByteArray("?")))
            QFAIL(qPrintable(QString("U+%1").arg(uint(c), 4, 16, QChar('0'))));
    }
    const QString beyond = QString("a") + QChar(0xD83D) + QChar(0xDE00) + "b";
    // The letters around the pair show that nothing next to it is lost.
    QCOMPARE(DbfWriter::windows1252(beyond), QByteArray("a?b"));
}

void TstDbfWriter::pathGetsExtension()
{
    const QString base = m_dir->filePath("saida");
    QCOMPARE(DbfWriter::withExtension(base), base + ".dbf");
    // An upper-case extension is recognised and not doubled.
    QCOMPARE(DbfWriter::withExtension(base + ".DBF"), base + ".DBF");
    DbfWriter writer(base, oneNumber);
    // Committing with no rows still creates the file.
    writer.commit();
    QCOMPARE(filesIn(*m_dir), QStringList{"saida.dbf"});
}

void TstDbfWriter::writesFieldsValuesAndHeader()
{
    const QList<DbfColumn> columns{
        {"Id_Atendimento", columnOf(ColumnType::Integer)},
        {"Valor", columnOf(ColumnType::Numeric, 8, 2)},
        {"Nome", columnOf(ColumnType::VarChar, 6)},
        {"Data_Hora_Atendimento", columnOf(ColumnType::DateTime)},
        {"Observacao", columnOf(ColumnType::Text)},
    };
    const QString path = m_dir->filePath("tabela.dbf");
    {
        DbfWriter writer(path, columns);
        // The integer takes all 11 characters of its field. The euro sign has a windows-1252 byte,
        // while the last character of the text has none and must become a question mark.
        writer.append({-2147483647, 123456.5, QStringLiteral("AÇÃO"),
                       QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QStringLiteral("€ 5 日")});
        // A row of nulls, including a null QDateTime, all of which must be written as blanks.
        writer.append({QVariant(), QVariant(), QVariant(), QDateTime(), QVariant()});
        // A numeric value may arrive as a string. ABCDEF fills the six-character field exactly,
        // and the 300-character text must be cut to the 255 characters a text column gets.
        writer.append({7, QStringLiteral("0.25"), QStringLiteral("ABCDEF"), QVariant(), QString(300, 'x')});
        writer.commit();
    }

    const QByteArray bytes = contentsOf(path);
    // Byte 0 is the dBase III version byte for a table without memo, and byte 29 is the language
    // driver id the writer sets.
    QCOMPARE(quint8(bytes.at(0)), quint8(0x03));
    QCOMPARE(quint8(bytes.at(29)), quint8(0x57));
    // A null is blank in every kind of field, never "*" or zeros.
    const int headerLength = 32 + 32 * 5 + 1, recordLength = 1 + 11 + 10 + 6 + 19 + 255;
    // The header is 32 bytes, plus a 32-byte descriptor per field, plus the terminator: 32 + 160 +
    // 1 = 193. Each record is a deletion flag followed by the field widths: 1 + 11 + 10 + 6 + 19 +
    // 255 = 302. So the all-null second record starts at byte 495.
    QCOMPARE(bytes.mid(headerLength + recordLength, recordLength), QByteArray(recordLength, ' '));
    // The Nome field of the first record starts after the flag and the two numbers, at byte 193 +
    // 1 + 11 + 10 = 215. It holds the windows-1252 bytes of AÇÃO padded with two spaces.
    QCOMPARE(bytes.mid(headerLength + 1 + 11 + 10, 6), QByteArray("A\xC7\xC3O  "));

    const QJsonObject table = readBack(path);
    QCOMPARE(table["codepage"].toString(), QStringLiteral("cp1252"));
    const QJsonArray fields = table["fields"].toArray();
    // The 8,2 numeric column is widened to 10 characters, date-times are stored as 19-character
    // text, and text columns as 255-character text.
    const QList<QJsonArray> expectedFields{{"ID_ATENDIM", "N", 11, 0}, {"VALOR", "N", 10, 2}, {"NOME", "C", 6, 0},
                                           {"DATA_HORA_", "C", 19, 0}, {"OBSERVACAO", "C", 255, 0}};
    QCOMPARE(fields.size(), expectedFields.size());
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i].toArray(), expectedFields[i]);

    const QJsonArray records = table["records"].toArray();
    QCOMPARE(records.size(), 3);
    const QJsonArray first = records[0].toArray();
    QCOMPARE(first[0].toString(), QStringLiteral("-2147483647"));
    QCOMPARE(first[1].toString(), QStringLiteral("123456.5"));
    QCOMPARE(first[2].toString().trimmed(), QStringLiteral("AÇÃO"));
    QCOMPARE(first[3].toString(), QStringLiteral("2024-02-29 23:59:59"));
    // The euro sign survives the round trip; the character windows-1252 lacks comes back as a
    // question mark.
    QCOMPARE(first[4].toString().trimmed(), QStringLiteral("€ 5 ?"));
    const QJsonArray third = records[2].toArray();
    QCOMPARE(third[0].toString(), QStringLiteral("7"));
    QCOMPARE(third[1].toString(), QStringLiteral("0.25"));
    QCOMPARE(third[2].toString(), QStringLiteral("ABCDEF"));
    // The 300-character text is cut to 255 rather than refused.
    QCOMPARE(third[4].toString(), QString(255, 'x'));

    // ogrinfo takes language driver 87 for ISO-8859-1: the euro sign is python3-dbf's to check.
    const OgrReadBack ogr = OgrReadBack::of(path);
    QVERIFY(ogr.ok);
    QCOMPARE(ogr.fieldNames(), (QStringList{"ID_ATENDIM", "VALOR", "NOME", "DATA_HORA_", "OBSERVACAO"}));
    QCOMPARE(ogr.featureCount, qint64(3));
    QCOMPARE(ogr.records[0]["NOME"], QStringLiteral("AÇÃO"));
    QCOMPARE(ogr.records[0]["DATA_HORA_"], QStringLiteral("2024-02-29 23:59:59"));
    // The blank numeric of the all-null row reads as null in OGR too.
    QVERIFY(ogr.records[1]["VALOR"].isNull());
}

void TstDbfWriter::replacesTheOldTable()
{
    const QString path = m_dir->filePath("saida.dbf");
    // An old table larger than the new one stands at the path, and the writer is given that path
    // without its extension.
    writeFile(path, QByteArray(5000, 'z'));
    DbfWriter writer(m_dir->filePath("saida"), oneNumber);
    writer.append({42});
    // Appending leaves the old file untouched; it changes only on commit.
    QCOMPARE(contentsOf(path), QByteArray(5000, 'z'));
    writer.commit();
    const QJsonArray records = readBack(path)["records"].toArray();
    QCOMPARE(records, QJsonArray{QJsonArray{"42"}});
    // No temporary file is left beside the table.
    QCOMPARE(filesIn(*m_dir), QStringList{"saida.dbf"});
}

// A link keeps leading to the table, which takes its file's place; a FIFO or
// a folder is never replaced.
void TstDbfWriter::replacesOnlyARegularFileFollowingLinks()
{
    QDir(m_dir->path()).mkdir("tabelas");
    const QString table = m_dir->filePath("tabelas/saida.dbf");
    writeFile(table, "old table");
    const QString link = m_dir->filePath("atalho.dbf");
    // The table is reached through a symbolic link in another folder.
    QVERIFY(QFile::link(table, link));
    {
        DbfWriter writer(link, oneNumber);
        writer.append({42});
        writer.commit();
    }
    // The link is still a link after commit, and the table behind it now holds the new row.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBack(table)["records"].toArray(), QJsonArray{QJsonArray{"42"}});
    // Nothing else was left in the target's folder.
    QCOMPARE(QDir(m_dir->filePath("tabelas")).entryList(QDir::Files | QDir::Hidden), QStringList{"saida.dbf"});

    const QString fifo = m_dir->filePath("fila.dbf");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = m_dir->filePath("atalho-fila.dbf");
    QVERIFY(QFile::link(fifo, fifoLink));
    QDir(m_dir->path()).mkdir("pasta.dbf");
    // A FIFO, a link to it and a folder are each refused. The error may come from the constructor
    // or from commit, and it must name the path in native separators.
    for (const QString &refused : {fifo, fifoLink, m_dir->filePath("pasta.dbf")}) {
        try {
            DbfWriter writer(refused, oneNumber);
            writer.commit();
            QFAIL(qPrintable(refused + " was replaced"));
        } catch (const DbfError &e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(refused)), qPrintable(e.message()));
        }
    }
    struct stat status;
    // The FIFO is still a FIFO afterwards.
    QVERIFY(stat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    // The folder holds only what the test made; the refused writes left nothing.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"atalho-fila.dbf", "atalho.dbf", "fila.dbf", "pasta.dbf", "tabelas"}));
}

void TstDbfWriter::keepsThePermissionsOfAnOrdinaryFile()
{
    // With umask 022, a new file gets rw-r--r--.
    const mode_t previousMask = ::umask(022);
    const QString fresh = m_dir->filePath("nova.dbf");
    DbfWriter(fresh, oneNumber).commit();
    const QString replaced = m_dir->filePath("antiga.dbf");
    writeFile(replaced, "x");
    // The old file is set to rw-r-----, which the replacement must keep instead of the umask's
    // default.
    QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    DbfWriter(replaced, oneNumber).commit();
    ::umask(previousMask);

    const auto readableByOthers = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Qt also reports the current user's bits, here the same as the owner's, so they are masked
    // out before comparing.
    QCOMPARE(QFile::permissions(fresh) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), readableByOthers);
    QCOMPARE(QFile::permissions(replaced) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

void TstDbfWriter::failureOrCancelKeepsTheOldTable()
{
    const QString path = m_dir->filePath("saida.dbf");
    const QByteArray old("old table");
    writeFile(path, old);
    {
        DbfWriter writer(path, oneNumber);
        // One good row is followed by two rejected ones: twelve digits do not fit an 11-character
        // integer field, and doze is not a number.
        writer.append({1});
        QVERIFY_THROWS_EXCEPTION(DbfError, writer.append({QStringLiteral("123456789012")}));
        QVERIFY_THROWS_EXCEPTION(DbfError, writer.append({QStringLiteral("doze")}));
    }
    {
        const QList<DbfColumn> shortText{{"Nome", columnOf(ColumnType::VarChar, 3)}};
        DbfWriter writer(path, shortText);
        // Four characters do not fit a three-character VarChar column, which throws instead of
        // cutting the way a Text column does.
        QVERIFY_THROWS_EXCEPTION(DbfError, writer.append({QStringLiteral("ABCD")}));
    }
    {
        // A writer destroyed without commit, even one holding a good row, leaves the old file as
        // it was.
        DbfWriter abandoned(path, oneNumber);
        abandoned.append({1});
    }
    QCOMPARE(contentsOf(path), old);
    QCOMPARE(filesIn(*m_dir), QStringList{"saida.dbf"});
    // A path in a missing folder fails already in the constructor.
    QVERIFY_THROWS_EXCEPTION(DbfError, DbfWriter(m_dir->filePath("nowhere/saida"), oneNumber));
}

namespace {

// The ids are bound by name, and ordering by id makes the first user the first record.
const char *const usersStatement = "select Id_Usuario, Nome, Inserido_Em, Modificado_Por from usuario "
                                   "where Id_Usuario in (:first, :second) order by Id_Usuario";

QList<DbfColumn> userColumns()
{
    // Column definitions taken from the usuario schema; the types and widths the copy test expects
    // come from these.
    return {DbfColumn::fromSchema("usuario", "Id_Usuario"), DbfColumn::fromSchema("usuario", "Nome"),
            DbfColumn::fromSchema("usuario", "Inserido_Em"), DbfColumn::fromSchema("usuario", "Modificado_Por")};
}

// Two users with known names and stamps; the second never modified.
QPair<int, int> twoUsers(TdtmPrincipal &db)
{
    Transaction tx(db, db.orva());
    // Uses the ids the fresh database already has instead of inserting users.
    const QList<int> ids = [&] {
        QList<int> found;
        Statement q(tx.connection(), "select Id_Usuario from usuario order by Id_Usuario");
        q.exec();
        while (q.next())
            found.append(q.value(0).toInt());
        return found;
    }();
    // With fewer than two users both ids are 0, which fails each caller's QVERIFY(first).
    if (ids.size() < 2)
        return {};
    // The stamps sit on either side of a year boundary, so a shift of even one second in the
    // written date-time would show.
    const QDateTime lastSecondOf2023 = Dialect::wallClock(QDate(2023, 12, 31), QTime(23, 59, 59));
    const QDateTime newYear = Dialect::wallClock(QDate(2024, 1, 1), QTime(0, 0));
    // The second user gets a null modifier, which must come out as a null numeric.
    const QList<QVariantList> stamps{{ids[0], "JOSÉ D'ÁVILA", lastSecondOf2023, 1}, {ids[1], "MARIA", newYear, QVariant()}};
    for (const QVariantList &row : stamps) {
        Statement q(tx.connection(), "update usuario set Nome = :nome, Inserido_Em = :em, Modificado_Por = :por "
                                     "where Id_Usuario = :id");
        q.bind(":nome", row[1]).bind(":em", row[2]).bind(":por", row[3]).bind(":id", row[0]).exec();
    }
    tx.commit();
    return {ids[0], ids[1]};
}

} // namespace

void TstDbfWriter::copiesStatementRows()
{
    const auto [first, second] = twoUsers(*m_db);
    QVERIFY(first);
    Statement rows(m_db->orva(), usersStatement);
    rows.bind(":first", first).bind(":second", second).exec();
    QList<qint64> reported;
    // Two rows are expected. The callback gets the running count after each row and returns true
    // to go on.
    copyRowsToDbf(rows, userColumns(), 2, m_dir->filePath("usuarios"), [&](qint64 written) {
        reported.append(written);
        return true;
    });
    QCOMPARE(reported, (QList<qint64>{1, 2}));

    const QJsonObject table = readBack(m_dir->filePath("usuarios.dbf"));
    const QJsonArray fields = table["fields"].toArray();
    QCOMPARE(fields[0].toArray(), (QJsonArray{"ID_USUARIO", "N", 11, 0}));
    QCOMPARE(fields[1].toArray(), (QJsonArray{"NOME", "C", 50, 0}));
    QCOMPARE(fields[2].toArray(), (QJsonArray{"INSERIDO_E", "C", 19, 0}));
    // MODIFICADO is Modificado_Por cut to ten characters.
    QCOMPARE(fields[3].toArray(), (QJsonArray{"MODIFICADO", "N", 11, 0}));
    const QJsonArray records = table["records"].toArray();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].toArray()[0].toString(), QString::number(first));
    QCOMPARE(records[0].toArray()[1].toString().trimmed(), QStringLiteral("JOSÉ D'ÁVILA"));
    QCOMPARE(records[0].toArray()[2].toString(), QStringLiteral("2023-12-31 23:59:59"));
    QCOMPARE(records[0].toArray()[3].toString(), QStringLiteral("1"));
    QCOMPARE(records[1].toArray()[2].toString(), QStringLiteral("2024-01-01 00:00:00"));
    QVERIFY(records[1].toArray()[3].isNull());
}

void TstDbfWriter::shortOrCancelledCopyKeepsTheOldTable()
{
    const auto [first, second] = twoUsers(*m_db);
    QVERIFY(first);
    const QString path = m_dir->filePath("usuarios.dbf");
    const QByteArray old("old table");
    writeFile(path, old);
    {
        Statement rows(m_db->orva(), usersStatement);
        rows.bind(":first", first).bind(":second", second).exec();
        // Three rows are announced but the statement yields two, so the copy throws DbfError.
        QVERIFY_THROWS_EXCEPTION(DbfError, copyRowsToDbf(rows, userColumns(), 3, path));
    }
    {
        Statement rows(m_db->orva(), usersStatement);
        rows.bind(":first", first).bind(":second", second).exec();
        // The callback returns written < 1. After the first row that is 1 < 1, which is false, so
        // the copy stops with DbfCancelled.
        QVERIFY_THROWS_EXCEPTION(DbfCancelled, copyRowsToDbf(rows, userColumns(), 2, path,
                                                             [](qint64 written) { return written < 1; }));
    }
    // Neither failed copy touched the old table or left a file beside it.
    QCOMPARE(contentsOf(path), old);
    QCOMPARE(filesIn(*m_dir), QStringList{"usuarios.dbf"});
}

// The count and the rows an export reads agree even when another workstation
// writes between them.
void TstDbfWriter::snapshotIgnoresRowsWrittenMeanwhile()
{
    // Counts users on the same connection the snapshot is taken on.
    const auto users = [this] { return Statement(m_db->orva(), "select count(*) from usuario").scalar().toInt(); };
    const int before = users();
    {
        // While the snapshot lives, reads on this connection see the data as it was when the
        // snapshot began.
        ReadSnapshot snapshot(m_db->orva());
        QCOMPARE(users(), before);
        // A second workstation inserts and commits a user during the snapshot.
        auto other = TestDatabase::anotherWorkstation("other");
        Transaction tx(*other);
        Statement(tx.connection(), "insert into usuario (Nome, Login) values ('NOVO', 'NOVO')").exec();
        tx.commit();
        QCOMPARE(users(), before);
    }
    // Once the snapshot ends, the new user is counted.
    QCOMPARE(users(), before + 1);
}

QTEST_MAIN(TstDbfWriter)
#include "tst_dbf_writer.moc"
