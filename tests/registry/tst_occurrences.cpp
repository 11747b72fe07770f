/*
 * Tests the occurrence registration window, which records dated occurrences such as death,
 * disappearance or donation for an owner's animal. It also covers the window's report, its DBF
 * export and how other windows open it. init loads the demo data into a fresh database and sets
 * the current user and profile. Most tests open the window on an animal found by query, either one
 * with a given occurrence type or one with none at all; only the deceased animal is fixed. Helpers
 * run scalar queries and parameterised inserts on the orva connection. Messages::Recorder captures
 * every message box and supplies scripted yes or no answers.
 */
#include "DbfReadBack.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/RecordSet.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AnimalTab.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmRegistroOcorrencia.h"
#include "reports/OccurrenceReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "schema/DemoData.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Shown after a successful include or delete.
const QString saved = QStringLiteral("operação realizada com sucesso!");
// The refusal shown once an animal has a death occurrence, whatever type or date is being added.
const QString closedByDeath =
    QStringLiteral("A ocorreência 'ÓBITO' impede que outras ocorrências possam ser inserida!");
// A demo animal whose only occurrence is a death. deletingTheClosingOccurrenceAllowsNewOnes
// depends on that single row.
const qint64 deceased = 10;
// Occurrence type keys as stored in Id_Tipo_Ocorrencia. A death closes the case.
const int death = 1, disappearance = 2, donation = 3;
// The error text shown when the export cannot write its file.
const QString exportFailed = QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA.");
// The fixture's owner and her two animals: PAÇOCA, with a donation and an
// earlier disappearance, and TOTÓ, dead.
const qint64 ana = 9001, pacoca = 9001, toto = 9002;

} // namespace

class TestOccurrences : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Kept as a member so that cleanup destroys the window before the database it was built on.
    std::unique_ptr<TfrmRegistroOcorrencia> window;

    // Runs a single-value query on orva. :a is bound only when a non-null value is given, so
    // queries without a placeholder can pass nothing.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    int occurrencesOf(qint64 animal)
    {
        return scalar("SELECT count(*) FROM ocorrencia WHERE Id_Animal = :a", animal).toInt();
    }
    qint64 ownerOf(qint64 animal)
    {
        return scalar("SELECT Id_Proprietario FROM animal WHERE Id_Animal = :a", animal).toLongLong();
    }
    // Returns the lowest animal key with an occurrence of the given type. With no such row, min
    // gives NULL, which toLongLong turns into 0.
    qint64 animalWith(int type)
    {
        return scalar("SELECT min(Id_Animal) FROM ocorrencia WHERE Id_Tipo_Ocorrencia = :a", type).toLongLong();
    }
    // Returns the lowest animal with no occurrence at all, so an include on it meets neither a
    // duplicate question nor a closed case.
    qint64 animalWithout()
    {
        return scalar("SELECT min(Id_Animal) FROM animal WHERE Id_Animal NOT IN "
                      "(SELECT Id_Animal FROM ocorrencia)").toLongLong();
    }

    // Replaces any earlier window, shows it, then places it on the animal's owner and the animal.
    TfrmRegistroOcorrencia &open(qint64 animal)
    {
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        window->show();
        window->placeOn(ownerOf(animal), animal);
        return *window;
    }
    // Binds each placeholder and value pair given, then executes the statement.
    void exec(const QString &sql, const RowValues &values = {})
    {
        Statement q(db->orva(), sql);
        for (const auto &[placeholder, value] : values.items())
            q.bind(placeholder, value);
        q.exec();
    }
    // The neighbourhood is bound so a test can pass a blank one. The birth date and the occurrence
    // dates are stored through Dialect::wallClock at midnight, and the second animal's birth date
    // is NULL.
    void addAnaAndHerAnimals(const QString &neighbourhood)
    {
        exec("INSERT INTO endereco (Id_Endereco, TIP_LOGR, NOM_LOGR, NUM_IMOV_LOGR, DES_CMPL_ENDR, NOM_BAIR, NUM_CEP) "
             "VALUES (9001, 'RUA', 'DAS FLORES', 12, 'FUNDOS', :bairro, '80000-000')",
             {{":bairro", neighbourhood}});
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Id_Endereco) VALUES (9001, 'ANA D''ÁVILA', 9001)");
        exec("INSERT INTO raca (Id_Raca, Nome, Id_Porte, Id_Pelo, Id_Especie, Ind_Status) "
             "VALUES (9001, 'VIRA-LATA', 3, 1, 1, 'ATIVO')");
        exec("INSERT INTO animal (Id_Animal, Id_Proprietario, Id_Especie, Id_Raca, Id_Pelo, Id_Porte, Nome, Sexo, "
             "Data_Nascimento) VALUES (9001, 9001, 1, 9001, 1, 3, 'PAÇOCA', 'F', :born), "
             "(9002, 9001, 1, 9001, 1, 3, 'TOTÓ', 'M', NULL)",
             {{":born", Dialect::wallClock(QDate(2020, 5, 17), QTime(0, 0))}});
        exec("INSERT INTO ocorrencia (Id_Ocorrencia, Id_Animal, Id_Tipo_Ocorrencia, Dt_Ocorrencia) VALUES "
             "(9001, 9001, 3, :donated), (9002, 9001, 2, :lost), (9003, 9002, 1, :lost)",
             {{":donated", Dialect::wallClock(QDate(2024, 2, 10), QTime(0, 0))},
              {":lost", Dialect::wallClock(QDate(2024, 1, 5), QTime(0, 0))}});
    }

    // findData returns -1 for a key not in the list, and setCurrentIndex(-1) then leaves the combo
    // with no selection.
    static void choose(QComboBox *list, const QVariant &key) { list->setCurrentIndex(list->findData(key)); }
    void fill(TfrmRegistroOcorrencia &w, int type, const QString &date)
    {
        choose(w.typeList(), type);
        w.dateBox()->setText(date);
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        DemoData::load(*db);
        // The user id "2" is what an include writes into Inserido_Por.
        db->currentUser().userId = "2";
        db->currentUser().profileId = "1";
    }
    void cleanup()
    {
        window.reset();
        db.reset();
    }

    void placedOnOneOwnerAndAnimal()
    {
        const qint64 animal = animalWith(disappearance);
        TfrmRegistroOcorrencia &w = open(animal);
        // The owner list holds only the placed owner. The grid shows one row per occurrence of the
        // animal, with the type name in column 1.
        QCOMPARE(w.windowTitle(), QString("022 - Registro Ocorrência."));
        QCOMPARE(w.ownerList()->count(), 1);
        QCOMPARE(w.ownerCodeBox()->text(), QString::number(ownerOf(animal)));
        QCOMPARE(w.animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(w.occurrences().rowCount(), occurrencesOf(animal));
        QCOMPARE(w.grid()->model()->index(0, 1).data().toString(), QString("DESAPARECIMENTO"));
    }

    void typedNamePrefixFindsOwners()
    {
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        // Owner names are found by prefix regardless of case, so "abrigo" lists names starting
        // with ABRIGO.
        window->findOwners("abrigo");
        QVERIFY(window->ownerList()->count() >= 1);
        for (int i = 0; i < window->ownerList()->count(); ++i)
            QVERIFY(window->ownerList()->itemText(i).startsWith("ABRIGO"));
        // Text containing a quote simply finds no owner.
        window->findOwners("it's no one");
        QCOMPARE(window->ownerList()->count(), 0);
    }

    // The tooltip's first line says whether the chosen type closes the case and is empty for a
    // disappearance. The type's name follows, then " : " and its description. The test overwrites
    // the description with SOBRE so the expected text is known.
    void typeTooltip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("closes the case") << death << "Esta ocorrência finaliza o caso.";
        QTest::newRow("does not") << disappearance << "";
    }
    void typeTooltip()
    {
        QFETCH(int, type);
        QFETCH(QString, firstLine);
        Statement(db->orva(), "UPDATE tipo_ocorrencia SET Descricao = 'SOBRE' WHERE Id_Tipo_Ocorrencia = :a")
            .bind(":a", type).exec();
        TfrmRegistroOcorrencia &w = open(animalWithout());
        choose(w.typeList(), type);
        QCOMPARE(w.typeList()->toolTip(), firstLine + "\n" + w.typeList()->currentText() + "\n : SOBRE");
    }

    // Every refusal leaves the table as it was; the first failing check speaks.
    void includeChecksInOrder_data()
    {
        // Checks run in this order: date, type, animal, closed case. A date after today counts as
        // missing even on a closed case. "01/01/00" passes the date check and then meets the
        // closed case.
        QTest::addColumn<bool>("onDeceased");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("withAnimal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date, no type") << false << 0 << "" << true << "Falta digitar a data.";
        QTest::newRow("incomplete date") << false << donation << "12/03/2" << true << "Falta digitar a data.";
        QTest::newRow("impossible date") << false << donation << "31/02/24" << true << "Falta digitar a data.";
        QTest::newRow("tomorrow") << false << donation << "tomorrow" << true << "Falta digitar a data.";
        QTest::newRow("tomorrow, closed case") << true << donation << "tomorrow" << true << "Falta digitar a data.";
        QTest::newRow("no type") << false << 0 << "12/03/24" << true << "Falta selecionar a ocorrência.";
        QTest::newRow("no animal") << false << donation << "12/03/24" << false << "Falta selecionar o animal";
        QTest::newRow("closed case, any type") << true << donation << "12/03/24" << true << closedByDeath;
        QTest::newRow("closed case, year 00") << true << disappearance << "01/01/00" << true << closedByDeath;
    }
    void includeChecksInOrder()
    {
        QFETCH(bool, onDeceased);
        QFETCH(int, type);
        QFETCH(QString, date);
        QFETCH(bool, withAnimal);
        QFETCH(QString, message);
        // The deceased animal gives the closed case. Otherwise the animal has no occurrence, so no
        // duplicate question can appear.
        const qint64 animal = onDeceased ? deceased : animalWithout();
        TfrmRegistroOcorrencia &w = open(animal);
        if (type)
            choose(w.typeList(), type);
        // Tomorrow is taken from the server's clock, not the local one, and typed as dd/MM/yy.
        const QDate tomorrow = ServerClock::now(db->orva()).date().addDays(1);
        w.dateBox()->setText(date == "tomorrow" ? tomorrow.toString("dd/MM/yy") : date);
        if (!withAnimal)
            w.animalList()->setCurrentIndex(-1);
        const int before = scalar("SELECT count(*) FROM ocorrencia").toInt();
        Messages::Recorder messages;
        QVERIFY(!w.include());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), message);
        // Only a date failure moves focus to the date box.
        if (message == "Falta digitar a data.")
            QCOMPARE(w.focusWidget(), w.dateBox());
        // A refusal leaves both the table and the grid as they were.
        QCOMPARE(scalar("SELECT count(*) FROM ocorrencia").toInt(), before);
        QCOMPARE(w.occurrences().rowCount(), occurrencesOf(animal));
    }

    // A two-digit year is the latest such year not after the current one.
    void includeWritesOneRowWithItsDateAndKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("this century") << "05/03/24" << QDate(2024, 3, 5);
        QTest::newRow("the last one") << "31/12/99" << QDate(1999, 12, 31);
    }
    // A two-digit year resolves back from the current year: "05/03/24" is stored as 2024-03-05,
    // and "31/12/99" as 1999 because 2099 would lie ahead. The new key is the previous maximum
    // plus one. The date is stored as midnight UTC, and the insert records the current user id and
    // a timestamp.
    void includeWritesOneRowWithItsDateAndKey()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        const qint64 animal = animalWithout();
        const qint64 highest = scalar("SELECT max(Id_Ocorrencia) FROM ocorrencia").toLongLong();
        TfrmRegistroOcorrencia &w = open(animal);
        fill(w, donation, typed);
        Messages::Recorder messages;
        QVERIFY(w.include());
        QCOMPARE(messages.lastText(), saved);
        Statement q(db->orva(), "SELECT Id_Ocorrencia, Id_Tipo_Ocorrencia, Dt_Ocorrencia, Inserido_Por, Inserido_Em "
                                "FROM ocorrencia WHERE Id_Animal = :a");
        q.bind(":a", animal).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), highest + 1);
        QCOMPARE(q.value(1).toInt(), donation);
        QCOMPARE(q.dateTime(2), QDateTime(stored, QTime(0, 0), Qt::UTC));
        QCOMPARE(q.value(3).toString(), QString("2"));
        QVERIFY(q.dateTime(4).isValid());
        QVERIFY(!q.next());
        QCOMPARE(w.occurrences().rowCount(), 1);
        // The grid shows the stored date with a four-digit year.
        QCOMPARE(w.grid()->model()->index(0, 0).data().toString(), stored.toString("dd/MM/yyyy"));
        QCOMPARE(w.grid()->model()->index(0, 1).data().toString(), QString("DOAÇÃO"));
    }

    // Adding a type the animal already has asks for confirmation. No returns false after that
    // single message and writes nothing. Yes writes the row and shows the saved message as a
    // second one.
    void theSameTypeTwiceAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No writes nothing, says nothing") << false;
        QTest::newRow("Yes records it") << true;
    }
    void theSameTypeTwiceAsks()
    {
        QFETCH(bool, yes);
        const qint64 animal = animalWith(disappearance);
        const int before = occurrencesOf(animal);
        TfrmRegistroOcorrencia &w = open(animal);
        fill(w, disappearance, "10/10/25");
        Messages::Recorder messages;
        messages.answerNext(yes);
        QCOMPARE(w.include(), yes);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Confirmation);
        QCOMPARE(messages.shown().first().text,
                 QString("Uma ocorrência identica a esta já foi inserida\rDeseja gravar assim mesmo?"));
        QCOMPARE(messages.shown().size(), yes ? 2 : 1);
        QCOMPARE(occurrencesOf(animal), before + (yes ? 1 : 0));
    }

    // A second connection inserts a death, type 1 with a NULL date, after the form is filled.
    // Include checks the table again when saving, refuses with the closed-case message and leaves
    // the grid out of edit mode.
    void aClosingOccurrenceFromAnotherWorkstationRefuses()
    {
        const qint64 animal = animalWithout();
        TfrmRegistroOcorrencia &w = open(animal);
        fill(w, donation, "05/03/24");
        {
            // The other workstation's connection lives only inside this block, so it is released
            // before include runs.
            auto other = TestDatabase::anotherWorkstation("other");
            Statement(other->orva(), "INSERT INTO ocorrencia (Id_Ocorrencia, Id_Animal, Id_Tipo_Ocorrencia, Dt_Ocorrencia) "
                                     "SELECT max(Id_Ocorrencia) + 1, :a, 1, NULL FROM ocorrencia")
                .bind(":a", animal).exec();
        }
        Messages::Recorder messages;
        QVERIFY(!w.include());
        QCOMPARE(messages.lastText(), closedByDeath);
        QCOMPARE(occurrencesOf(animal), 1);
        QVERIFY(!w.occurrences().isEditing());
    }

    void deletingTheClosingOccurrenceAllowsNewOnes()
    {
        TfrmRegistroOcorrencia &w = open(deceased);
        // Moves the grid's cursor to the death row, so remove acts on it.
        QVERIFY(w.occurrences().locate("Id_Tipo_Ocorrencia", death));
        Messages::Recorder messages;
        // The first confirmation is answered No, so the row stays. The second remove gets the
        // recorder's default answer and deletes it.
        messages.answerNext(false);
        QVERIFY(!w.remove());
        QCOMPARE(occurrencesOf(deceased), 1);
        QCOMPARE(messages.lastText(), QString("O registro será excluido definitivamente.\rDeseja continuar?"));
        QVERIFY(w.remove());
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(occurrencesOf(deceased), 0);
        // With the death gone, the case is open again and a donation is accepted.
        fill(w, donation, "01/02/25");
        QVERIFY(w.include());
        QCOMPARE(occurrencesOf(deceased), 1);
    }

    void deletingWithoutARowSaysSo()
    {
        // The animal has no occurrences, so there is no current row to delete.
        TfrmRegistroOcorrencia &w = open(animalWithout());
        Messages::Recorder messages;
        QVERIFY(!w.remove());
        QCOMPARE(messages.lastText(), QString("Registro não encontrado para exclusão."));
    }

    void refreshKeepsTheOwnerAndAnimal()
    {
        const qint64 animal = animalWith(donation);
        TfrmRegistroOcorrencia &w = open(animal);
        // Rows are deleted behind the window's back. refresh reloads them while keeping the same
        // animal selected.
        Statement(db->orva(), "DELETE FROM ocorrencia WHERE Id_Animal = :a").bind(":a", animal).exec();
        w.refresh();
        QCOMPARE(w.animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(w.occurrences().rowCount(), 0);
    }

    // Opened from the animal tab, on its animal, with the profile's row 22.
    void theAnimalTabOpensItOnItsAnimal()
    {
        // Replaces profile 1's row for form 22 so that Incluir is 'N' and the other rights are
        // 'S'. The delete comes first so the insert cannot meet an existing row.
        Statement(db->orva(), "DELETE FROM perfil_form WHERE Id_Perfil = 1 AND Id_Form = 22").exec();
        Statement(db->orva(), "INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, "
                              "Imprimir) VALUES (1, 22, 'S', 'N', 'S', 'S', 'S')").exec();
        TdtmPrincipal &module = *db;
        // Registers a factory for function 022 so the animal tab's action can create the window.
        // The lambda captures the module by reference.
        FunctionLauncher::registerWindow("022", [&module] { return new TfrmRegistroOcorrencia(module); });
        QMdiArea workspace;
        auto *registration = new TfrmPropAnimal(*db);
        workspace.addSubWindow(registration);
        workspace.show();
        registration->show();
        const qint64 animal = animalWith(disappearance);
        registration->loadOwner(ownerOf(animal));
        // Switches to the animal tab. The locate below puts its cursor on the animal the action
        // should open.
        registration->showTab(1);
        AnimalTab &tab = registration->animalTab();
        QVERIFY(tab.animals().locate("Id_Animal", animal));
        tab.action("Ocorrencias...")->trigger();
        // The new window is looked up as a child of the workspace.
        auto *opened = workspace.findChild<TfrmRegistroOcorrencia *>();
        QVERIFY(opened);
        QCOMPARE(opened->animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(opened->ownerList()->count(), 1);
        // Following the profile row above, Incluir is hidden and Excluir stays visible.
        QVERIFY(!opened->action("&Incluir")->isVisible());
        QVERIFY(opened->action("&Excluir")->isVisible());
    }

    // The list holds the whole registry a page at a time; "&Atualizar" finds
    // the chosen owner again beyond the first page.
    void theOwnerLookUpLoadsAPageAtATime()
    {
        // Adds 250 owners named ZZ 1001 to ZZ 1250 with keys 8001 to 8250, so "ZZ 1240" has key
        // 8240.
        exec("INSERT INTO proprietario (Id_Proprietario, Nome) WITH RECURSIVE n(i) AS "
             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) SELECT 8000 + i, 'ZZ ' || (1000 + i) FROM n");
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        QComboBox *owners = window->ownerList();
        window->findOwners("zz");
        // The first page holds 200 names, and fetchMore loads the remaining 50.
        QCOMPARE(owners->count(), 200);
        QVERIFY(owners->model()->canFetchMore({}));
        owners->model()->fetchMore({});
        QCOMPARE(owners->count(), 250);
        owners->setCurrentIndex(owners->findText("ZZ 1240"));
        QCOMPARE(window->ownerCodeBox()->text(), QString("8240"));
        // refresh finds owner 8240 again even though it lies beyond the first page.
        window->refresh();
        QCOMPARE(window->ownerCodeBox()->text(), QString("8240"));
        QCOMPARE(owners->currentText(), QString("ZZ 1240"));
    }

    void theReportPrintsTheAnimalAndItsOccurrencesByDate_data()
    {
        QTest::addColumn<QString>("neighbourhood");
        QTest::addColumn<QString>("address");
        QTest::newRow("with its neighbourhood") << "CENTRO" << "ENDEREÇO PROPRIET.:RUA: DAS FLORES 12, FUNDOS BAIRRO: CENTRO";
        QTest::newRow("blank neighbourhood") << "  " << "ENDEREÇO PROPRIET.:RUA: DAS FLORES 12, FUNDOS";
    }
    // REL037 has five lines: a header, the owner and animal block, one line per occurrence and a
    // page footer. Occurrences are ordered by date, so the disappearance of 05/01/2024 comes
    // before the donation of 10/02/2024 even though the donation has the lower key. A blank
    // neighbourhood drops the "BAIRRO:" part of the address.
    void theReportPrintsTheAnimalAndItsOccurrencesByDate()
    {
        QFETCH(QString, neighbourhood);
        QFETCH(QString, address);
        addAnaAndHerAnimals(neighbourhood);
        ReportParameters animal;
        animal.owner = ana;
        animal.animal = pacoca;
        const PageModel model = ReportRunner::run(*db, ReportCatalogue::build(OccurrenceReport::name, animal));
        QCOMPARE(model.code, QString("REL037"));
        QVERIFY(!model.exportsText);
        QCOMPARE(model.lines.size(), 5);
        // Only the first three header fields are compared.
        QCOMPARE(model.lines[0].mid(0, 3), QStringList({"Orvalume - ORVA", "REL037", "OCORRÊNCIA ATRIBUÍDA À PAÇOCA"}));
        QCOMPARE(model.lines[1], QStringList({"PROPRIETÁRIO: 9001 - ANA D'ÁVILA  ANIMAL: 9001 - PAÇOCA",
                                              "ESPECIE:CANINA, RAÇA:VIRA-LATA, PORTE:GRANDE, PELO:CURTO, "
                                              "DT NASC.:17/05/2020",
                                              address, "Data:", "Intercorrência"}));
        QCOMPARE(model.lines[2], QStringList({"05/01/2024", "DESAPARECIMENTO"}));
        QCOMPARE(model.lines[3], QStringList({"10/02/2024", "DOAÇÃO"}));
        QCOMPARE(model.lines[4], QStringList({"Pag.: 1"}));
    }

    // Printing is refused, with a single message, when no animal is selected or when the animal
    // has no occurrences.
    void printingNeedsAnAnimalWithOccurrences_data()
    {
        QTest::addColumn<bool>("withAnimal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no animal") << false << "Registro não localizado.";
        QTest::newRow("no occurrence") << true << "Não há intercorrência para este animal.";
    }
    void printingNeedsAnAnimalWithOccurrences()
    {
        QFETCH(bool, withAnimal);
        QFETCH(QString, message);
        TfrmRegistroOcorrencia &w = open(animalWithout());
        if (!withAnimal)
            w.animalList()->setCurrentIndex(-1);
        Messages::Recorder messages;
        QVERIFY(!w.print());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
    }

    // The preview is modal, so print blocks until it closes. The singleShot(0) runs inside the
    // preview's event loop, copies its first line and button captions, then closes it so that
    // print can return.
    void printingShowsTheReportOfTheCurrentAnimal()
    {
        addAnaAndHerAnimals("CENTRO");
        TfrmRegistroOcorrencia &w = open(toto);
        QStringList printed, buttons;
        QTimer::singleShot(0, this, [&printed, &buttons] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                printed = preview->model().lines.value(0);
                for (const QToolButton *button : preview->findChildren<QToolButton *>())
                    buttons << button->text();
                preview->close();
            }
        });
        // The print action answers Ctrl+P.
        QVERIFY(w.action("Imprimir...")->shortcut() == QKeySequence("Ctrl+P"));
        QVERIFY(w.print());
        QCOMPARE(printed.value(2), QString("OCORRÊNCIA ATRIBUÍDA À TOTÓ"));
        // The preview's buttons keep the "..." of the captions that open a dialog.
        for (const QString caption : {"Imprimir...", "Salvar...", "Abrir..."})
            QVERIFY2(buttons.contains(caption), qPrintable(buttons.join(", ")));
    }

    void theExportWritesEveryOccurrenceWithItsAnimalAndOwner()
    {
        addAnaAndHerAnimals("CENTRO");
        QTemporaryDir folder;
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        // The chooser returns a name without extension, and the export writes ocorrencias.dbf from
        // it.
        window->setFileChooser([&folder] { return folder.filePath("ocorrencias"); });
        Messages::Recorder messages;
        QVERIFY(window->exportOccurrences());
        QCOMPARE(messages.lastText(), QString("Exportação concluída."));

        const DbfReadBack table = DbfReadBack::of(folder.filePath("ocorrencias.dbf"));
        QVERIFY(table.ok);
        // Field names are cut to ten characters, the dBase limit, so ID_PROPRIETARIO becomes
        // ID_PROPRIE.
        QCOMPARE(table.fieldNames(),
                 QStringList({"DT_OCORREN", "ID_ANIMAL", "NOMEANIMAL", "ID_PROPRIE", "NOMEPROPRI", "SEXO", "DATA_NASCI",
                              "ESTERILIZA", "NUM_MICROC", "NOMERACA", "NOMEESPECI", "NOMEPELO", "NOMEPORTE",
                              "NOMETIPO_O", "NUM_LOGR", "TIP_LOGR", "NOM_LOGR", "NUM_IMOV_L", "DES_CMPL_E", "NOM_BAIR",
                              "NUM_CEP"}));
        // Joins a field's type letter and length. Dates are written as text like "2024-02-10
        // 00:00:00", 19 characters, hence C19.
        const auto shape = [&table](int i) {
            const DbfReadBack::Field &f = table.fields[i];
            return f.type + QString::number(f.length);
        };
        QCOMPARE(QStringList({shape(0), shape(1), shape(2), shape(20)}), QStringList({"C19", "N11", "C100", "C10"}));
        // The file holds one record per occurrence in the table, for every animal.
        QCOMPARE(table.records.size(), scalar("SELECT count(*) FROM ocorrencia").toInt());

        const auto donated = std::find_if(table.records.begin(), table.records.end(), [](const DbfReadBack::Record &r) {
            // Char fields come back padded with blanks, so text values are trimmed before
            // comparing.
            return r["ID_ANIMAL"].toString() == "9001" && r["NOMETIPO_O"].toString().trimmed() == "DOAÇÃO";
        });
        QVERIFY(donated != table.records.end());
        QCOMPARE((*donated)["DT_OCORREN"].toString(), QString("2024-02-10 00:00:00"));
        QCOMPARE((*donated)["DATA_NASCI"].toString(), QString("2020-05-17 00:00:00"));
        QCOMPARE((*donated)["NOMEPROPRI"].toString().trimmed(), QString("ANA D'ÁVILA"));
        QCOMPARE((*donated)["NOMERACA"].toString().trimmed(), QString("VIRA-LATA"));
        QCOMPARE((*donated)["NOM_BAIR"].toString().trimmed(), QString("CENTRO"));
    }

    // An empty name from the chooser still reports "Exportação concluída." and writes nothing. A
    // path into a missing folder fails with the error message. In both cases the temporary folder
    // stays empty.
    void theExportWithoutAFileOrToAMissingFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file chosen") << "" << false << "Exportação concluída.";
        QTest::newRow("missing folder") << "nenhuma/ocorrencias" << true << exportFailed;
    }
    void theExportWithoutAFileOrToAMissingFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QTemporaryDir folder;
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        window->setFileChooser([&] { return name.isEmpty() ? QString() : folder.filePath(name); });
        Messages::Recorder messages;
        QCOMPARE(window->exportOccurrences(), !fails);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, fails ? Messages::Kind::Error : Messages::Kind::Information);
        QCOMPARE(messages.lastText(), message);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // The main window's own entries, so the profile's choices hold there too.
    void theContextMenuOffersTheOccurrenceTypesAndTheRegistration()
    {
        TdtmPrincipal &module = *db;
        FunctionLauncher::registerWindow("022", [&module] { return new TfrmRegistroOcorrencia(module); });
        FunctionLauncher::registerWindow("006", [&module] { return new TfrmPropAnimal(module); });
        // The main window reads the permissions for profile 1000 when permissionRoutine runs.
        db->currentUser().profileId = "1000";
        TfrmMenuPrincipal main(*db);
        QVERIFY(main.permissionRoutine());
        main.entry("022")->trigger();
        auto *w = main.workspace()->findChild<TfrmRegistroOcorrencia *>();
        QVERIFY(w);
        QStringList offered;
        // A window opened from the main menu offers functions 018 and 006 as shortcuts.
        for (QAction *entry : w->functionShortcuts())
            offered << entry->text();
        QCOMPARE(offered, QStringList({"018 - &Tipo de ocorrência...", "006 - &Cadastrar Proprietário/Animal..."}));
        // The last shortcut opens the owner and animal registration in the main window's
        // workspace.
        w->functionShortcuts().last()->trigger();
        QVERIFY(main.workspace()->findChild<TfrmPropAnimal *>());
        // A window built directly, not from the menu, offers no shortcuts.
        QVERIFY(TfrmRegistroOcorrencia(*db).functionShortcuts().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include compiles the
// Q_OBJECT class declared in this source file.
QTEST_MAIN(TestOccurrences)
#include "tst_occurrences.moc"
