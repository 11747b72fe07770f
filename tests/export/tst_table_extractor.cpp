/*
 * Drives the table export window TfrmExportaTabelas end to end against a fresh test database. Each
 * test seeds the Exportacao2 table, then sets the window's table, period, date kind and status. It
 * clicks search and then export, and checks the grid, the two status panels, the recorded messages
 * and the files written. Files go to a temporary directory, and a chooser callback set through
 * setFileChooser takes the place of a file dialog. The DBF is read back twice, through DbfReadBack
 * and OgrReadBack, and the data dictionary is checked as raw bytes; failures are forced by
 * dropping the table after a successful search.
 */
#include "DbfReadBack.h"
#include "FileBytes.h"
#include "OgrReadBack.h"
#include "TestDatabase.h"

#include "data/BulkInsert.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "export/TfrmExportaTabelas.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Status 8, inserted by writeExtraction through a bound parameter; the apostrophe checks that a
// search on it matches row 3 and that the status list shows it as its last entry.
const QString quotedStatus = QStringLiteral("ESPERA D'ÁGUA");

// Every fixture timestamp falls in March 2024 and is built by Dialect::wallClock, so only the day
// and the time vary between rows.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return Dialect::wallClock(QDate(2024, 3, day), QTime(hour, minute, second));
}

// Four appointments at both ends of 10/03/2024 and just outside it, by
// creation date and by appointment date alike, and a status whose name has
// an apostrophe.
void writeExtraction(TdtmPrincipal &db)
{
    // One transaction for the status and the rows: nothing is committed unless every insert runs
    // and tx.commit() is reached.
    Transaction tx(db);
    Statement(tx.connection(), "insert into Atendimento_status (Id_Atendimento_Status, Nome) values (8, :name)")
        .bind(":name", quotedStatus)
        .exec();
    // Values in each add() follow this column order. Traced for day 10 by creation date (Dt_inse),
    // rows 1 (00:00) and 2 (23:59:59) are in, while 3 (day 11, 00:00) and 4 (day 9, 23:59:59) are
    // out. By appointment date (td_atend), rows 2 (00:00) and 3 (23:59:59) are in.
    BulkInsert rows(tx, "Exportacao2",
                    {"id_atend", "Dt_inse", "td_atend", "st_atend", "id_prop", "prop", "sinais", "P_cooX", "Dt_nasc"});
    // Only row 1 fills the accented owner name, the text with a euro sign, the six-decimal
    // coordinate and the birth date, which the export test reads back; the other rows leave them
    // null.
    rows.add({1, at(10, 0), at(9, 10), "AGENDADO", 7, QString::fromUtf8("JOSÉ D'ÁVILA"), QString::fromUtf8("AÇÃO €"),
              123.456789, at(1, 0)});
    rows.add({2, at(10, 23, 59, 59), at(10, 0), "REALIZADO", 8, "ANA", QVariant(), QVariant(), QVariant()});
    rows.add({3, at(11, 0), at(10, 23, 59, 59), quotedStatus, 8, "ANA", QVariant(), QVariant(), QVariant()});
    rows.add({4, at(9, 23, 59, 59), at(11, 0), "AGENDADO", 9, "RUI", QVariant(), QVariant(), QVariant()});
    tx.commit();
}

// Exactly `count` rows, created on 10/03/2024, made by the engine in one statement.
void writeManyRows(TdtmPrincipal &db, int count)
{
    Transaction tx(db);
    // Clears the four fixture rows so the table ends with exactly `count` rows.
    Statement(tx.connection(), "delete from Exportacao2").exec();
    BulkInsert first(tx, "Exportacao2", {"id_atend", "Dt_inse"});
    first.add({1, at(10, 12)});
    // Flushed before the statement below, which copies row 1's Dt_inse into every generated row,
    // so row 1 must already be in the table.
    first.finish();
    // The recursive CTE yields i from 2 up to :count, one row each. With count 120001 that is ids
    // 2 to 120001, or 120000 rows, and row 1 brings the total to 120001.
    Statement(tx.connection(),
              "insert into Exportacao2 (id_atend, Dt_inse) "
              "with recursive n(i) as (select 2 union all select i + 1 from n where i < :count) "
              "select i, (select Dt_inse from Exportacao2 where id_atend = 1) from n")
        .bind(":count", count)
        .exec();
    tx.commit();
}

// Every statement on the table fails from now on.
void dropExtractionTable(TdtmPrincipal &db)
{
    QSqlQuery drop(db.orva().database());
    QVERIFY(drop.exec("drop table Exportacao2"));
}

// Collects id_atend of the rows the model has loaded, in model order; QCOMPARE on the lists also
// pins that order, e.g. {1, 4} and not {4, 1}.
QList<int> listedAppointments(const PagedListModel &rows)
{
    QList<int> ids;
    for (int row = 0; row < rows.rowCount(); ++row)
        ids << rows.value(row, "id_atend").toInt();
    return ids;
}

} // namespace

// Each test gets a new database, temporary directory, message recorder and window from init(), so
// no test sees another test's rows or files.
class TstTableExtractor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheStatusesAndNothingSearched();
    void searchesThePeriodAndStatus_data();
    void searchesThePeriodAndStatus();
    void refusesBadInputBeforeAnyQuery_data();
    void refusesBadInputBeforeAnyQuery();
    void searchFailureShowsTheError();

    void exportsTheSearchedRowsWithTheirDictionary();
    void replacesOldFilesOnlyWhenComplete();
    void tableFailureStopsTheExport();
    void dictionaryFailureIsReported();
    void noFileChosenWritesNothing();

    void limitsTheExportTo120000Rows_data();
    void limitsTheExportTo120000Rows();

private:
    void searchMarch();
    QString exportTo(const QString &name);

    std::unique_ptr<TdtmPrincipal> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Messages::Recorder> m_messages;
    // Built on *m_db, so cleanup() destroys it before the database.
    std::unique_ptr<TfrmExportaTabelas> m_window;
};

void TstTableExtractor::init()
{
    m_db = TestDatabase::fresh();
    // The demo rows are not the fixture's.
    Statement(m_db->orva(), "delete from Exportacao2").exec();
    // Four rows and status 8; every search result and count in these tests assumes exactly this
    // data unless writeManyRows replaces it.
    writeExtraction(*m_db);
    // A new directory per test, so directory listings start empty.
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<Messages::Recorder>();
    m_window = std::make_unique<TfrmExportaTabelas>(*m_db);
}

void TstTableExtractor::cleanup()
{
    // Reverse order of init: the window, built on the database, goes first. The directory goes
    // last, and QTemporaryDir removes it together with any exported files.
    m_window.reset();
    m_messages.reset();
    m_db.reset();
    m_dir.reset();
}

// Every row of March by creation date.
void TstTableExtractor::searchMarch()
{
    // Index 0 is the only listed table. The date kind stays at its opening default of creation
    // date and no status is set, so all four fixture rows, created on days 9 to 11, match.
    m_window->tableList()->setCurrentIndex(0);
    m_window->fromDate()->setDate(QDate(2024, 3, 1));
    m_window->toDate()->setDate(QDate(2024, 3, 31));
    m_window->searchButton()->click();
}

QString TstTableExtractor::exportTo(const QString &name)
{
    // An empty name gives a null path, which the export treats as no file chosen; otherwise the
    // name is placed inside the temporary directory, with or without an extension.
    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
    // The window calls this callback when exporting, in place of a file dialog.
    m_window->setFileChooser([path] { return path; });
    m_window->exportButton()->click();
    return path;
}

void TstTableExtractor::opensWithTheStatusesAndNothingSearched()
{
    TfrmExportaTabelas &w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Exportação de tabelas"));
    // No table is chosen at opening, a state the search refuses (see
    // refusesBadInputBeforeAnyQuery).
    QCOMPARE(w.tableList()->currentIndex(), -1);
    QCOMPARE(w.tableList()->itemText(0), QStringLiteral("Animal e atendimento"));
    QCOMPARE(w.fromDate()->date(), QDate(2000, 1, 1));
    QCOMPARE(w.toDate()->date(), QDate::currentDate());
    QVERIFY(w.byCreationDate()->isChecked());
    // Nine entries: an empty one first, then the statuses, with status 8 from writeExtraction at
    // index 8.
    QCOMPARE(w.statusList()->count(), 9);
    QCOMPARE(w.statusList()->itemText(0), QString());
    QCOMPARE(w.statusList()->itemText(1), QStringLiteral("AGENDADO"));
    QCOMPARE(w.statusList()->itemText(8), quotedStatus);
    // Export stays disabled until a search succeeds.
    QVERIFY(!w.exportButton()->isEnabled());
    QCOMPARE(w.tableGroup()->title(), QStringLiteral("Dados de tabela"));
    // The grid already shows its 57 columns before any search.
    QCOMPARE(w.grid()->model()->columnCount(), 57);
}

void TstTableExtractor::searchesThePeriodAndStatus_data()
{
    QTest::addColumn<bool>("byAppointmentDate");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("found");

    const QDate day(2024, 3, 10);
    // Both bounds are inclusive of the whole day: 23:59:59 on day 10 is in, while 00:00 on day 11
    // and 23:59:59 on day 9 are out.
    QTest::newRow("one day by creation: 00:00 to 23:59:59") << false << day << day << QString() << QList<int>{1, 2};
    QTest::newRow("one day by appointment") << true << day << day << QString() << QList<int>{2, 3};
    // Status filter over the whole month: rows 1 and 4 are AGENDADO.
    QTest::newRow("a status") << false << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "AGENDADO" << QList<int>{1, 4};
    QTest::newRow("a status with an apostrophe")
        << false << QDate(2024, 3, 1) << QDate(2024, 3, 31) << quotedStatus << QList<int>{3};
    // An empty result is still a success: the panel reads 0 registros and export is enabled.
    QTest::newRow("nothing in the period") << true << QDate(2024, 4, 1) << QDate(2024, 4, 30) << QString()
                                           << QList<int>{};
}

void TstTableExtractor::searchesThePeriodAndStatus()
{
    QFETCH(bool, byAppointmentDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, status);
    QFETCH(QList<int>, found);

    TfrmExportaTabelas &w = *m_window;
    w.tableList()->setCurrentIndex(0);
    w.fromDate()->setDate(from);
    w.toDate()->setDate(to);
    (byAppointmentDate ? w.byAppointmentDate() : w.byCreationDate())->setChecked(true);
    // An empty text selects the empty first entry, which applies no status filter.
    w.statusList()->setCurrentText(status);
    w.searchButton()->click();

    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(listedAppointments(*w.rows()), found);
    // The count in the panel is the number of rows found, e.g. 2 for both one-day cases.
    QCOMPARE(w.searchPanel()->text(), QStringLiteral("Pesquisa realizada com sucesso. %1 registros").arg(found.size()));
    QVERIFY(w.searchPanel()->styleSheet().contains("green"));
    QCOMPARE(w.tableGroup()->title(), QStringLiteral("Tabela: Animal e atendimento"));
    QVERIFY(w.exportButton()->isEnabled());
}

void TstTableExtractor::refusesBadInputBeforeAnyQuery_data()
{
    QTest::addColumn<bool>("noTable");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("message");

    QTest::newRow("no table") << true << QDate(2024, 3, 1) << QStringLiteral("Falta selecionar uma tabela para pesquisa.");
    QTest::newRow("start after end") << false << QDate(2024, 4, 1)
                                     << QStringLiteral("A data inicial não pode ser maior que a data final.");
}

void TstTableExtractor::refusesBadInputBeforeAnyQuery()
{
    QFETCH(bool, noTable);
    QFETCH(QDate, from);
    QFETCH(QString, message);

    // A successful search first, so there is an earlier result that the refused search must leave
    // in place.
    searchMarch();
    TfrmExportaTabelas &w = *m_window;
    const QString panel = w.searchPanel()->text();
    // Were the statement run, it would fail on the missing table.
    dropExtractionTable(*m_db);
    // The no-table case keeps the start on day 1, so only the missing table is wrong; the other
    // case keeps the table and moves the start past the day 31 end set by searchMarch.
    if (noTable)
        w.tableList()->setCurrentIndex(-1);
    w.fromDate()->setDate(from);
    w.searchButton()->click();

    // Exactly one Notice. With the table gone, any query run would have ended in an Error instead,
    // as searchFailureShowsTheError shows.
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Notice);
    QCOMPARE(m_messages->lastText(), message);
    // The last search stands, and may still be exported.
    QCOMPARE(w.searchPanel()->text(), panel);
    // Still the four rows of the earlier March search.
    QCOMPARE(w.rows()->totalCount(), qint64(4));
    QVERIFY(w.exportButton()->isEnabled());
}

void TstTableExtractor::searchFailureShowsTheError()
{
    // The same search twice: the first succeeds, the second meets the dropped table.
    searchMarch();
    dropExtractionTable(*m_db);
    m_window->searchButton()->click();

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Erro ao pesquisar."));
    QCOMPARE(m_window->searchPanel()->text(), QStringLiteral("Erro na pesquisa."));
    QVERIFY(m_window->searchPanel()->styleSheet().contains("red"));
    // A failed search empties the grid and disables export, unlike a refused one.
    QCOMPARE(m_window->rows()->rowCount(), 0);
    QVERIFY(!m_window->exportButton()->isEnabled());
}

void TstTableExtractor::exportsTheSearchedRowsWithTheirDictionary()
{
    searchMarch();
    // Changed after the search: the export still writes what was searched.
    m_window->statusList()->setCurrentText("AGENDADO");
    // With the status and the end date changed, a fresh search would find only rows 1 and 4; the
    // export below still holds all four searched records.
    m_window->toDate()->setDate(QDate(2024, 3, 10));
    // No extension given: the table goes to saida.dbf and the dictionary beside it to saida.txt.
    exportTo("saida");

    const QString table = m_dir->filePath("saida.dbf");
    const QString dictionary = m_dir->filePath("saida.txt");
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Information);
    // The two message lines are split by a bare \r, and the dictionary path is shown with native
    // separators.
    QCOMPARE(m_messages->lastText(), "Exportação concluída.\rUm arquivo com o modelo de dados desta exportação será "
                                     "criado em: " + QDir::toNativeSeparators(dictionary));
    QCOMPARE(m_window->exportPanel()->text(), QStringLiteral("Exportação realizada com sucesso."));
    QVERIFY(m_window->exportPanel()->styleSheet().contains("green"));
    // Exactly the two files, with nothing else left in the directory.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"saida.dbf", "saida.txt"}));

    const DbfReadBack dbf = DbfReadBack::of(table);
    QVERIFY(dbf.ok);
    // 58 fields against the grid's 57 columns; the records run from row 1 to row 4.
    QCOMPARE(dbf.fields.size(), 58);
    QCOMPARE(dbf.fields.first().name, QStringLiteral("ID_PROP"));
    QCOMPARE(dbf.fields.last().name, QStringLiteral("DT_NASC"));
    QCOMPARE(dbf.records.size(), 4);
    const DbfReadBack::Record &first = dbf.records.first();
    // Character fields come back padded, so text values are trimmed before comparing; the date
    // below is compared whole.
    QCOMPARE(first["ID_ATEND"].toString().trimmed(), QStringLiteral("1"));
    QCOMPARE(first["PROP"].toString().trimmed(), QStringLiteral("JOSÉ D'ÁVILA"));
    QCOMPARE(first["SINAIS"].toString().trimmed(), QStringLiteral("AÇÃO €"));
    QCOMPARE(first["DT_INSE"].toString(), QStringLiteral("2024-03-10 00:00:00"));
    QCOMPARE(dbf.records.last()["ID_ATEND"].toString().trimmed(), QStringLiteral("4"));

    // A second, independent reader of the same file; its field names must match DbfReadBack's, in
    // the same order.
    const OgrReadBack ogr = OgrReadBack::of(table);
    QVERIFY(ogr.ok);
    QCOMPARE(ogr.featureCount, qint64(4));
    QCOMPARE(ogr.fieldNames(), dbf.fieldNames());
    const auto field = [&ogr](const QString &name) { return ogr.fields.at(ogr.fieldNames().indexOf(name)); };
    QCOMPARE(field("ID_PROP").type, QStringLiteral("Integer64"));
    QCOMPARE(field("P_COOX").type, QStringLiteral("Real"));
    // Precision 6 keeps row 1's 123.456789 exact, as read back below.
    QCOMPARE(field("P_COOX").precision, 6);
    QCOMPARE(field("PROFI").width, 255);
    QCOMPARE(ogr.records.first()["PROP"], QStringLiteral("JOSÉ D'ÁVILA"));
    QCOMPARE(ogr.records.first()["P_COOX"], QStringLiteral("123.456789"));
    QCOMPARE(ogr.records.first()["DT_NASC"], QStringLiteral("2024-03-01 00:00:00"));
    // Row 2's null birth date stays null rather than turning into an empty or zero date.
    QVERIFY(ogr.records.at(1)["DT_NASC"].isNull());

    // Windows-1252, every line ended by CR LF, the sections in order.
    const QByteArray text = contentsOf(dictionary);
    // Compared as raw bytes: each escape is one byte of the file, so a dictionary written in
    // another encoding fails here. The start must be the title line followed by the first two
    // entries.
    QVERIFY(text.startsWith("----------------- Dicion\xe1rio de dados---------------\r\n"
                            "Id_prop: Identificador do propriet\xe1rio, serve como chave prim\xe1rio para identificar o "
                            "propriet\xe1rio de forma unica.\r\n"
                            "Tp_pes: Identifica se o propriet\xe1rio \xe9 pessoa f\xedsica ou jur\xed"
                            "dica.\r\n"));
    // Each section header must come right after the last entry of the section before, on its own
    // line.
    QVERIFY(text.contains("\r\nP_cooY: Coordenadas Y do endere\xe7o do propriet\xe1rio.\r\n"
                          "--Dados do animal--\r\n"
                          "Id_animal: C\xf3" "digo identificador do animal.\r\n"));
    QVERIFY(text.contains("\r\nA_cooY: Coordenada Y do endere\xe7o do animal.\r\n"
                          "--Dados do atendimento---\r\n"
                          "Id_atend: N\xfamero do atendimento.\r\n"));
    QVERIFY(text.endsWith("\r\nProce: Lista dos procedimentos realizados no atendimento\r\n"
                          "DT_Nasc: Data de nascimento do animal.\r\n"));
    // 61 CR LF pairs and 61 line feeds in all, so every line feed belongs to a CR LF.
    QCOMPARE(text.count("\r\n"), 61);
    QCOMPARE(text.count('\n'), 61);
}

void TstTableExtractor::replacesOldFilesOnlyWhenComplete()
{
    // Files with the export's names already exist before it runs.
    writeFile(m_dir->filePath("saida.dbf"), "old table");
    writeFile(m_dir->filePath("saida.txt"), "old dictionary");
    searchMarch();
    // The chosen name already ends in .dbf; the export still writes saida.dbf and saida.txt, with
    // no doubled extension.
    exportTo("saida.dbf");

    // The new table and dictionary replace the old contents, and no third file appears.
    QCOMPARE(DbfReadBack::of(m_dir->filePath("saida.dbf")).records.size(), 4);
    QVERIFY(contentsOf(m_dir->filePath("saida.txt")).startsWith("----------------- Dicion"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"saida.dbf", "saida.txt"}));
}

void TstTableExtractor::tableFailureStopsTheExport()
{
    writeFile(m_dir->filePath("saida.dbf"), "old table");
    writeFile(m_dir->filePath("saida.txt"), "old dictionary");
    searchMarch();
    // The search succeeded before the drop, so the failure comes from the export's own read of the
    // table.
    dropExtractionTable(*m_db);
    exportTo("saida");

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Erro ao executar o BatchMove4."));
    // On this failure the export panel stays empty, and both old files keep their exact bytes.
    QVERIFY(m_window->exportPanel()->text().isEmpty());
    QCOMPARE(contentsOf(m_dir->filePath("saida.dbf")), QByteArray("old table"));
    QCOMPARE(contentsOf(m_dir->filePath("saida.txt")), QByteArray("old dictionary"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"saida.dbf", "saida.txt"}));
}

void TstTableExtractor::dictionaryFailureIsReported()
{
    // A directory named saida.txt makes writing the dictionary fail after the table is written.
    QVERIFY(QDir(m_dir->path()).mkdir("saida.txt"));
    searchMarch();
    exportTo("saida");

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Error);
    QCOMPARE(m_messages->lastText(), QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA."));
    // QDir::Files leaves the directory out, so the written table is the only file listed: it stays
    // after the dictionary fails.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"saida.dbf"});
}

void TstTableExtractor::noFileChosenWritesNothing()
{
    searchMarch();
    // A null path: no message, no panel text and an empty directory.
    exportTo(QString());
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(m_window->exportPanel()->text().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TstTableExtractor::limitsTheExportTo120000Rows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("exports");
    // The limit is inclusive: 120000 rows may be exported, 120001 may not.
    QTest::newRow("120,000") << 120000 << true;
    QTest::newRow("120,001") << 120001 << false;
}

void TstTableExtractor::limitsTheExportTo120000Rows()
{
    QFETCH(int, rows);
    QFETCH(bool, exports);
    // Replaces the fixture with exactly `rows` rows, all created on day 10, so the March search
    // finds every one.
    writeManyRows(*m_db, rows);
    searchMarch();

    TfrmExportaTabelas &w = *m_window;
    // totalCount is the whole result, while the model loads far fewer rows.
    QCOMPARE(w.rows()->totalCount(), qint64(rows));
    QCOMPARE(w.searchPanel()->text(), QStringLiteral("Pesquisa realizada com sucesso. %1 registros").arg(rows));
    // The grid holds a page, not the whole result.
    QVERIFY(w.rows()->loadedCount() < 1000);
    // 150 wide, or wider where the title needs it.
    const QHeaderView *header = w.grid()->horizontalHeader();
    QCOMPARE(header->sectionSize(1), 150);  // "Tp pessoa"
    // Each of the 57 columns is at least 150 pixels wide, or as wide as its title in the header's
    // font if that is wider.
    for (int column = 0; column < 57; ++column) {
        const QString title = w.rows()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QVERIFY2(header->sectionSize(column) >= qMax(150, header->fontMetrics().horizontalAdvance(title)),
                 qPrintable(title));
    }
    // Over the limit the search still succeeds, but export stays disabled and one Warning gives
    // the count.
    QCOMPARE(w.exportButton()->isEnabled(), exports);
    if (!exports) {
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Warning);
        QCOMPARE(m_messages->lastText(),
                 QStringLiteral("ATENÇÃO: A quantidade máxima para exportação é de 120 mil registros e sua pesquisa "
                                "retornou 120001 registros, \r é extremamente recomendável refazer a pesquisa para "
                                "exportação."));
        return;
    }
    // At the limit no warning is shown, and the export writes every row.
    QVERIFY(m_messages->shown().isEmpty());
    exportTo("saida");
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, Messages::Kind::Information);
    QCOMPARE(OgrReadBack::of(m_dir->filePath("saida.dbf"), true).featureCount, qint64(rows));
}

QTEST_MAIN(TstTableExtractor)
#include "tst_table_extractor.moc"
