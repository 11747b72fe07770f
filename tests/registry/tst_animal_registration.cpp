#include "TestDatabase.h"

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
#include "schema/DemoData.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString saveFailed = QStringLiteral("Erro ao tentar gravar registro, saia e faça novamente o login.");
const int shelter = 50;

} // namespace

class TestAnimalRegistration : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmPropAnimal> window;

    QVariant scalar(const QString &sql, const QVariant &bound = {})
    {
        Statement q(db->orva(), sql);
        if (!bound.isNull())
            q.bind(":a", bound);
        return q.scalar();
    }
    int count(const QString &sql, const QVariant &bound = {}) { return scalar(sql, bound).toInt(); }

    AnimalTab &open(int owner = shelter)
    {
        window = std::make_unique<TfrmPropAnimal>(*db);
        window->show();
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        window->loadOwner(owner);
        window->showTab(1);
        return window->animalTab();
    }

    // "Novo" with the presets and the owner's address, then what a clerk types.
    void fillNew(AnimalTab &tab)
    {
        tab.appendAnimal();
        tab.animals().setValue("Nome", "TOTÓ");
        tab.birthDateBox()->setText("10/03/2020");
        emit tab.birthDateBox()->textEdited(tab.birthDateBox()->text());
        tab.animals().setValue("Sexo", "M");
        tab.animals().setValue("Esterilizado", "NAO");
    }

    QVariant saveNew(AnimalTab &tab)
    {
        fillNew(tab);
        Messages::Recorder quiet;
        if (!tab.postAnimal())
            return {};
        return tab.animals().key();
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        DemoData::load(*db);
    }
    void cleanup()
    {
        window.reset();
        db.reset();
    }

    void novoPresetsAndCopiesTheOwnersAddress()
    {
        AnimalTab &tab = open();
        QCOMPARE(tab.ownerNameShown(), QString("ABRIGO SÃO FRANCISCO DE ASSIS"));
        tab.appendAnimal();
        const QStringList presets = {"DOMICILIADO", "CANINA", "SEM RAÇA DEFINIDA - SRD", "PEQUENO", "CURTO"};
        const QStringList columns = {"Id_Grupo_Animal", "Id_Especie", "Id_Raca", "Id_Porte", "Id_Pelo"};
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(static_cast<QComboBox *>(tab.control(columns[i]))->currentText(), presets[i]);
        QVERIFY(tab.sameAddressBox()->isChecked());
        QVERIFY(!tab.addressGroup().isEnabled());
        for (const char *column : {"NOM_LOGR", "NUM_IMOV_LOGR", "NUM_BAIR", "Id_Distrito"})
            QCOMPARE(tab.address().value(column), window->address().value(column));
        tab.sameAddressBox()->click();
        QVERIFY(tab.addressGroup().isEnabled());
        QCOMPARE(tab.address().value("NOM_LOGR"), window->address().value("NOM_LOGR"));
    }

    void theCopyNeedsAnOwnerHouseNumber()
    {
        Statement(db->orva(), "UPDATE endereco SET NUM_IMOV_LOGR = NULL WHERE Id_Endereco = "
                              "(SELECT Id_Endereco FROM proprietario WHERE Id_Proprietario = 50)").exec();
        AnimalTab &tab = open();
        tab.appendAnimal();
        QVERIFY(tab.sameAddressBox()->isChecked());
        QVERIFY(tab.addressGroup().isEnabled());
        QVERIFY(tab.address().value("NOM_LOGR").isNull());
    }

    void validationRunsInOrderAndWritesNothing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "Nome" << QVariant("  ") << "Falta digitar o nome do animal.";
        QTest::newRow("group") << "Id_Grupo_Animal" << QVariant() << "Selecione o grupo de animal.";
        QTest::newRow("species") << "Id_Especie" << QVariant() << "Selecione a espécie do animal.";
        QTest::newRow("breed") << "Id_Raca" << QVariant() << "Selecione a raça do animal.";
        QTest::newRow("breed of another species") << "Id_Especie" << QVariant(2) << "Selecione a raça do animal.";
        QTest::newRow("size") << "Id_Porte" << QVariant() << "Selecione o porte do animal.";
        QTest::newRow("coat") << "Id_Pelo" << QVariant() << "Selecione o pelo do animal.";
        QTest::newRow("no birth date") << "Data_Nascimento" << QVariant("") << "Falta informar a data de nascimento do animal.";
        QTest::newRow("no real day") << "Data_Nascimento" << QVariant("31/02/2020")
                                     << "Falta informar a data de nascimento do animal.";
        QTest::newRow("incomplete") << "Data_Nascimento" << QVariant("10/03/20") << "Falta informar a data de nascimento do animal.";
        QTest::newRow("sex") << "Sexo" << QVariant() << "Falta informar o sexo do animal.";
        QTest::newRow("sterilised") << "Esterilizado" << QVariant() << "Falta informar se o animal foi esterilizado.";
        QTest::newRow("district") << "Id_Distrito" << QVariant() << "Selecione o distrito onde o animal reside.";
        QTest::newRow("neighbourhood") << "NUM_BAIR" << QVariant() << "Falta informar o bairro onde o animal reside.";
        QTest::newRow("street type") << "TIP_LOGR" << QVariant() << "Falta informar o tipo de logradouro.";
        QTest::newRow("street") << "NOM_LOGR" << QVariant() << "Falta informar o logradouro.";
        QTest::newRow("house number") << "NUM_IMOV_LOGR" << QVariant() << "Falta informar o número do imóvel.";
    }

    void validationRunsInOrderAndWritesNothing()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        AnimalTab &tab = open();
        fillNew(tab);
        if (column == "Data_Nascimento") {
            tab.birthDateBox()->setText(value.toString());
            emit tab.birthDateBox()->textEdited(tab.birthDateBox()->text());
        } else if (tab.animals().hasColumn(column) && column != "Id_Distrito") {
            tab.animals().setValue(column, value);
            if (column == "Id_Especie")
                tab.breedListEntered();
        } else {
            tab.address().setValue(column, value);
        }
        const int animals = count("SELECT count(*) FROM animal");
        const int addresses = count("SELECT count(*) FROM endereco");
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), message);
        QCOMPARE(recorder.shown().size(), 1);
        const bool otherSpecies = QString(QTest::currentDataTag()) == "breed of another species";
        QWidget *marked = tab.control(otherSpecies ? "Id_Raca" : column);
        QVERIFY(marked->styleSheet().contains("yellow"));
        QCOMPARE(QApplication::focusWidget(), marked);
        QCOMPARE(tab.animals().state(), RecordSet::State::Inserting);
        QCOMPARE(count("SELECT count(*) FROM animal"), animals);
        QCOMPARE(count("SELECT count(*) FROM endereco"), addresses);
    }

    void aNewAnimalWritesItsFiveRowsTogether()
    {
        AnimalTab &tab = open();
        fillNew(tab);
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
        QCOMPARE(scalar("SELECT Data_Nascimento FROM animal WHERE Id_Animal = :a", animal).toDateTime().date(), birth);
        QCOMPARE(count("SELECT count(*) FROM endereco_animal WHERE Id_Animal = :a", animal), 1);
        const QVariant address = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        Statement place(db->orva(), "SELECT End_X, End_Y, Inserido_Por, Inserido_Em, NOM_LOGR, NOM_BAIR, NUM_BAIR "
                                    "FROM endereco WHERE Id_Endereco = :a");
        place.bind(":a", address).exec();
        QVERIFY(place.next());
        for (int i = 0; i < 4; ++i)
            QVERIFY(place.value(i).isNull());
        QCOMPARE(place.value(4), window->address().value("NOM_LOGR"));
        QCOMPARE(place.value(5).toString().trimmed(),
                 AnimalWriter::neighbourhoodName(*db, place.value(6)));
        QCOMPARE(count("SELECT count(*) FROM grupo_animal_animal WHERE Id_Animal = :a AND Dt_Entrada_Grupo IS NOT NULL",
                       animal), 1);
        QCOMPARE(count("SELECT count(*) FROM histo_muda_proprietario WHERE Id_Animal = :a AND Id_Proprietario = 50 "
                       "AND Id_Anterior_Proprietario IS NULL AND Dt_Muda_Proprietario IS NULL", animal), 1);
        QCOMPARE(tab.address().key(), address);
    }

    void aFailureAtTheHistoryRowLeavesNothing()
    {
        AnimalTab &tab = open();
        fillNew(tab);
        const QStringList tables = {"endereco", "animal", "endereco_animal", "grupo_animal_animal"};
        QList<int> before;
        for (const QString &t : tables)
            before << count("SELECT count(*) FROM " + t);
        QSqlQuery rename(db->orva().database());
        QVERIFY(rename.exec("ALTER TABLE histo_muda_proprietario RENAME TO histo_guardado"));
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), saveFailed);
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
        Statement(db->orva(), "INSERT INTO endereco (Id_Endereco, NOM_LOGR) VALUES (900000, 'NOVA')").exec();
        Statement(db->orva(), "INSERT INTO endereco_animal (Id_Animal, Id_Endereco) VALUES (:a, 900000)")
            .bind(":a", animal).exec();
        Statement(db->orva(), "INSERT INTO vacina (Id_vacina, Id_Animal, Id_tipo_vacina, Id_tipo_vacina_ocorrencia, "
                              "Id_tipo_motivo_nao_vacina) VALUES (900000, :a, 2, 1, 1)").bind(":a", animal).exec();
        Statement(db->orva(), "INSERT INTO ocorrencia (Id_Ocorrencia, Id_Animal, Id_Tipo_Ocorrencia) "
                              "VALUES (900000, :a, 2)").bind(":a", animal).exec();
        tab.refreshAnimals();
        QVERIFY(tab.animals().locate("Id_Animal", animal));
        Messages::Recorder recorder;
        QVERIFY(tab.deleteAnimal());
        QVERIFY(recorder.shown().first().text.contains("todo histórico do animal será perdido"));
        for (const char *t : {"animal", "endereco_animal", "grupo_animal_animal", "histo_muda_proprietario", "vacina",
                              "ocorrencia"})
            QCOMPARE(count(QString("SELECT count(*) FROM %1 WHERE Id_Animal = :a").arg(t), animal), 0);
        QCOMPARE(count("SELECT count(*) FROM endereco WHERE Id_Endereco IN (900000, :a)", first), 0);
    }

    void deletionRefusals_data()
    {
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
        try {
            Transaction tx(*db);
            AnimalWriter::remove(tx, animal);
            QFAIL("deleted");
        } catch (const RefusedError &e) {
            QCOMPARE(e.message(), message);
        }
        Messages::Recorder recorder;
        QVERIFY(!tab.deleteAnimal());
        QCOMPARE(recorder.lastText(), message);
        QCOMPARE(recorder.shown().size(), 1);
        QCOMPARE(recorder.shown().first().kind, Messages::Kind::Notice);  // confirmation icon, one OK
        QCOMPARE(count("SELECT count(*) FROM animal WHERE Id_Animal = :a", animal), 1);
        QCOMPARE(count("SELECT count(*) FROM endereco_animal WHERE Id_Animal = :a", animal), 1);
    }

    void aTransferredDemoAnimalIsNotDeleted()
    {
        const QVariant animal = scalar("SELECT Id_Animal FROM histo_muda_proprietario GROUP BY Id_Animal "
                                       "HAVING count(*) >= 2 ORDER BY Id_Animal LIMIT 1");
        QVERIFY(!animal.isNull());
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
        const QVariant other = Statement(db->padrao(), "SELECT num_bair FROM bairro WHERE num_bair <> :n ORDER BY num_bair")
                                   .bind(":n", tab.address().value("NUM_BAIR")).scalar();
        tab.editAnimal();
        tab.animals().setValue("Cor", "MALHADO");
        tab.address().setValue("NUM_BAIR", other);
        Messages::Recorder recorder;
        recorder.answerNext(false);
        QVERIFY(!tab.postAnimal());
        QCOMPARE(recorder.lastText(), QString("Esta alteração não vale para mudança de endereço e/ou novo grupo do "
                                              "animal.\rVoce deve ir em \"Mudar o endereço do animal\" ou \"\"\r"
                                              "Deseja continuar assim mesmo?"));
        QVERIFY(tab.isEditing());
        QVERIFY(tab.postAnimal());
        QCOMPARE(scalar("SELECT Cor FROM animal WHERE Id_Animal = :a", animal).toString().trimmed(), QString("MALHADO"));
        const QVariant address = scalar("SELECT Id_Endereco FROM endereco_animal WHERE Id_Animal = :a", animal);
        QCOMPARE(scalar("SELECT NOM_BAIR FROM endereco WHERE Id_Endereco = :a", address).toString().trimmed(),
                 AnimalWriter::neighbourhoodName(*db, other));
        QVERIFY(!AnimalWriter::neighbourhoodName(*db, other).isEmpty());
    }

    void oneAnimalChangedFromTwoWorkstations()
    {
        AnimalTab &tab = open();
        const QVariant animal = saveNew(tab);
        tab.editAnimal();
        tab.animals().setValue("Cor", "PRETO");
        auto other = TestDatabase::anotherWorkstation("other");
        Statement(other->orva(), "UPDATE animal SET Cor = 'BRANCO' WHERE Id_Animal = :a").bind(":a", animal).exec();
        Messages::Recorder recorder;
        QVERIFY(!tab.postAnimal());
        QVERIFY(tab.isEditing());
        QCOMPARE(scalar("SELECT Cor FROM animal WHERE Id_Animal = :a", animal).toString().trimmed(), QString("BRANCO"));
    }

    void theBreedProposesSizeAndCoat()
    {
        Statement(db->orva(), "INSERT INTO raca (Id_Raca, Nome, Id_Especie, Id_Porte, Id_Pelo, Ind_Status) "
                              "VALUES (900, 'GRANDE PELUDO', 1, 3, 3, 'ATIVO')").exec();
        AnimalTab &tab = open();
        tab.appendAnimal();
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
        QTest::keyClick(tab.control("Nome"), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(recorder.lastText(), QString("Operação realizada com sucesso!"));
        QVERIFY(!tab.isEditing());
        QTest::keyClick(tab.control("Id_Grupo_Animal"), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(window->owners().state(), RecordSet::State::Inserting);
        QVERIFY(!tab.isEditing());
    }

    void bookingNeedsASavedAnimal()
    {
        AnimalTab &tab = open();
        Messages::Recorder recorder;
        fillNew(tab);
        tab.bookAppointment();
        QCOMPARE(recorder.lastText(), QString("É preciso que o animal esteja cadastrado."));
        QCOMPARE(AppointmentRequest::current().mode, 0);
        QVERIFY(tab.postAnimal());
        tab.bookAppointment();
        const AppointmentRequest &request = AppointmentRequest::current();
        QCOMPARE(request.mode, 1);
        QCOMPARE(request.ownerId.toInt(), shelter);
        QCOMPARE(request.animalId, tab.animals().key());
        QCOMPARE(request.unit, window->owners().value("Id_Unidade_Trabalho"));
        QCOMPARE(recorder.lastText(), QString("Função ainda não disponível nesta versão."));
    }

    void informationWithoutAnAnimal()
    {
        Messages::Recorder recorder;
        AnimalTab &tab = open();
        tab.appendAnimal();
        tab.cancelAnimal();
        tab.animals().open("SELECT * FROM animal WHERE 1 = 2");
        tab.showInformation();
        QCOMPARE(recorder.lastText(), QString("Sem informação."));
    }

    void theTabLooksRight()
    {
        AnimalTab &tab = open();
        tab.appendAnimal();
        window->resize(1100, 760);
        QTest::qWait(50);
        const QString file = QDir::temp().filePath(QString("animal_tab_%1.png").arg(TestDatabase::engineName()));
        QVERIFY(window->grab().save(file));
        window->showTab(2);
        QVERIFY(window->grab().save(QDir::temp().filePath("vaccination_tab.png")));
    }
};

QTEST_MAIN(TestAnimalRegistration)
#include "tst_animal_registration.moc"
