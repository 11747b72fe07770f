/*
 * Qt Test suite that drives the animal page of the owner registration window against a fresh demo
 * database for each test. init builds and fills the database, and cleanup destroys the window
 * before the database it was built on. The helpers open the window on an owner, type a new animal
 * into it and save it. The tests then check database rows, shown messages, widget state and
 * accessibility. They cover presets, validation order, multi-table writes and their rollback,
 * deletion and its refusals, changes made from a second workstation connection, profile rights on
 * actions and shortcut keys, and layout.
 */
#include "TestDatabase.h"

#include "app/FunctionWindows.h"
#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalTab.h"
#include "registry/AnimalWriter.h"
#include "registry/AppointmentRequest.h"
#include "registry/TfrmCalcula_Idade.h"
#include "registry/TfrmPropAnimal.h"
#include "scheduling/TfrmAgendaNovoAtendimento.h"
#include "schema/DemoData.h"
#include "shell/FunctionLauncher.h"
#include "shell/TfrmMenuPrincipal.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Expected text when a save fails partway through its writes; aFailureAtTheHistoryRowLeavesNothing
// compares the last message with it.
const QString saveFailed = QStringLiteral("Erro ao tentar gravar registro, saia e faça novamente o login.");
// Owner opened by default. Several SQL strings below hard-code the same 50, so the two must change
// together.
const int shelter = 50;

// A line edit inside a combo or a date picker, a button inside a tab bar or a grid.
bool isPartOfAnotherControl(const QWidget *w)
{
    // Climbs through every ancestor, not only the direct parent, so a widget nested at any depth
    // inside a combo, spin box (date-time editors included), tab bar or item view is skipped by
    // the layout test.
    for (const QWidget *up = w->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up)
            || qobject_cast<const QTabBar *>(up) || qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    // A widget with no parent, or with no such ancestor, counts as standing on its own.
    return false;
}

// A caption needs its text whole; a field, its smallest usable size.
QSize neededSize(const QWidget *w)
{
    // Check boxes are sent to sizeHint below because their indicator takes width that the text
    // alone does not account for.
    if (auto *button = qobject_cast<const QAbstractButton *>(w); button && !qobject_cast<const QCheckBox *>(w)) {
        // The mnemonic marker is not drawn, so "&Novo" is measured as "Novo".
        const QString text = QString(button->text()).remove('&');
        // Text advance plus 4 pixels by one font line; for example, a caption advancing 40 px
        // needs a button at least 44 px wide.
        return {w->fontMetrics().horizontalAdvance(text) + 4, w->fontMetrics().height()};
    }
    // Labels and check boxes need their full hint, or their text would be clipped.
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QCheckBox *>(w))
        return w->sizeHint();
    // Fields only need to stay usable, so the minimum hint is enough.
    return w->minimumSizeHint();
}

} // namespace

// Each test gets its own database and window. The window is constructed on *db, so cleanup resets
// it first.
class TestAnimalRegistration : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Replaced by every call to open(), which destroys the previous window; reset in cleanup.
    std::unique_ptr<TfrmPropAnimal> window;

    // Runs on the orva connection. :a is bound only for a non-null value, so statements without a
    // placeholder get no binding, and a null value can never be bound.
    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    // A null result gives 0. Also used to read an integer id, as at owner lookup below.
    int count(const QString &sql, const QVariant &bound = {}) { return scalar(sql, bound).toInt(); }

    // The returned tab belongs to the window, so the reference is valid only until the next open()
    // or cleanup.
    AnimalTab &open(int owner = shelter)
    {
        window = std::make_unique<TfrmPropAnimal>(*db);
        window->show();
        window->activateWindow();
        // Waiting for activation matters because the validation test compares
        // QApplication::focusWidget, which only follows the active window, and key clicks need it
        // too.
        QTest::qWaitForWindowActive(window.get());
        // Loads the owner first, then switches to page 1, where the animal tab sits.
        window->loadOwner(owner);
        window->showTab(1);
        return window->animalTab();
    }

    // "Novo" with the presets and the owner's address, then what a clerk types.
    void fillNew(AnimalTab &tab)
    {
        // Starts the insert; the presets and the owner's address copy come from this call, not
        // from the values set below.
        tab.appendAnimal();
        tab.animals().setValue("Nome", "TOTÓ");
        // setText does not emit textEdited, because Qt emits it only for user edits. The signal is
        // emitted by hand so the tab reacts as if the date were typed.
        tab.birthDateBox()->setText("10/03/2020");
        emit tab.birthDateBox()->textEdited(tab.birthDateBox()->text());
        tab.animals().setValue("Sexo", "M");
        tab.animals().setValue("Esterilizado", "NAO");
    }

    // Returns the new animal's key, or a null QVariant when the post is refused.
    QVariant saveNew(AnimalTab &tab)
    {
        fillNew(tab);
        // The recorder lives only around this post, so the save's own message never reaches a
        // recorder the caller creates afterwards.
        Messages::Recorder quiet;
        if (!tab.postAnimal())
            return {};
        return tab.animals().key();
    }

private slots:
    void init()
    {
        // Tests depend on demo rows, such as the shelter owner and its address, being present at
        // the start of every test.
        db = TestDatabase::fresh();
        DemoData::load(*db);
    }
    void cleanup()
    {
        // Window first, since it was constructed on the database object.
        window.reset();
        db.reset();
    }

    void novoPresetsAndCopiesTheOwnersAddress()
    {
        AnimalTab &tab = open();
        // Confirms that open() really loaded the shelter owner before the presets are checked.
        QCOMPARE(tab.ownerNameShown(), QString("ABRIGO SÃO FRANCISCO DE ASSIS"));
        tab.appendAnimal();
        // presets and columns are parallel lists read by the same index, so their order and length
        // must match.
        const QStringList presets = {"DOMICILIADO", "CANINA", "SEM RAÇA DEFINIDA - SRD", "PEQUENO", "CURTO"};
        const QStringList columns = {"Id_Grupo_Animal", "Id_Especie", "Id_Raca", "Id_Porte", "Id_Pelo"};
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(static_cast<QComboBox *>(tab.control(columns[i]))->currentText(), presets[i]);
        QVERIFY(tab.sameAddressBox()->isChecked());
        // While the address is copied, the group is locked.
        QVERIFY(!tab.addressGroup().isEnabled());
        // Each copied column must equal the owner's address record.
        for (const char *column : {"NOM_LOGR", "NUM_IMOV_LOGR", "NUM_BAIR", "Id_Distrito"})
            QCOMPARE(tab.address().value(column), window->address().value(column));
        // Unticking unlocks the group but keeps the copied values, as the street comparison after
        // it shows.
        tab.sameAddressBox()->click();
        QVERIFY(tab.addressGroup().isEnabled());
        QCOMPARE(tab.address().value("NOM_LOGR"), window->address().value("NOM_LOGR"));
    }

    // With the owner's house number cleared, no copy is made: the box still shows ticked, but the
    // group is editable and the street stays empty.
    void theCopyNeedsAnOwnerHouseNumber()
    {
        // The subquery finds the shelter owner's own address row.
        Statement(db->orva(), "UPDATE endereco SET NUM_IMOV_LOGR = NULL WHERE Id_Endereco = "
                              "(SELECT Id_Endereco FROM proprietario WHERE Id_Proprietario = 50)").exec();
        AnimalTab &tab = open();
        tab.appendAnimal();
        QVERIFY(tab.sameAddressBox()->isChecked());
        QVERIFY(tab.addressGroup().isEnabled());
        QVERIFY(tab.address().value("NOM_LOGR").isNull());
    }

    // Each row breaks one check, or two where the earlier one must be told;
    // the control of the check told is marked and focused.
    void validationRunsInOrderAndWritesNothing_data()
    {
        // breaks maps a column to the value that breaks it; marked names the control expected to
        // be highlighted.
        QTest::addColumn<QVariantMap>("breaks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marked");
        // A null QVariant stands for a cleared selection.
        const QVariant none;
        const auto row = [](const char *tag, const QVariantMap &breaks, const QString &message, const QString &marked) {
            QTest::newRow(tag) << breaks << message << marked;
        };
        const QString noBirth = "Falta informar a data de nascimento do animal.";
        // The two-break rows prove the earlier check wins: one message only, and it names the
        // first field.
        row("name", {{"Nome", "  "}}, "Falta digitar o nome do animal.", "Nome");
        row("name before group", {{"Nome", "  "}, {"Id_Grupo_Animal", none}}, "Falta digitar o nome do animal.", "Nome");
        row("group", {{"Id_Grupo_Animal", none}}, "Selecione o grupo de animal.", "Id_Grupo_Animal");
        row("group before species", {{"Id_Grupo_Animal", none}, {"Id_Especie", none}}, "Selecione o grupo de animal.",
            "Id_Grupo_Animal");
        row("species", {{"Id_Especie", none}}, "Selecione a espécie do animal.", "Id_Especie");
        row("species before size", {{"Id_Especie", none}, {"Id_Porte", none}}, "Selecione a espécie do animal.",
            "Id_Especie");
        row("breed", {{"Id_Raca", none}}, "Selecione a raça do animal.", "Id_Raca");
        // Only the species changes, to another id, while the preset breed stays. The expected
        // breed message shows the breed must belong to the chosen species.
        row("breed of another species", {{"Id_Especie", 2}}, "Selecione a raça do animal.", "Id_Raca");
        row("breed before size", {{"Id_Raca", none}, {"Id_Porte", none}}, "Selecione a raça do animal.", "Id_Raca");
        row("size", {{"Id_Porte", none}}, "Selecione o porte do animal.", "Id_Porte");
        row("size before coat", {{"Id_Porte", none}, {"Id_Pelo", none}}, "Selecione o porte do animal.", "Id_Porte");
        row("coat", {{"Id_Pelo", none}}, "Selecione o pelo do animal.", "Id_Pelo");
        row("coat before birth date", {{"Id_Pelo", none}, {"Data_Nascimento", ""}}, "Selecione o pelo do animal.",
            "Id_Pelo");
        row("no birth date", {{"Data_Nascimento", ""}}, noBirth, "Data_Nascimento");
        // A day that does not exist, a future year and a two-digit year all give the same message
        // as a missing date.
        row("no real day", {{"Data_Nascimento", "31/02/2020"}}, noBirth, "Data_Nascimento");
        row("born after today", {{"Data_Nascimento", "01/01/2099"}}, noBirth, "Data_Nascimento");
        row("incomplete", {{"Data_Nascimento", "10/03/20"}}, noBirth, "Data_Nascimento");
        row("birth date before sex", {{"Data_Nascimento", "01/01/2099"}, {"Sexo", none}}, noBirth, "Data_Nascimento");
        row("sex", {{"Sexo", none}}, "Falta informar o sexo do animal.", "Sexo");
        row("sex before sterilised", {{"Sexo", none}, {"Esterilizado", none}}, "Falta informar o sexo do animal.",
            "Sexo");
        row("sterilised", {{"Esterilizado", none}}, "Falta informar se o animal foi esterilizado.", "Esterilizado");
        row("sterilised before district", {{"Esterilizado", none}, {"Id_Distrito", none}},
            "Falta informar se o animal foi esterilizado.", "Esterilizado");
        row("district", {{"Id_Distrito", none}}, "Selecione o distrito onde o animal reside.", "Id_Distrito");
        row("district before neighbourhood", {{"Id_Distrito", none}, {"NUM_BAIR", none}},
            "Selecione o distrito onde o animal reside.", "Id_Distrito");
        row("neighbourhood", {{"NUM_BAIR", none}}, "Falta informar o bairro onde o animal reside.", "NUM_BAIR");
        row("neighbourhood before street type", {{"NUM_BAIR", none}, {"TIP_LOGR", none}},
            "Falta informar o bairro onde o animal reside.", "NUM_BAIR");
        row("street type", {{"TIP_LOGR", none}}, "Falta informar o tipo de logradouro.", "TIP_LOGR");
        row("street type before street", {{"TIP_LOGR", none}, {"NOM_LOGR", none}},
            "Falta informar o tipo de logradouro.", "TIP_LOGR");
        row("street", {{"NOM_LOGR", none}}, "Falta informar o logradouro.", "NOM_LOGR");
        row("street before house number", {{"NOM_LOGR", none}, {"NUM_IMOV_LOGR", none}},
            "Falta informar o logradouro.", "NOM_LOGR");
        row("house number", {{"NUM_IMOV_LOGR", none}}, "Falta informar o número do imóvel.", "NUM_IMOV_LOGR");
    }

    void validationRunsInOrderAndWritesNothing()
    {
        QFETCH(QVariantMap, breaks);
        QFETCH(QString, message);
        QFETCH(QString, marked);
        AnimalTab &tab = open();
        fillNew(tab);
        const QStringList addressColumns = {"Id_Distrito", "NUM_BAIR", "TIP_LOGR", "NOM_LOGR", "NUM_IMOV_LOGR"};
        // QVariantMap iterates in key order, not in the order the row listed, so the outcome may
        // depend only on the check order inside postAnimal.
        for (auto it = breaks.begin(); it != breaks.end(); ++it) {
            // The date goes through the box and its signal, as fillNew does, rather than through
            // the record set.
            if (it.key() == "Data_Nascimento") {
                tab.birthDateBox()->setText(it.value().toString());
                emit tab.birthDateBox()->textEdited(tab.birthDateBox()->text());
            } else if (addressColumns.contains(it.key())) {
                tab.address().setValue(it.key(), it.value());
            } else {
                tab.animals().setValue(it.key(), it.value());
                // Reloads the breed list for the new species, as opening the list would, so a
                // breed from another species becomes invalid.
                if (it.key() == "Id_Especie")
                    tab.breedListEntered();
            }
        }
        // Counts taken before posting show afterwards that a refused save writes no row.
        const int animals = count("SELECT count(*) FROM animal");
        const int addresses = count("SELECT count(*) FROM endereco");
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), message);
        // Exactly one message: validation stops at the first failing check.
        QCOMPARE(recorder.shown().size(), 1);
        QWidget *control = tab.control(marked);
        // The marked control is highlighted through a style sheet containing yellow, and it must
        // also hold focus.
        QVERIFY(control->styleSheet().contains("yellow"));
        QCOMPARE(QApplication::focusWidget(), control);
        // The insert stays open so the clerk can correct the field.
        QCOMPARE(tab.animals().state(), RecordSet::State::Inserting);
        QCOMPARE(count("SELECT count(*) FROM animal"), animals);
        QCOMPARE(count("SELECT count(*) FROM endereco"), addresses);
    }

    // The five rows are the address, animal, address link, group entry and owner history.
    void aNewAnimalWritesItsFiveRowsTogether()
    {
        AnimalTab &tab = open();
        fillNew(tab);
        // With 2 years and 3 months, the calculator derives a date, and accept writes it to the
        // box in dd/MM/yyyy form.
        auto *calculator = static_cast<TfrmCalcula_Idade *>(tab.openAgeCalculator());
        calculator->yearsBox()->setText("2");
        calculator->monthsBox()->setText("3");
        calculator->calculate();
        const QDate birth = calculator->result();
        calculator->accept();
        QCOMPARE(tab.birthDateBox()->text(), birth.toString("dd/MM/yyyy"));

        Messages::Recorder recorder;
        QVERIFY(tab.postAnimal());
        QCOMPARE(recorder.lastText(), QString("Operação realizada com sucesso!"));
        const QVariant animal = tab.animals().key();
        QCOMPARE(tab.animals().value("Nome").toString().trimmed(), QString("TOTÓ"));
        QCOMPARE(scalar("SELECT Id_Proprietario FROM animal WHERE Id_Animal = :a", animal).toInt(), shelter);
        // Only the date part is compared, since the column reads back as a date-time.
        QCOMPARE(scalar("SELECT Data_Nascimento FROM animal WHERE Id_Animal = :a", animal).toDateTime().date(), birth);
        QCOMPARE(count("SELECT count(*) FROM endereco_animal WHERE Id_Animal = :a", animal), 1);
        const QVariant address = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        Statement place(db->orva(), "SELECT End_X, End_Y, Inserido_Por, Inserido_Em, NOM_LOGR, NOM_BAIR, NUM_BAIR "
                                    "FROM endereco WHERE Id_Endereco = :a");
        place.bind(":a", address).exec();
        QVERIFY(place.next());
        // The first four selected columns (End_X, End_Y, Inserido_Por, Inserido_Em) must all be
        // left null.
        for (int i = 0; i < 4; ++i)
            QVERIFY(place.value(i).isNull());
        QCOMPARE(place.value(4), window->address().value("NOM_LOGR"));
        // The stored neighbourhood name must match the name looked up from the stored number; it
        // is trimmed before comparing.
        QCOMPARE(place.value(5).toString().trimmed(),
                 AnimalWriter::neighbourhoodName(*db, place.value(6)));
        QCOMPARE(count("SELECT count(*) FROM grupo_animal_animal WHERE Id_Animal = :a AND Dt_Entrada_Grupo IS NOT NULL",
                       animal), 1);
        // A first owner history row has no previous owner and no change date.
        QCOMPARE(count("SELECT count(*) FROM histo_muda_proprietario WHERE Id_Animal = :a AND Id_Proprietario = 50 "
                       "AND Id_Anterior_Proprietario IS NULL AND Dt_Muda_Proprietario IS NULL", animal), 1);
        // After saving, the address record set points at the row just written.
        QCOMPARE(tab.address().key(), address);
    }

    void aFailureAtTheHistoryRowLeavesNothing()
    {
        AnimalTab &tab = open();
        fillNew(tab);
        // These are the four tables written before the history row.
        const QStringList tables = {"endereco", "animal", "endereco_animal", "grupo_animal_animal"};
        QList<int> before;
        for (const QString &t : tables)
            before << count("SELECT count(*) FROM " + t);
        // Renaming the table makes the fifth write fail. The database is rebuilt by init, so the
        // rename needs no undoing.
        QSqlQuery rename(db->orva().database());
        QVERIFY(rename.exec("ALTER TABLE histo_muda_proprietario RENAME TO histo_guardado"));
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), saveFailed);
        // The failed save leaves the animal insert open, and every earlier table keeps its count,
        // so all five writes are committed or dropped together.
        QCOMPARE(tab.animals().state(), RecordSet::State::Inserting);
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(count("SELECT count(*) FROM " + tables[i]), before[i]);
    }

    void deletionLeavesNoRowNamingTheAnimal()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        QVERIFY(!animal.isNull());
        const QVariant first = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        // Adds a second address and link, a vaccine and an occurrence, so deletion has to reach
        // every table that names the animal.
        Statement(db->orva(), "INSERT INTO endereco (Id_Endereco, NOM_LOGR) VALUES (900000, 'NOVA')").exec();
        Statement(db->orva(), "INSERT INTO endereco_animal (Id_Animal, Id_Endereco) VALUES (:a, 900000)")
            .bind(":a", animal).exec();
        Statement(db->orva(), "INSERT INTO vacina (Id_vacina, Id_Animal, Id_tipo_vacina, Id_tipo_vacina_ocorrencia, "
                              "Id_tipo_motivo_nao_vacina) VALUES (900000, :a, 2, 1, 1)").bind(":a", animal).exec();
        Statement(db->orva(), "INSERT INTO ocorrencia (Id_Ocorrencia, Id_Animal, Id_Tipo_Ocorrencia) "
                              "VALUES (900000, :a, 2)").bind(":a", animal).exec();
        // The tab's set is refreshed and positioned on the animal so deleteAnimal acts on it.
        tab.refreshAnimals();
        QVERIFY(tab.animals().locate("Id_Animal", animal));
        Messages::Recorder recorder;
        QVERIFY(tab.deleteAnimal());
        // The first message must be the question warning that the animal's whole history is lost.
        QVERIFY(recorder.shown().first().text.contains("todo histórico do animal será perdido"));
        for (const char *t : {"animal", "endereco_animal", "grupo_animal_animal", "histo_muda_proprietario", "vacina",
                              "ocorrencia"})
            QCOMPARE(count(QString("SELECT count(*) FROM %1 WHERE Id_Animal = :a").arg(t), animal), 0);
        // Both the original address and the added one are removed; :a carries the first, and the
        // added id is literal.
        QCOMPARE(count("SELECT count(*) FROM endereco WHERE Id_Endereco IN (900000, :a)", first), 0);
    }

    void deletionRefusals_data()
    {
        // Each row inserts one row that must block deletion; the message uses \r between its two
        // lines.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("message");
        QTest::newRow("previous owner")
            << "INSERT INTO histo_muda_proprietario (Id_Histo_Muda_Proprietario, Id_Animal, Id_Anterior_Proprietario, "
               "Id_Proprietario) VALUES (900000, :a, 1, 50)"
            << "Animal com histórico de dono anterior.\rRegistro não pode ser excluído!";
        QTest::newRow("private care")
            << "INSERT INTO atendimento_particular (Id_Atendimento_Particular, Id_Animal) VALUES (900000, :a)"
            << "Animal com registro de atendimento particular.\rRegistro não pode ser excluído!";
        QTest::newRow("appointment") << "INSERT INTO atendimento (Id_Animal) VALUES (:a)"
                                     << "Animal com registro de atendimento.\rRegistro não pode ser excluído!";
    }

    void deletionRefusals()
    {
        QFETCH(QString, insert);
        QFETCH(QString, message);
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        // The refusal holds also when the row arrives from another workstation after the question.
        QVERIFY(AnimalWriter::refusal(db->orva(), animal).isEmpty());
        auto other = TestDatabase::anotherWorkstation("other");
        Statement(other->orva(), insert).bind(":a", animal).exec();
        // remove must repeat the check inside its own transaction and throw RefusedError;
        // returning normally fails the test.
        try {
            Transaction tx(*db);
            AnimalWriter::remove(tx, animal);
            QFAIL("deleted");
        } catch (const RefusedError &e) {
            QCOMPARE(e.message(), message);
        }
        Messages::Recorder recorder;
        // Through the tab, the same refusal is shown once as a notice, and the rows stay.
        QVERIFY(!tab.deleteAnimal());
        QCOMPARE(recorder.lastText(), message);
        QCOMPARE(recorder.shown().size(), 1);
        QCOMPARE(recorder.shown().first().kind, Messages::Kind::Notice);  // confirmation icon, one OK
        QCOMPARE(count("SELECT count(*) FROM animal WHERE Id_Animal = :a", animal), 1);
        QCOMPARE(count("SELECT count(*) FROM endereco_animal WHERE Id_Animal = :a", animal), 1);
    }

    void aTransferredDemoAnimalIsNotDeleted()
    {
        // Picks the lowest demo animal with at least two history rows, meaning it has changed
        // owner.
        const QVariant animal = scalar("SELECT Id_Animal FROM histo_muda_proprietario GROUP BY Id_Animal "
                                       "HAVING count(*) >= 2 ORDER BY Id_Animal LIMIT 1");
        QVERIFY(!animal.isNull());
        // count is used here to read the owner's id as an integer.
        const int owner = count("SELECT Id_Proprietario FROM animal WHERE Id_Animal = :a", animal);
        AnimalTab &tab = open();
        // The owner consult names the animal to select after the owner load.
        QVERIFY(window->loadOwner(owner, animal.toLongLong()));
        QCOMPARE(tab.animals().key().toLongLong(), animal.toLongLong());
        Messages::Recorder recorder;
        QVERIFY(!tab.deleteAnimal());
        QCOMPARE(recorder.lastText(), QString("Animal com histórico de dono anterior.\rRegistro não pode ser excluído!"));
    }

    void aChangeAsksAndKeepsTheNeighbourhoodNameTrue()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        // Lowest neighbourhood number differing from the current one, read on the padrao
        // connection.
        const QVariant other = Statement(db->padrao(), "SELECT num_bair FROM bairro WHERE num_bair <> :n ORDER BY num_bair")
                                   .bind(":n", tab.address().value("NUM_BAIR")).scalar();
        tab.editAnimal();
        tab.animals().setValue("Cor", "MALHADO");
        tab.address().setValue("NUM_BAIR", other);
        Messages::Recorder recorder;
        // Only the next question gets a no; the post is refused and editing continues, while the
        // second post gets through.
        recorder.answerNext(false);
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), QString("Esta alteração não vale para mudança de endereço e/ou novo grupo do "
                                              "animal.\rVoce deve ir em \"Mudar o endereço do animal\" ou \"\"\r"
                                              "Deseja continuar assim mesmo?"));
        QVERIFY(tab.isEditing());
        QVERIFY(tab.postAnimal());
        QCOMPARE(scalar("SELECT Cor FROM animal WHERE Id_Animal = :a", animal).toString().trimmed(), QString("MALHADO"));
        const QVariant address = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        // The name is recomputed from the new number rather than kept from the old neighbourhood.
        QCOMPARE(scalar("SELECT NOM_BAIR FROM endereco WHERE Id_Endereco = :a", address).toString().trimmed(),
                 AnimalWriter::neighbourhoodName(*db, other));
        // Keeps the comparison above from passing with two empty names.
        QVERIFY(!AnimalWriter::neighbourhoodName(*db, other).isEmpty());
    }

    void oneAnimalChangedFromTwoWorkstations()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        tab.editAnimal();
        tab.animals().setValue("Cor", "PRETO");
        auto other = TestDatabase::anotherWorkstation("other");
        // The second connection changes the colour after editing began, so the tab's post must
        // fail, stay in editing and leave that colour in place.
        Statement(other->orva(), "UPDATE animal SET Cor = 'BRANCO' WHERE Id_Animal = :a").bind(":a", animal).exec();
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QVERIFY(tab.isEditing());
        QCOMPARE(scalar("SELECT Cor FROM animal WHERE Id_Animal = :a", animal).toString().trimmed(), QString("BRANCO"));
    }

    // A profile whose row of form 6 says "N" reaches no animal's "Novo",
    // "Alterar" or "Excluir": not by button, and not by the keys the owner's
    // hidden actions leave free.
    void aProfileWithoutRightsTouchesNoAnimal()
    {
        QVariant animal;
        {
            AnimalTab &tab = open();
            animal = saveNew(tab);
            QVERIFY(!animal.isNull());
            window.reset();
        }
        TdtmPrincipal &module = *db;
        // The lambda captures the database module by reference; it stays valid because db lives
        // until cleanup.
        FunctionLauncher::registerWindow("006", [&module] { return new TfrmPropAnimal(module); },
                                         FunctionLauncher::Placement::TopLevel);
        db->currentUser().profileId = "1";
        // Replaces the profile's row for form 6 with viewing and printing only.
        Statement(db->orva(), "DELETE FROM perfil_form WHERE Id_Perfil = 1 AND Id_Form = 6").exec();
        Statement(db->orva(), "INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, "
                              "Imprimir) VALUES (1, 6, 'S', 'N', 'N', 'N', 'S')").exec();
        // The cast yields null if the launcher opens something else, and the next check fails
        // then.
        auto *opened = qobject_cast<TfrmPropAnimal *>(FunctionLauncher(nullptr, *db).open("006"));
        QVERIFY(opened);
        // Ownership passes to the fixture so cleanup destroys this window before the database.
        window.reset(opened);
        QTest::qWaitForWindowActive(opened);
        QVERIFY(opened->loadOwner(shelter, animal.toLongLong()));
        QVERIFY(opened->showTab(1));
        AnimalTab &tab = opened->animalTab();
        QCOMPARE(tab.animals().key(), animal);
        for (const char *caption : {"Novo", "Alterar", "Excluir"}) {
            QVERIFY(!opened->action(caption)->isVisible());
            QVERIFY(!tab.action(caption)->isVisible());
            // Each tab action is also disabled, not only hidden, so its shortcut cannot fire.
            QVERIFY(!tab.action(caption)->isEnabled());
        }
        const int animals = count("SELECT count(*) FROM animal");
        Messages::Recorder recorder;
        // These keys would otherwise reach the owner's hidden actions; none may start editing,
        // change the owner set, show a message or touch a row.
        for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_A, Qt::Key_Delete})
            QTest::keyClick(tab.control("Id_Grupo_Animal"), key, Qt::ControlModifier);
        QVERIFY(!tab.isEditing());
        QCOMPARE(opened->owners().state(), RecordSet::State::Browsing);
        QVERIFY(recorder.shown().isEmpty());
        QCOMPARE(count("SELECT count(*) FROM animal"), animals);
        QCOMPARE(count("SELECT count(*) FROM animal WHERE Id_Animal = :a", animal), 1);
    }

    // The clerk of the demo, through the main window's menu: the row of form 6
    // says "Excluir" = N, and then "Incluir" = N as well.
    void theClerkOfTheDemoReachesNoHiddenAnimalAction()
    {
        // An animal with no appointment, so the appointment refusal cannot explain a kept row;
        // only the missing right can.
        const QVariant animal = Statement(db->orva(), "SELECT a.Id_Animal FROM animal a WHERE a.Id_Proprietario = 50 "
                                                      "AND NOT EXISTS (SELECT 1 FROM atendimento t WHERE t.Id_Animal = "
                                                      "a.Id_Animal) ORDER BY a.Id_Animal LIMIT 1").scalar();
        QVERIFY(!animal.isNull());
        FunctionWindows::registerAll(*db);
        db->currentUser() = CurrentUser{"2", "1", "1", "ATENDENTE", "ATENDENTE", {}, "CENTRO DE CONTROLE DE ZOONOSES",
                                        "ATENDIMENTO"};
        TfrmMenuPrincipal main(*db);
        main.resize(1600, 1000);
        // Applies the profile's rights to the main window's menu before it is shown.
        QVERIFY(main.permissionRoutine());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Returns the active workspace window's widget, or null when there is none or it is not
        // the registration window.
        const auto openRegistration = [&main]() -> TfrmPropAnimal * {
            main.entry("006")->trigger();
            auto *frame = main.workspace()->activeSubWindow();
            return frame ? qobject_cast<TfrmPropAnimal *>(frame->widget()) : nullptr;
        };
        const int animals = count("SELECT count(*) FROM animal");
        Messages::Recorder recorder;

        TfrmPropAnimal *registration = openRegistration();
        QVERIFY(registration);
        QVERIFY(registration->loadOwner(shelter, animal.toLongLong()));
        QVERIFY(registration->showTab(1));
        AnimalTab &tab = registration->animalTab();
        QVERIFY(!tab.action("Excluir")->isVisible());
        // Novo is still offered here because Incluir is not yet N.
        QVERIFY(tab.action("Novo")->isVisible());
        QTest::keyClick(tab.control("Id_Grupo_Animal"), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(count("SELECT count(*) FROM animal WHERE Id_Animal = :a", animal), 1);
        // Screenshots go to the temp directory for inspection only; nothing asserts on them.
        registration->grab().save(QDir::temp().filePath("clerk_animal_tab.png"));
        main.grab().save(QDir::temp().filePath("clerk_main_window.png"));

        // With Incluir also N, a newly triggered window must hide Novo and swallow the insert key.
        Statement(db->orva(), "UPDATE perfil_form SET Incluir = 'N' WHERE Id_Perfil = 1 AND Id_Form = 6").exec();
        registration = openRegistration();
        QVERIFY(registration);
        QVERIFY(registration->loadOwner(shelter));
        QVERIFY(registration->showTab(1));
        QVERIFY(!registration->animalTab().action("Novo")->isVisible());
        QTest::keyClick(registration->animalTab().control("Id_Grupo_Animal"), Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(!registration->animalTab().isEditing());
        QCOMPARE(registration->owners().state(), RecordSet::State::Browsing);
        QVERIFY(recorder.shown().isEmpty());
        QCOMPARE(count("SELECT count(*) FROM animal"), animals);
    }

    void closingWhileAnAnimalIsEditedReturnsToTheOwner()
    {
        AnimalTab &tab = open();
        tab.appendAnimal();
        Messages::Recorder recorder;
        // Closing is refused while an animal insert is open; the window goes back to page 0 and
        // the insert stays.
        QVERIFY(!window->close());
        QCOMPARE(recorder.lastText(), QString("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                              "animal antes de fechar o formulário!"));
        QCOMPARE(window->findChild<QStackedWidget *>()->currentIndex(), 0);
        QVERIFY(tab.isEditing());
    }

    // An animal that lost its address row gets one, linked, when changed.
    void anAnimalWithoutAnAddressGetsOneOnChange()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        const QVariant address = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        // Removes the link and the address directly, leaving the animal with no address row.
        Statement(db->orva(), "DELETE FROM endereco_animal WHERE Id_Animal = :a").bind(":a", animal).exec();
        Statement(db->orva(), "DELETE FROM endereco WHERE Id_Endereco = :a").bind(":a", address).exec();
        tab.refreshAnimals();
        QVERIFY(tab.animals().locate("Id_Animal", animal));
        tab.editAnimal();
        // Editing an animal without an address opens the address set for editing and unlocks the
        // group.
        QVERIFY(tab.address().isEditing());
        QVERIFY(tab.addressGroup().isEnabled());
        for (const char *column : {"Id_Distrito", "NUM_BAIR", "TIP_LOGR", "NUM_LOGR", "NUM_SEQU_LOGR", "NOM_LOGR",
                                   "NUM_IMOV_LOGR"})
            tab.address().setValue(column, window->address().value(column));
        Messages::Recorder recorder;
        // On failure, the last message is printed as the reason.
        QVERIFY2(tab.postAnimal(), qPrintable(recorder.lastText()));
        QCOMPARE(count("SELECT count(*) FROM endereco_animal WHERE Id_Animal = :a", animal), 1);
        const QVariant linked = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        QCOMPARE(scalar("SELECT NOM_LOGR FROM endereco WHERE Id_Endereco = :a", linked),
                 window->address().value("NOM_LOGR"));
        QCOMPARE(tab.address().key(), linked);
    }

    void cancellingAChangeReloadsTheAnimals()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        const int before = tab.animals().rowCount();
        tab.editAnimal();
        auto other = TestDatabase::anotherWorkstation("other");
        // Another workstation adds an animal for the same owner while this tab edits.
        Statement(other->orva(), "INSERT INTO animal (Nome, Id_Proprietario) VALUES ('NOVO', 50)").exec();
        tab.cancelAnimal();
        // Cancelling reloads the list, so the new row appears, and the current row stays on the
        // edited animal.
        QCOMPARE(tab.animals().rowCount(), before + 1);
        QCOMPARE(tab.animals().key(), animal);
        QVERIFY(!tab.isEditing());
    }

    void theBreedProposesSizeAndCoat()
    {
        // An active breed of species 1 that carries its own size and coat ids.
        Statement(db->orva(), "INSERT INTO raca (Id_Raca, Nome, Id_Especie, Id_Porte, Id_Pelo, Ind_Status) "
                              "VALUES (900, 'GRANDE PELUDO', 1, 3, 3, 'ATIVO')").exec();
        AnimalTab &tab = open();
        tab.appendAnimal();
        // Loads the breed list so findData can find the new id.
        tab.breedListEntered();
        auto *breed = static_cast<QComboBox *>(tab.control("Id_Raca"));
        breed->setCurrentIndex(breed->findData(900));
        tab.proposeFromBreed();
        QCOMPARE(tab.animals().value("Id_Porte").toInt(), 3);
        QCOMPARE(tab.animals().value("Id_Pelo").toInt(), 3);
        QCOMPARE(static_cast<QComboBox *>(tab.control("Id_Pelo"))->currentText(), QString("LONGO"));
    }

    void sharedKeysReachTheAnimalWhenTheOwnerCannotAct()
    {
        AnimalTab &tab = open();
        fillNew(tab);
        Messages::Recorder recorder;
        // Ctrl+Alt+Return saves the animal while the owner is busy with it.
        QTest::keyClick(tab.control("Nome"), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(recorder.lastText(), QString("Operação realizada com sucesso!"));
        QVERIFY(!tab.isEditing());
        // With the animal saved, Ctrl+Insert reaches the owner instead, which starts an owner
        // insert.
        QTest::keyClick(tab.control("Id_Grupo_Animal"), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(window->owners().state(), RecordSet::State::Inserting);
        QVERIFY(!tab.isEditing());
    }

    // Inside the main window's workspace, with the program's windows: a saved
    // animal opens the appointment window on itself and its owner.
    void bookingOpensTheAppointmentOfASavedAnimal()
    {
        FunctionWindows::registerAll(*db);
        // The subwindow owns the registration widget, so the workspace deletes it at the end of
        // this scope; the window field stays empty.
        QMdiArea workspace;
        auto *registration = new TfrmPropAnimal(*db);
        workspace.addSubWindow(registration);
        workspace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace));
        QVERIFY(registration->loadOwner(shelter));
        QVERIFY(registration->showTab(1));
        AnimalTab &tab = registration->animalTab();
        Messages::Recorder recorder;
        fillNew(tab);
        // Booking an unsaved animal is refused, leaves the request mode at 0 and opens no
        // appointment window.
        tab.bookAppointment();
        QCOMPARE(recorder.lastText(), QString("É preciso que o animal esteja cadastrado."));
        QCOMPARE(AppointmentRequest::current().mode, 0);
        QVERIFY(!workspace.findChild<TfrmAgendaNovoAtendimento *>());
        QVERIFY(tab.postAnimal());
        const QVariant animal = tab.animals().key();
        // Cleared so that the next check sees only the second booking's messages.
        recorder.clear();
        tab.bookAppointment();
        QVERIFY2(recorder.shown().isEmpty(), qPrintable(recorder.lastText()));
        auto *appointment = workspace.findChild<TfrmAgendaNovoAtendimento *>();
        QVERIFY(appointment);
        // The appointment window preselects the animal and the owner's work unit.
        QCOMPARE(appointment->animalList()->currentData().toLongLong(), animal.toLongLong());
        QCOMPARE(appointment->unitList()->currentData().toLongLong(),
                 registration->owners().value("Id_Unidade_Trabalho").toLongLong());
    }

    void informationWithoutAnAnimal()
    {
        Messages::Recorder recorder;
        AnimalTab &tab = open();
        tab.appendAnimal();
        tab.cancelAnimal();
        // 1 = 2 is never true, so the animal set is reopened empty before information is asked
        // for.
        tab.animals().open("SELECT * FROM animal WHERE 1 = 2");
        tab.showInformation();
        QCOMPARE(recorder.lastText(), QString("Sem informação."));
    }

    // At the window's working size every caption, button and field shows
    // whole on each of the three pages, and every toolbar button fits.
    void theTabsLookRight()
    {
        AnimalTab &tab = open();
        tab.appendAnimal();
        // The working size, which the window's minimum hint must not exceed.
        window->resize(1100, 760);
        QVERIFY(window->minimumSizeHint().width() <= 1100);
        QVERIFY(window->minimumSizeHint().height() <= 760);
        for (int page : {0, 1, 2}) {
            QVERIFY(window->showTab(page));
            // Lets layouts settle after the page switch before geometry is read.
            QApplication::processEvents();
            QList<std::pair<QRect, QString>> placed;
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(window.get()) || isPartOfAnotherControl(w))
                    continue;
                const bool caption = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
                const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
                if (!caption && !field)
                    continue;
                // Mapped to window coordinates so widgets under different parents can be compared.
                const QRect rect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
                // Each widget is checked against every one placed before it, so any overlapping
                // pair is reported once.
                for (const auto &[other, name] : placed)
                    QVERIFY2(!rect.intersects(other), qPrintable(QString("page %1: \"%2\" overlaps \"%3\"")
                                                                     .arg(page)
                                                                     .arg(w->accessibleName() + w->objectName(), name)));
                placed.append({rect, w->accessibleName() + w->objectName()});
                const QSize needed = neededSize(w);
                const QString what = QString("page %1: %2 \"%3\" %4x%5, needs %6x%7")
                                         .arg(page)
                                         .arg(w->metaObject()->className(), w->accessibleName())
                                         .arg(w->width())
                                         .arg(w->height())
                                         .arg(needed.width())
                                         .arg(needed.height());
                QVERIFY2(w->width() >= needed.width() && w->height() >= needed.height(), qPrintable(what));
            }
            for (QToolBar *bar : window->findChildren<QToolBar *>()) {
                if (!bar->isVisibleTo(window.get()))
                    continue;
                // The extension button QToolBar shows when its actions do not fit; it must be
                // absent or hidden.
                auto *more = bar->findChild<QWidget *>("qt_toolbar_ext_button");
                QVERIFY2(!more || !more->isVisible(), "a toolbar hides buttons behind its arrow");
            }
        }
        // A full date written in zeros is the width the birth date box must exceed.
        const QString wholeDate = "00/00/0000";
        QVERIFY(tab.birthDateBox()->width() > tab.birthDateBox()->fontMetrics().horizontalAdvance(wholeDate));
    }

    // A screen reader names the birth date by its caption.
    void theBirthDateIsNamedByItsCaption()
    {
        AnimalTab &tab = open();
        QAccessibleInterface *date = QAccessible::queryAccessibleInterface(tab.birthDateBox());
        QVERIFY(date);
        QStringList labels;  // the caption, and the title of the group around
        // Each Label relation pairs a labelling interface with the relation; only their names are
        // collected.
        for (const auto &[label, relation] : date->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains("Data nasc.:"), qPrintable(labels.join(" | ")));
    }

    void theToolbarKeepsItsEllipsis()
    {
        AnimalTab &tab = open();
        auto *toolbar = tab.findChild<QToolBar *>();
        // By default, QAction's icon text drops a trailing ellipsis, which a toolbar button would
        // show; each button must keep its caption whole.
        for (const char *caption : {"&Informação...", "&Marca atendimento...", "Ocorrencias..."}) {
            auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(tab.action(caption)));
            QVERIFY(button);
            QCOMPARE(button->text(), QString(caption));
        }
    }

    // The three flat buttons are announced as the tabs of the window's pages.
    void thePagesAreTabsToAScreenReader()
    {
        open();
        QStringList tabs;
        // Breadth-first walk over the accessibility tree, collecting page tab names in visit
        // order, so both the names and their order are compared.
        QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window.get())};
        while (!pending.isEmpty()) {
            QAccessibleInterface *node = pending.takeFirst();
            if (node->role() == QAccessible::PageTab)
                tabs << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i)
                pending << node->child(i);
        }
        QCOMPARE(tabs, QStringList({"Proprietário", "Animal", "Vacinas"}));
    }
};

// Creates the application object and runs each private slot, with init and cleanup around every
// test.
QTEST_MAIN(TestAnimalRegistration)
#include "tst_animal_registration.moc"
