#include "TestDatabase.h"

#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AnimalTab.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmRegistroOcorrencia.h"
#include "schema/DemoData.h"
#include "shell/FunctionLauncher.h"
#include "widgets/DateEntry.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QtTest>

namespace {

const QString saved = QStringLiteral("operação realizada com sucesso!");
const QString closedByDeath =
    QStringLiteral("A ocorreência 'ÓBITO' impede que outras ocorrências possam ser inserida!");
const qint64 deceased = 10;
const int death = 1, disappearance = 2, donation = 3;

} // namespace

class TestOccurrences : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmRegistroOcorrencia> window;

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
    qint64 animalWith(int type)
    {
        return scalar("SELECT min(Id_Animal) FROM ocorrencia WHERE Id_Tipo_Ocorrencia = :a", type).toLongLong();
    }
    qint64 animalWithout()
    {
        return scalar("SELECT min(Id_Animal) FROM animal WHERE Id_Animal NOT IN "
                      "(SELECT Id_Animal FROM ocorrencia)").toLongLong();
    }

    TfrmRegistroOcorrencia &open(qint64 animal)
    {
        window = std::make_unique<TfrmRegistroOcorrencia>(*db);
        window->show();
        window->placeOn(ownerOf(animal), animal);
        return *window;
    }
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
        window->findOwners("abrigo");
        QVERIFY(window->ownerList()->count() >= 1);
        for (int i = 0; i < window->ownerList()->count(); ++i)
            QVERIFY(window->ownerList()->itemText(i).startsWith("ABRIGO"));
        window->findOwners("it's no one");
        QCOMPARE(window->ownerList()->count(), 0);
    }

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
        QCOMPARE(w.typeList()->toolTip(), firstLine + "\r" + w.typeList()->currentText() + "\r : SOBRE");
    }

    // Every refusal leaves the table as it was; the first failing check speaks.
    void includeChecksInOrder_data()
    {
        QTest::addColumn<bool>("onDeceased");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("withAnimal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date, no type") << false << 0 << "" << true << "Falta digitar a data.";
        QTest::newRow("incomplete date") << false << donation << "12/03/2" << true << "Falta digitar a data.";
        QTest::newRow("impossible date") << false << donation << "31/02/24" << true << "Falta digitar a data.";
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
        const qint64 animal = onDeceased ? deceased : animalWithout();
        TfrmRegistroOcorrencia &w = open(animal);
        if (type)
            choose(w.typeList(), type);
        w.dateBox()->setText(date);
        if (!withAnimal)
            w.animalList()->setCurrentIndex(-1);
        const int before = scalar("SELECT count(*) FROM ocorrencia").toInt();
        Messages::Recorder messages;
        QVERIFY(!w.include());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(scalar("SELECT count(*) FROM ocorrencia").toInt(), before);
        QCOMPARE(w.occurrences().rowCount(), occurrencesOf(animal));
    }

    void includeWritesOneRowWithItsDateAndKey()
    {
        const qint64 animal = animalWithout();
        const qint64 highest = scalar("SELECT max(Id_Ocorrencia) FROM ocorrencia").toLongLong();
        TfrmRegistroOcorrencia &w = open(animal);
        fill(w, donation, "05/03/24");
        Messages::Recorder messages;
        QVERIFY(w.include());
        QCOMPARE(messages.lastText(), saved);
        Statement q(db->orva(), "SELECT Id_Ocorrencia, Id_Tipo_Ocorrencia, Dt_Ocorrencia, Inserido_Por, Inserido_Em "
                                "FROM ocorrencia WHERE Id_Animal = :a");
        q.bind(":a", animal).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), highest + 1);
        QCOMPARE(q.value(1).toInt(), donation);
        QCOMPARE(q.dateTime(2), QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
        QCOMPARE(q.value(3).toString(), QString("2"));
        QVERIFY(q.dateTime(4).isValid());
        QVERIFY(!q.next());
        QCOMPARE(w.occurrences().rowCount(), 1);
        QCOMPARE(w.grid()->model()->index(0, 0).data().toString(), QString("05/03/2024"));
        QCOMPARE(w.grid()->model()->index(0, 1).data().toString(), QString("DOAÇÃO"));
    }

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

    void aClosingOccurrenceFromAnotherWorkstationRefuses()
    {
        const qint64 animal = animalWithout();
        TfrmRegistroOcorrencia &w = open(animal);
        fill(w, donation, "05/03/24");
        {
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
        QVERIFY(w.occurrences().locate("Id_Tipo_Ocorrencia", death));
        Messages::Recorder messages;
        messages.answerNext(false);
        QVERIFY(!w.remove());
        QCOMPARE(occurrencesOf(deceased), 1);
        QCOMPARE(messages.lastText(), QString("O registro será excluido definitivamente.\rDeseja continuar?"));
        QVERIFY(w.remove());
        QCOMPARE(messages.lastText(), saved);
        QCOMPARE(occurrencesOf(deceased), 0);
        fill(w, donation, "01/02/25");
        QVERIFY(w.include());
        QCOMPARE(occurrencesOf(deceased), 1);
    }

    void deletingWithoutARowSaysSo()
    {
        TfrmRegistroOcorrencia &w = open(animalWithout());
        Messages::Recorder messages;
        QVERIFY(!w.remove());
        QCOMPARE(messages.lastText(), QString("Registro não encontrado para exclusão."));
    }

    void refreshKeepsTheOwnerAndAnimal()
    {
        const qint64 animal = animalWith(donation);
        TfrmRegistroOcorrencia &w = open(animal);
        Statement(db->orva(), "DELETE FROM ocorrencia WHERE Id_Animal = :a").bind(":a", animal).exec();
        w.refresh();
        QCOMPARE(w.animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(w.occurrences().rowCount(), 0);
    }

    // Opened from the animal tab, on its animal, with the profile's row 22.
    void theAnimalTabOpensItOnItsAnimal()
    {
        Statement(db->orva(), "DELETE FROM perfil_form WHERE Id_Perfil = 1 AND Id_Form = 22").exec();
        Statement(db->orva(), "INSERT INTO perfil_form (Id_Perfil, Id_Form, Visualizar, Incluir, Alterar, Excluir, "
                              "Imprimir) VALUES (1, 22, 'S', 'N', 'S', 'S', 'S')").exec();
        TdtmPrincipal &module = *db;
        FunctionLauncher::registerWindow("022", [&module] { return new TfrmRegistroOcorrencia(module); });
        QMdiArea workspace;
        auto *registration = new TfrmPropAnimal(*db);
        workspace.addSubWindow(registration);
        workspace.show();
        registration->show();
        const qint64 animal = animalWith(disappearance);
        registration->loadOwner(ownerOf(animal));
        registration->showTab(1);
        AnimalTab &tab = registration->animalTab();
        QVERIFY(tab.animals().locate("Id_Animal", animal));
        tab.action("Ocorrencias...")->trigger();
        auto *opened = workspace.findChild<TfrmRegistroOcorrencia *>();
        QVERIFY(opened);
        QCOMPARE(opened->animalCodeBox()->text(), QString::number(animal));
        QCOMPARE(opened->ownerList()->count(), 1);
        QVERIFY(!opened->action("&Incluir")->isVisible());
        QVERIFY(opened->action("&Excluir")->isVisible());
    }
};

QTEST_MAIN(TestOccurrences)
#include "tst_occurrences.moc"
