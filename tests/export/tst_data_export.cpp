/*
 * Drives the animal-registry export window from start to finish. Each test gets a fresh database
 * seeded with two animals, an empty temporary folder, a recorder that captures message boxes, and
 * a new window built on that database. Tests tick entries in the window's checklist and swap in a
 * file chooser that returns a path in the temporary folder. They then click export and read the
 * written DBF back with two independent readers to check field names, row order and values. The
 * failure tests check which message was recorded, whether the file chooser was ever called, and
 * that the folder stays empty.
 */
#include "DbfReadBack.h"
#include "OgrReadBack.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "export/TfrmExportarDados.h"
#include "widgets/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Binds the values by position as :p0, :p1 and so on, so a statement with one placeholder takes a
// one-element list, as the first animal insert does; with no values the statement runs as written.
void run(Transaction &tx, const QString &sql, const QVariantList &values = {})
{
    Statement statement(tx.connection(), sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(QStringLiteral(":p%1").arg(i), values[i]);
    statement.exec();
}

// Animal 5 has moved from address 20 to 21 and from group 1 to 2; animal 3
// has no owner, no address and no group.
void writeRegistry(TdtmPrincipal &db)
{
    Transaction tx(db);
    // The doubled quote is the SQL escape for one apostrophe, which the export must show as
    // D'ÁVILA.
    run(tx, "insert into proprietario (Id_Proprietario, Nome, Telefone_Residencial, Telefone_Recado) "
            "values (7, 'D''ÁVILA JOSÉ', '3133334444', '3199998888')");
    run(tx, "insert into animal (Id_Animal, Id_Proprietario, Nome, Id_Especie, Id_Pelo, Id_Porte, Sinais, "
            "Data_Nascimento) values (5, 7, 'PAÇOCA', 2, 1, 3, 'MANCHA €', :p0)",
        {Dialect::wallClock(QDate(2020, 5, 10), QTime(0, 0))});
    // Only a name is given, so every owner, address and group field of this animal must come out
    // blank.
    run(tx, "insert into animal (Id_Animal, Nome) values (3, 'SEM DONO')");
    run(tx, "insert into endereco (Id_Endereco, NOM_LOGR, End_X) values (20, 'RUA VELHA', 1.5)");
    run(tx, "insert into endereco (Id_Endereco, NOM_LOGR, End_X) values (21, 'RUA NOVA', -19.123456)");
    // Animal 5 has two address links; the export is expected to show only the one to address 21,
    // RUA NOVA, with its six-decimal coordinate.
    run(tx, "insert into endereco_animal (Id_Animal, Id_Endereco) values (5, 20)");
    run(tx, "insert into endereco_animal (Id_Animal, Id_Endereco) values (5, 21)");
    // Likewise, animal 5 has two group links, and the export is expected to show only group 2.
    run(tx, "insert into grupo_animal_animal (Id_Grupo_Animal_Animal, Id_Grupo_Animal, Id_Animal) values (1, 1, 5)");
    run(tx, "insert into grupo_animal_animal (Id_Grupo_Animal_Animal, Id_Grupo_Animal, Id_Animal) values (2, 2, 5)");
    tx.commit();
}

// Holds the DBF field names of all 39 checklist entries in checklist order, each cut to the ten
// characters a DBF field name allows. Clashing names get a counter, so Telefone_Residencial,
// Telefone_Celular and Telefone_Recado become TELEFONE_R, TELEFONE_C and TELEFONE_1.
const QStringList everyField{
    "ID_PROPRIE", "NOME_PROP",  "TELEFONE_R", "TELEFONE_C", "TELEFONE_1", "NUM_CPF_CN", "TIPO_PESSO", "NUM_CI",
    "END_X",      "END_Y",      "NUM_LOGR",   "NUM_SEQU_L", "TIP_LOGR",   "NOM_LOGR",   "NUM_IMOV_L", "DES_CMPL_E",
    "NUM_BAIR",   "NOM_BAIR",   "NUM_CEP",    "ID_ANIMAL",  "ID_ESPECIE", "NOME_ESPEC", "ID_RACA",    "NOME_RACA",
    "ID_GRUPO_A", "NOME_GRUPO", "NOME_ANIMA", "ID_PELO",    "DESC_PELO",  "SEXO",       "DATA_NASCI", "ESTERILIZA",
    "ID_PORTE",   "NOME_PORTE", "NUM_MICROC", "COR",        "SINAIS",     "NUM_PEDIGR", "OBS_ANIMAL"};

// Character fields come back padded with spaces to their width, so values are trimmed before
// comparing; a blank field gives an empty string.
QString text(const DbfReadBack::Record &record, const char *field)
{
    return record[field].toString().trimmed();
}

} // namespace

class TstDataExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsTheEntriesUnticked();
    void exportsEveryColumnOfEveryAnimal();
    void exportsOnlyTheTickedColumnsInChecklistOrder();
    void nothingTickedStopsBeforeAnyStatement();
    void fileErrorShowsTheMessage();
    void aFailingStatementIsReportedBeforeAFileIsChosen();

private:
    DbfReadBack exportTo(const QString &name);

    std::unique_ptr<TdtmPrincipal> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Messages::Recorder> m_messages;
    std::unique_ptr<TfrmExportarDados> m_window;
};

void TstDataExport::init()
{
    m_db = TestDatabase::fresh();
    writeRegistry(*m_db);
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<Messages::Recorder>();
    m_window = std::make_unique<TfrmExportarDados>(*m_db);
}

void TstDataExport::cleanup()
{
    // The window was built on the database, so it is destroyed before the database.
    m_window.reset();
    m_messages.reset();
    m_db.reset();
    m_dir.reset();
}

DbfReadBack TstDataExport::exportTo(const QString &name)
{
    // Replacing the window's file chooser means clicking export opens no dialog. The name may lack
    // the extension, so the read-back path goes through the same withExtension rule the writer
    // uses, turning animais into animais.dbf.
    const QString path = m_dir->filePath(name);
    m_window->setFileChooser([path] { return path; });
    m_window->exportButton()->click();
    return DbfReadBack::of(DbfWriter::withExtension(path));
}

void TstDataExport::listsTheEntriesUnticked()
{
    const QTableWidget *list = m_window->checklist();
    // The checklist has one row per entry of everyField: column 0 holds the entry name and column
    // 1 its description.
    QCOMPARE(list->rowCount(), 39);
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Campo"));
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Descrição"));
    QCOMPARE(list->item(4, 0)->text(), QStringLiteral("Telefone_Recado"));
    QCOMPARE(list->item(4, 1)->text(), QStringLiteral("Número do  telefone para recado."));
    QCOMPARE(list->item(21, 0)->text(), QStringLiteral("Espécie"));
    QCOMPARE(list->item(38, 1)->text(), QStringLiteral("Observação atribuída ao animal."));
    // Nothing is ticked when the window opens, which the nothing-ticked test relies on.
    for (int row = 0; row < list->rowCount(); ++row)
        QCOMPARE(list->item(row, 0)->checkState(), Qt::Unchecked);
}

void TstDataExport::exportsEveryColumnOfEveryAnimal()
{
    m_window->selectAll()->setChecked(true);
    const DbfReadBack table = exportTo("animais");
    // A successful export records no message at all.
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(table.ok);
    QCOMPARE(table.fieldNames(), everyField);
    // There is one record per animal, whether or not it has an owner, address or group, and animal
    // 3 comes ahead of animal 5.
    QCOMPARE(table.records.size(), 2);
    const DbfReadBack::Record &alone = table.records[0], &moved = table.records[1];
    QCOMPARE(text(alone, "ID_ANIMAL"), QStringLiteral("3"));
    QCOMPARE(text(alone, "NOME_ANIMA"), QStringLiteral("SEM DONO"));
    for (const char *empty : {"ID_PROPRIE", "NOME_PROP", "NOM_LOGR", "ID_GRUPO_A", "NOME_GRUPO"})
        QVERIFY2(text(alone, empty).isEmpty(), empty);

    QCOMPARE(text(moved, "NOME_PROP"), QStringLiteral("D'ÁVILA JOSÉ"));
    QCOMPARE(text(moved, "TELEFONE_R"), QStringLiteral("3133334444"));
    QCOMPARE(text(moved, "TELEFONE_1"), QStringLiteral("3199998888"));
    QCOMPARE(text(moved, "NOM_LOGR"), QStringLiteral("RUA NOVA"));
    // The coordinate keeps all six decimals and its sign.
    QCOMPARE(text(moved, "END_X"), QStringLiteral("-19.123456"));
    QCOMPARE(text(moved, "ID_GRUPO_A"), QStringLiteral("2"));
    QCOMPARE(text(moved, "NOME_GRUPO"), QStringLiteral("COMUNITÁRIO"));
    QCOMPARE(text(moved, "NOME_ESPEC"), QStringLiteral("FELINA"));
    QCOMPARE(text(moved, "DESC_PELO"), QStringLiteral("CURTO"));
    QCOMPARE(text(moved, "NOME_PORTE"), QStringLiteral("GRANDE"));
    QCOMPARE(text(moved, "SINAIS"), QStringLiteral("MANCHA €"));
    // Date-times are written as text in yyyy-MM-dd hh:mm:ss form.
    QCOMPARE(text(moved, "DATA_NASCI"), QStringLiteral("2020-05-10 00:00:00"));

    // OGR reads the same file as a second check; it reports the blank owner name of animal 3 as
    // null rather than as an empty string.
    const OgrReadBack ogr = OgrReadBack::of(m_dir->filePath("animais.dbf"));
    QCOMPARE(ogr.fieldNames(), everyField);
    QCOMPARE(ogr.featureCount, qint64(2));
    QCOMPARE(ogr.records[1]["NOME_PROP"], QStringLiteral("D'ÁVILA JOSÉ"));
    QVERIFY(ogr.records[0]["NOME_PROP"].isNull());
}

void TstDataExport::exportsOnlyTheTickedColumnsInChecklistOrder()
{
    m_window->setTicked("Nome_Animal", true);
    // The name already ends in .dbf, which withExtension keeps as it is.
    DbfReadBack table = exportTo("nomes.dbf");
    QCOMPARE(table.fieldNames(), QStringList{"NOME_ANIMA"});
    QCOMPARE(table.records.size(), 2);
    QCOMPARE(text(table.records[0], "NOME_ANIMA"), QStringLiteral("SEM DONO"));
    // Rows follow the animal id, so the ownerless animal 3 comes first.
    QCOMPARE(text(table.records[1], "NOME_ANIMA"), QStringLiteral("PAÇOCA"));

    // The second export to the same file replaces the first table. Unticking two entries drops
    // their fields, and field names are worked out again from the ticked columns only.
    m_window->selectAll()->setChecked(true);
    m_window->setTicked("Telefone_Residencial", false);
    m_window->setTicked("Grupo_Animal", false);
    table = exportTo("nomes.dbf");
    // Unticking Grupo_Animal drops NOME_GRUPO while ID_GRUPO_A stays. With Telefone_Residencial
    // gone, Telefone_Recado takes the name TELEFONE_R in the place TELEFONE_1 held, and
    // Telefone_Celular keeps TELEFONE_C.
    QStringList expected = everyField;
    expected.removeOne("NOME_GRUPO");
    expected.removeOne("TELEFONE_R");
    expected.replace(expected.indexOf("TELEFONE_1"), "TELEFONE_R");  // now the first of its name
    QCOMPARE(table.fieldNames(), expected);
    QVERIFY(m_messages->shown().isEmpty());
}

void TstDataExport::nothingTickedStopsBeforeAnyStatement()
{
    bool asked = false;
    // The chooser only records whether it was called and returns an empty path.
    m_window->setFileChooser([&asked] {
        asked = true;
        return QString();
    });
    m_window->exportButton()->click();
    // With nothing ticked, the window stops before asking for a file.
    QVERIFY(!asked);
    QCOMPARE(m_messages->shown().size(), 1);
    // This window reports the failure as an Information message.
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Information);
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("Um erro ocorreu durante a tentativa de exportação.'Verifique se tem algum campo "
                            "selecionada para ser exportado ou entre em contato com a equipe de  desenvolvimento "
                            "de sistema da Velzora."));
}

void TstDataExport::fileErrorShowsTheMessage()
{
    m_window->setTicked("Id_Animal", true);
    // The subfolder falta does not exist, so creating the table fails.
    m_window->setFileChooser([this] { return m_dir->filePath("falta/animais"); });
    m_window->exportButton()->click();
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(m_messages->lastText().startsWith("Um erro ocorreu durante a tentativa de exportação."));
    // A failed export leaves no file in the folder.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TstDataExport::aFailingStatementIsReportedBeforeAFileIsChosen()
{
    // Renaming the pelo table breaks the export's statement even though only Id_Animal is ticked,
    // so the statement reads that table whatever is ticked.
    QVERIFY(QSqlQuery(m_db->orva().database()).exec("ALTER TABLE pelo RENAME TO pelo_antigo"));
    m_window->setTicked("Id_Animal", true);
    bool asked = false;
    m_window->setFileChooser([this, &asked] {
        asked = true;
        return m_dir->filePath("animais");
    });
    m_window->exportButton()->click();
    // The statement runs and fails before the file chooser is called, so no path is asked for and
    // nothing is written.
    QVERIFY(!asked);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, Messages::Kind::Information);
    QVERIFY(m_messages->lastText().startsWith("Um erro ocorreu durante a tentativa de exportação."));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

QTEST_MAIN(TstDataExport)
#include "tst_data_export.moc"
