/*
 * Widget tests drive VaccinationTab against a fresh database holding one animal named REX. Each
 * test picks entries in the tab's vaccine, reason and incident lists and calls insertRecord or
 * deleteRecord. It then checks the returned bool, the texts captured by a Messages::Recorder, and
 * the row count of the vacina table. The Recorder is created just before the action under test,
 * and answerNext scripts the reply to the next question.
 */
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "registry/VaccinationTab.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString notApplicable = QString::fromUtf8("Não se aplica");
const QString rabies = QString::fromUtf8("ANTIRRÁBICA");
const QString sick = QStringLiteral("ANIMAL DOENTE");
const QString fever = QStringLiteral("FEBRE");
const QString inconsistent = QString::fromUtf8("Inconsistência nas opções selecionadas.");

void choose(QComboBox *list, const QString &text)
{
    // An empty text sets index -1 and clears the list. A text that findText cannot find also gives
    // -1 and clears it.
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text));
}

} // namespace

class TestVaccinations : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Declared after db, so the tab is destroyed first: it is built from a reference to *db.
    std::unique_ptr<VaccinationTab> tab;
    // The animal's id, taken from the database after the insert, since the insert gives none.
    QVariant animal;

    // Counts every row in vacina through the same handle the tab uses, so saves by insertRecord
    // are seen at once.
    int records() { return Statement(db->orva(), "SELECT count(*) FROM vacina").scalar().toInt(); }

    void choose3(const QString &vaccine, const QString &reason, const QString &incident)
    {
        choose(tab->vaccineList(), vaccine);
        choose(tab->reasonList(), reason);
        choose(tab->incidentList(), incident);
    }

private slots:
    void init()
    {
        // A new database for every test row, so counts start at zero and ids start again.
        db = TestDatabase::fresh();
        Statement(db->orva(), "INSERT INTO animal (Nome) VALUES ('REX')").exec();
        animal = Statement(db->orva(), "SELECT max(Id_Animal) FROM animal").scalar();
        tab = std::make_unique<VaccinationTab>(*db);
        // The lists are filled before load, and load then sets them from the animal's first
        // record, if it has one.
        tab->openLists();
        tab->load(animal);
    }
    void cleanup()
    {
        // The tab goes before the database it holds a reference to.
        tab.reset();
        db.reset();
    }

    void insertChecksInOrder_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("vaccine");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("incident");
        QTest::addColumn<QString>("message");
        // Rows follow the order in which insertRecord checks: animal, vaccine, reason, incident,
        // then consistency. Consistency needs exactly one of the three to be something other than
        // "Não se aplica", so two stated choices or none are refused alike. With everything empty
        // the vaccine message comes first.
        QTest::newRow("no animal") << false << rabies << notApplicable << notApplicable << "Falta selecionar o animal.";
        QTest::newRow("no vaccine") << true << "" << "" << "" << "Falta selecionar a vacina.";
        QTest::newRow("no reason") << true << rabies << "" << notApplicable
                                   << "Falta selecionar o motivo de não vacinar.\rCaso não tenho motivo selecione "
                                      "\"Não se aplica.\".";
        QTest::newRow("no incident") << true << rabies << notApplicable << ""
                                     << "Falta selecionar a intercorrência\rCaso não tenho intercorrência selecione "
                                        "\"Não se aplica.\".";
        QTest::newRow("reason and incident") << true << notApplicable << sick << fever << inconsistent;
        QTest::newRow("vaccine and reason") << true << rabies << sick << notApplicable << inconsistent;
        QTest::newRow("nothing stated") << true << notApplicable << notApplicable << notApplicable << inconsistent;
        QTest::newRow("a vaccine") << true << rabies << notApplicable << notApplicable << "Operação realizada com sucesso!";
        QTest::newRow("a reason") << true << notApplicable << sick << notApplicable << "Operação realizada com sucesso!";
        QTest::newRow("an incident") << true << notApplicable << notApplicable << fever << "Operação realizada com sucesso!";
    }

    void insertChecksInOrder()
    {
        QFETCH(bool, saved);
        QFETCH(QString, vaccine);
        QFETCH(QString, reason);
        QFETCH(QString, incident);
        QFETCH(QString, message);
        // Loading an empty QVariant leaves the tab with no animal while the lists stay filled.
        if (!saved)
            tab->load(QVariant());
        choose3(vaccine, reason, incident);
        Messages::Recorder recorder;
        // Every success row's message starts with "Operação", so acceptance is read from the
        // expected text.
        const bool accepted = message.startsWith("Operação");
        QCOMPARE(tab->insertRecord(), accepted);
        QCOMPARE(recorder.lastText(), message);
        QCOMPARE(records(), accepted ? 1 : 0);
    }

    // A vaccination is not recorded for a day still to come.
    void aDateAfterTodayIsRefused()
    {
        // The window is shown and made active because hasFocus on the date box can only become
        // true in the active window.
        tab->show();
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        choose3(rabies, notApplicable, notApplicable);
        // One year ahead; the last step shows that today itself is still accepted.
        tab->dateBox()->setDate(QDate::currentDate().addYears(1));
        Messages::Recorder recorder;
        QVERIFY(!tab->insertRecord());
        QCOMPARE(recorder.lastText(), QString("A data da atividade não pode ser maior que a data de hoje."));
        QVERIFY(tab->dateBox()->hasFocus());
        QCOMPARE(records(), 0);
        tab->dateBox()->setDate(QDate::currentDate());
        QVERIFY(tab->insertRecord());
    }

    void aRecordShowsInTheGridInCapitals()
    {
        choose3(rabies, notApplicable, notApplicable);
        Messages::Recorder recorder;
        QVERIFY(tab->insertRecord());
        // The second record states only a reason.
        choose3(notApplicable, sick, notApplicable);
        QVERIFY(tab->insertRecord());
        QTableWidget *grid = tab->grid();
        QCOMPARE(grid->rowCount(), 2);
        const QStringList first = {"REX", QDate::currentDate().toString("dd/MM/yyyy"), rabies,
                                   QString::fromUtf8("NÃO SE APLICA"), QString::fromUtf8("NÃO SE APLICA")};
        for (int column = 0; column < first.size(); ++column)
            QCOMPARE(grid->item(0, column)->text(), first[column]);
        // Column 4 of the second row shows the reason as it was chosen, in capitals.
        QCOMPARE(grid->item(1, 4)->text(), sick);
        // The two saves received ids 1 and 2.
        QCOMPARE(Statement(db->orva(), "SELECT max(Id_vacina) FROM vacina").scalar().toInt(), 2);
        // The lists show the animal's first record when it is loaded.
        tab->load(animal);
        QCOMPARE(tab->vaccineList()->currentText(), rabies);
        QCOMPARE(tab->reasonList()->currentText(), notApplicable);
    }

    void theSameRecordOnTheSameDayAsksFirst_data()
    {
        QTest::addColumn<QTime>("storedAt");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<bool>("asks");
        // Only the calendar day decides: a record stored at 00:00 or at 23:59:59 on the same day
        // asks first, while the day after at 00:00 and the day before at 23:59:59 do not.
        QTest::newRow("same day, late") << QTime(23, 59, 59) << 0 << true;
        QTest::newRow("same day, midnight") << QTime(0, 0) << 0 << true;
        QTest::newRow("next day") << QTime(0, 0) << 1 << false;
        QTest::newRow("day before") << QTime(23, 59, 59) << -1 << false;
    }

    void theSameRecordOnTheSameDayAsksFirst()
    {
        QFETCH(QTime, storedAt);
        QFETCH(int, dayOffset);
        QFETCH(bool, asks);
        // A fixed past day keeps the test apart from today's date and inside the future-date rule.
        const QDate day(2024, 3, 10);
        Statement(db->orva(), "INSERT INTO vacina (Id_vacina, Id_Animal, Id_tipo_vacina, Id_tipo_vacina_ocorrencia, "
                              "Id_tipo_motivo_nao_vacina, Data_atividade) VALUES (1, :a, 2, 1, 1, :when)")
            .bind(":a", animal)
            .bind(":when", Dialect::wallClock(day.addDays(dayOffset), storedAt))
            .exec();
        tab->dateBox()->setDate(day);
        choose3(rabies, notApplicable, notApplicable);
        Messages::Recorder recorder;
        // The first question is refused, so the insert is cancelled and the count stays at one.
        recorder.answerNext(false);
        const QString question = QString::fromUtf8("Um registro idêntico já foi encontrado, deseja gravar um segundo registro?");
        QCOMPARE(tab->insertRecord(), !asks);
        // Relies on a message being shown in both cases. When nothing is asked, the first message
        // is the success text, so the comparison is false.
        QCOMPARE(recorder.shown().first().text == question, asks);
        if (!asks)
            return;
        QCOMPARE(recorder.lastText(), QString("Operação cancelada pelo usuário."));
        QCOMPARE(records(), 1);
        // Answering yes saves a second, identical record.
        recorder.answerNext(true);
        QVERIFY(tab->insertRecord());
        QCOMPARE(records(), 2);
    }

    void aRecordForAnAnimalDeletedMeanwhileIsRefused()
    {
        // The animal is deleted through another workstation's handle while the tab still has it
        // loaded. insertRecord must look again and report that no animal is selected.
        auto other = TestDatabase::anotherWorkstation("other");
        Statement(other->orva(), "DELETE FROM animal WHERE Id_Animal = :a").bind(":a", animal).exec();
        choose3(rabies, notApplicable, notApplicable);
        Messages::Recorder recorder;
        QVERIFY(!tab->insertRecord());
        QCOMPARE(recorder.lastText(), QString("Falta selecionar o animal."));
        QCOMPARE(records(), 0);
    }

    void deletingAsksAndSaysNothingMore()
    {
        Messages::Recorder recorder;
        // With no records loaded, nothing is asked and the refusal is shown.
        QVERIFY(!tab->deleteRecord());
        QCOMPARE(recorder.lastText(), QString("Não há registro para ser excluído."));
        choose3(rabies, notApplicable, notApplicable);
        QVERIFY(tab->insertRecord());
        recorder.clear();
        // Only the next question is answered no. The second deleteRecord gets no scripted answer
        // and still deletes.
        recorder.answerNext(false);
        QVERIFY(!tab->deleteRecord());
        QCOMPARE(records(), 1);
        QVERIFY(tab->deleteRecord());
        QCOMPARE(records(), 0);
        QCOMPARE(tab->grid()->rowCount(), 0);
        // Only the two questions were shown: a successful delete adds no message of its own.
        QCOMPARE(recorder.shown().size(), 2);
        QCOMPARE(recorder.lastText(), QString("Deseja realmente excluir o registro?"));
    }
};

QTEST_MAIN(TestVaccinations)
#include "tst_vaccinations.moc"
