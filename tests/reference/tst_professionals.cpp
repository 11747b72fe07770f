/*
 * Tests the professional window TfrmProfissional and its three period lists of working hours,
 * impediments and extra hours. It also covers the overlap rule in ProfessionalPeriods, the
 * professional search window, and saves and deletions that race with other workstations. Helpers
 * turn day-month-year and hour-minute range text into a Period, type it into a group's fields and
 * press that group's add action, so the window's own checks run. Results are read back from the
 * tables with Statement, and each test starts from a fresh database. Races are staged with
 * TestDatabase::anotherWorkstation connections, some on std::thread, with the main thread waiting
 * on an atomic flag or join().
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "reference/ProfessionalPeriods.h"
#include "reference/ProfessionalSearchWindow.h"
#include "reference/TfrmProfissional.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>
#include <mutex>
#include <thread>

using List = TfrmProfissional::List;

namespace {

// The trailing space and the bare \r are part of the exact text the window shows.
const QString conflictMessage = QStringLiteral("Conflito entre horário/data.\rVerifique se o horário/data esta coincidindo. ");
const QString success = QStringLiteral("Operação realizada com sucesso!");

// "01/03/2027-31/03/2027" and "08:00-12:00".
Period period(const QString &dates, const QString &times)
{
    // Each argument needs a '-' between its two parts. Dates parse as dd/MM/yyyy and times as
    // HH:mm, so a malformed part gives an invalid QDate or QTime, not an error.
    const QStringList d = dates.split('-'), t = times.split('-');
    Period p;
    // Every period built here has unit 2, whatever the test is about.
    p.unitId = 2;
    p.firstDate = QDate::fromString(d[0], "dd/MM/yyyy");
    p.lastDate = QDate::fromString(d[1], "dd/MM/yyyy");
    p.startTime = QTime::fromString(t[0], "HH:mm");
    p.endTime = QTime::fromString(t[1], "HH:mm");
    return p;
}

void choose(QComboBox *box, const QVariant &id)
{
    // findData gives -1 for an id that is not listed, which clears the selection.
    box->setCurrentIndex(box->findData(id));
}

} // namespace

class TestProfessionals : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

    // First column of each result row, as strings, in the query's order.
    QStringList column(const QString &sql)
    {
        Statement q(db->orva(), sql);
        q.exec();
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // Fills a group's fields: its unit, "dd/MM/yyyy-dd/MM/yyyy", "HH:mm-HH:mm"
    // and, for working hours, the ticked days (1 Domingo .. 7 Sábado).
    static void typePeriod(TfrmProfissional &w, List list, const QVariant &unit, const QString &dates,
                           const QString &times, const QList<int> &days = {})
    {
        const TfrmProfissional::PeriodGroup &g = w.group(list);
        // A null unit clears the combo box, which is the input for the missing-unit checks.
        if (unit.isNull())
            g.unit->setCurrentIndex(-1);
        else
            choose(g.unit, unit);
        const Period p = period(dates, times);
        g.firstDate->setDate(p.firstDate);
        g.lastDate->setDate(p.lastDate);
        g.startTime->setTime(p.startTime);
        g.endTime->setTime(p.endTime);
        // Box i is weekday i + 1, so days {2, 4} tick the second and fourth boxes; groups without
        // day boxes ignore days.
        for (int day = 0; day < g.days.size(); ++day)
            g.days[day]->setChecked(days.contains(day + 1));
    }

    static void addPeriod(TfrmProfissional &w, List list, const QVariant &unit, const QString &dates,
                          const QString &times, const QList<int> &days = {})
    {
        typePeriod(w, list, unit, dates, times, days);
        // The same action as the group's add button, so its checks and messages run.
        w.addPeriod(list);
    }

    // A saved professional with one working-hours row and one impediment.
    QVariant savedProfessional(TfrmProfissional &w, const QString &name)
    {
        // Unit 1 for the professional, one working-hours row on day 2 and one impediment. A failed
        // save returns a null key, which callers check.
        w.appendRow();
        choose(qobject_cast<QComboBox *>(w.field("Id_Unidade_Trabalho")), 1);
        QTest::keyClicks(w.field("Nome"), name);
        addPeriod(w, List::WorkingHours, 2, "01/03/2027-31/03/2027", "08:00-12:00", {2});
        addPeriod(w, List::Impediments, 2, "10/03/2027-12/03/2027", "08:00-12:00");
        if (!w.postRow())
            return {};
        return w.rows().key();
    }

    // Counts the professional's rows over every period table; after savedProfessional that is 2,
    // one working-hours row and one impediment.
    int periodsOf(const QVariant &professional)
    {
        int total = 0;
        for (const QString &table : ProfessionalPeriods::tables()) {
            Statement q(db->orva(), QString("SELECT count(*) FROM %1 WHERE Id_Profissional = :id").arg(table));
            total += q.bind(":id", professional).scalar().toInt();
        }
        return total;
    }

private slots:
    // A fresh database per test, so keys and counts start from the seed each time.
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    // One listed row against a new period; both ranges of that row must meet it.
    void conflictRule_data()
    {
        QTest::addColumn<QString>("listedDates");
        QTest::addColumn<QString>("listedTimes");
        QTest::addColumn<QString>("newDates");
        QTest::addColumn<QString>("newTimes");
        QTest::addColumn<bool>("meets");
        const QString march = "01/03/2027-31/03/2027", morning = "08:00-12:00";
        QTest::newRow("overlapping times") << march << morning << march << "11:00-14:00" << true;
        QTest::newRow("later times") << march << morning << march << "13:00-17:00" << false;
        // Ends count as meeting: 12:00 ends one range and starts the other.
        QTest::newRow("touching times") << march << morning << march << "12:00-17:00" << true;
        QTest::newRow("touching dates") << march << morning << "31/03/2027-30/04/2027" << morning << true;
        QTest::newRow("other dates, same times") << march << morning << "01/04/2027-30/04/2027" << morning << false;
        // A reversed range, new or listed, counts as meeting on its own axis, so the other axis
        // decides. E.g. a June range written from its last day to its first meets March mornings
        // at 08:00-12:00, but not at 13:00-17:00.
        QTest::newRow("new dates reversed, times meet") << march << morning << "30/06/2027-01/06/2027" << morning << true;
        QTest::newRow("new dates reversed, times apart") << march << morning << "30/06/2027-01/06/2027" << "13:00-17:00" << false;
        QTest::newRow("new times reversed, dates meet") << march << morning << march << "18:00-07:00" << true;
        QTest::newRow("new times reversed, dates apart") << march << morning << "01/05/2027-31/05/2027" << "18:00-07:00" << false;
        QTest::newRow("listed dates reversed") << "31/03/2027-01/03/2027" << morning << "01/09/2027-30/09/2027" << morning << true;
        QTest::newRow("listed times reversed") << march << "12:00-08:00" << march << "18:00-19:00" << true;
    }

    void conflictRule()
    {
        QFETCH(QString, listedDates);
        QFETCH(QString, listedTimes);
        QFETCH(QString, newDates);
        QFETCH(QString, newTimes);
        QFETCH(bool, meets);
        // The listed row is passed first, then the new period.
        QCOMPARE(ProfessionalPeriods::meets(period(listedDates, listedTimes), period(newDates, newTimes)), meets);
    }

    // Dates meeting one row and times meeting another are no conflict.
    void conflictNeedsOneRowMeetingOnBoth()
    {
        const QList<Period> list = {period("01/03/2027-31/03/2027", "08:00-12:00"),
                                    period("01/04/2027-30/04/2027", "14:00-18:00")};
        // April mornings: the April row's times (14:00-18:00) are apart and the March row's dates
        // are apart, so no single row meets on both.
        QVERIFY(!ProfessionalPeriods::conflicts(list, period("01/04/2027-30/04/2027", "08:00-12:00")));
        // 12:00-14:00 touches 14:00 on the April row, whose dates are the same, so that row meets
        // on both.
        QVERIFY(ProfessionalPeriods::conflicts(list, period("01/04/2027-30/04/2027", "12:00-14:00")));
        // An empty list never conflicts.
        QVERIFY(!ProfessionalPeriods::conflicts({}, period("01/04/2027-30/04/2027", "12:00-14:00")));
    }

    // The checks of "&Incluir" and "&Excluir", each case stopping at its own message.
    void listChecksInTheirOrder_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("list");
        QTest::addColumn<QVariant>("unit");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsAfter");
        const QString notEditing = "Para incluir um intervalo clique em novo ou em alterar!";
        const QString noUnit = "Falta selecionar a unidade de atendimento.";
        // List kinds travel as ints through the test data and are cast back with List(list).
        const int hours = int(List::WorkingHours), impediments = int(List::Impediments), extras = int(List::ExtraHours);
        QTest::newRow("browsing") << false << hours << QVariant(2) << QList<int>{2} << "13:00-14:00" << notEditing << 1;
        QTest::newRow("browsing, impediment") << false << impediments << QVariant(2) << QList<int>{} << "13:00-14:00" << notEditing << 1;
        // The weekday check comes before the unit check: with neither set, the weekday message is
        // the one shown.
        QTest::newRow("no day before no unit") << true << hours << QVariant() << QList<int>{} << "13:00-14:00"
                                               << "Falta selecionar um dia da semana." << 1;
        QTest::newRow("no unit") << true << hours << QVariant() << QList<int>{3} << "13:00-14:00" << noUnit << 1;
        QTest::newRow("impediment without unit") << true << impediments << QVariant() << QList<int>{} << "13:00-14:00" << noUnit << 1;
        QTest::newRow("extra hours without unit") << true << extras << QVariant() << QList<int>{} << "13:00-14:00" << noUnit << 1;
        // The new period has unit 1 and the listed row unit 2, yet 11:00-14:00 against 08:00-12:00
        // in the same month conflicts, so the unit does not keep periods apart.
        QTest::newRow("conflict") << true << hours << QVariant(1) << QList<int>{3} << "11:00-14:00" << conflictMessage << 1;
        QTest::newRow("impediment conflict") << true << impediments << QVariant(1) << QList<int>{} << "11:00-14:00" << conflictMessage << 1;
        // Each ticked day adds its own row: one seeded row plus days 1 and 7 makes 3.
        QTest::newRow("two days, one click") << true << hours << QVariant(1) << QList<int>{1, 7} << "13:00-14:00" << "" << 3;
        // A success expects an empty lastText and no message shown.
        QTest::newRow("extra hours") << true << extras << QVariant(1) << QList<int>{} << "13:00-14:00" << "" << 2;
    }

    void listChecksInTheirOrder()
    {
        QFETCH(bool, editing);
        QFETCH(int, list);
        QFETCH(QVariant, unit);
        QFETCH(QList<int>, days);
        QFETCH(QString, times);
        QFETCH(QString, message);
        QFETCH(int, rowsAfter);
        TfrmProfissional w(*db);
        w.show();
        Messages::Recorder messages;
        w.appendRow();
        // One row in each list, added while editing, with no message.
        for (List each : {List::WorkingHours, List::Impediments, List::ExtraHours})
            addPeriod(w, each, 2, "01/03/2027-31/03/2027", "08:00-12:00", {2});
        QCOMPARE(messages.shown().size(), 0);
        if (!editing)
            w.cancelRow();  // a new professional's lists stay as they were while browsing
        addPeriod(w, List(list), unit, "01/03/2027-31/03/2027", times, days);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.shown().size(), message.isEmpty() ? 0 : 1);
        if (editing)
            QCOMPARE(w.group(List(list)).model->rowCount(), rowsAfter);
    }

    void removingARowNeedsEditingAndASelection()
    {
        TfrmProfissional w(*db);
        w.show();
        Messages::Recorder messages;
        // Before appendRow the window is not editing, so removal is refused with the same text as
        // adding.
        w.removePeriod(List::Impediments);
        QCOMPARE(messages.lastText(), QString("Para incluir um intervalo clique em novo ou em alterar!"));
        w.appendRow();
        addPeriod(w, List::Impediments, 2, "01/03/2027-31/03/2027", "08:00-12:00");
        w.removePeriod(List::Impediments);
        // Editing but with no row selected: refused, and the row stays.
        QCOMPARE(messages.lastText(), QString("Selecione o registro a ser excluído."));
        QCOMPARE(w.lists().impediments.size(), 1);
        w.group(List::Impediments).view->selectRow(0);
        w.removePeriod(List::Impediments);
        QCOMPARE(w.lists().impediments.size(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM impedimento").toInt(), 0);  // nothing written before "Gravar"
    }

    // A new professional typed as a user would, saved, found, edited and saved
    // again: the database holds exactly the lists, under a new generation each time.
    void theSavedRowsAreTheLists()
    {
        TfrmProfissional w(*db);
        w.show();
        QCOMPARE(w.windowTitle(), QString("007 - Profissional."));
        Messages::Recorder messages;
        // Novo starts a new row and enables the period groups, which are disabled again once the
        // save ends editing.
        w.action("Novo")->trigger();
        QVERIFY(w.group(List::WorkingHours).box->isEnabled());
        choose(qobject_cast<QComboBox *>(w.field("Id_Unidade_Trabalho")), 1);
        QTest::keyClicks(w.field("Nome"), "maria das dores");
        auto *mobile = qobject_cast<QLineEdit *>(w.field("Telefone_celular"));
        // Typing starts at position 0 of the mobile field; the saved value comes back as
        // (37)99999-0000.
        mobile->setCursorPosition(0);
        QTest::keyClicks(mobile, "37999990000");
        QTest::keyClicks(w.field("Email"), "Maria@Orvalho.gov.br");

        // Days {2, 4} give two rows, so these three adds make four rows.
        addPeriod(w, List::WorkingHours, 2, "01/03/2027-31/03/2027", "08:00-12:00", {2, 4});
        addPeriod(w, List::WorkingHours, 2, "01/04/2027-30/04/2027", "14:00-18:00", {6});
        addPeriod(w, List::WorkingHours, 2, "01/04/2027-30/04/2027", "08:00-12:00", {3});
        QCOMPARE(messages.shown().size(), 0);
        // Touches the first row, with the same March dates and 12:00 ending its 08:00-12:00, so it
        // is refused. The April morning row was accepted because the April row's times and the
        // March row's dates are apart.
        addPeriod(w, List::WorkingHours, 2, "01/03/2027-31/03/2027", "12:00-17:00", {3});
        QCOMPARE(messages.lastText(), conflictMessage);
        QCOMPARE(w.group(List::WorkingHours).model->rowCount(), 4);
        addPeriod(w, List::Impediments, 1, "10/03/2027-12/03/2027", "08:00-17:00");
        addPeriod(w, List::ExtraHours, 2, "06/03/2027-06/03/2027", "08:00-12:00");
        // Cleared so that lastText reflects only the save.
        messages.clear();
        w.action("Gravar")->trigger();
        QCOMPARE(messages.lastText(), success);
        QVERIFY(!w.rows().isEditing());
        QVERIFY(!w.group(List::WorkingHours).box->isEnabled());

        const QVariant id = w.rows().key();
        Statement saved(db->orva(), "SELECT Nome, Telefone_celular, Email, Inativo, Bloqueado, Inserido_Por "
                                    "FROM profissional WHERE Id_Profissional = :id");
        saved.bind(":id", id).exec();
        QVERIFY(saved.next());
        // The name is stored upper-cased and the email lower-cased; the last three columns are
        // filled without being typed.
        QCOMPARE(saved.value(0).toString(), QString("MARIA DAS DORES"));
        QCOMPARE(saved.value(1).toString(), QString("(37)99999-0000"));
        QCOMPARE(saved.value(2).toString(), QString("maria@orvalho.gov.br"));
        QCOMPARE(saved.value(3).toString(), QString("NAO"));
        QCOMPARE(saved.value(4).toString(), QString("NAO"));
        QCOMPARE(saved.value(5).toInt(), 1);
        // %1 takes the id now; %2 stays open for the column name filled by each later arg().
        const QString hours = QString("SELECT %2 FROM jornada_trabalho WHERE Id_Profissional = %1 "
                                      "ORDER BY Id_Jornada_Trabalho").arg(id.toString());
        // Rows keep the order they were added: days 2 and 4 from one add, then 6, then 3.
        QCOMPARE(column(hours.arg("Id_Dia_Semana")), QStringList({"2", "4", "6", "3"}));
        // Controle is 1 on every row after the first save, and each later save raises it by one on
        // all rows: 2, 3, then 4 below.
        QCOMPARE(column(hours.arg("Controle")), QStringList({"1", "1", "1", "1"}));
        QCOMPARE(column(hours.arg("Id_Unidade_Trabalho")), QStringList({"2", "2", "2", "2"}));
        QCOMPARE(column(hours.arg("Status_Registro")), QStringList({"ATIVO", "ATIVO", "ATIVO", "ATIVO"}));
        QCOMPARE(column("SELECT Id_Unidade_Trabalho FROM impedimento"), QStringList({"1"}));
        QCOMPARE(column("SELECT Id_Unidade_Trabalho FROM jornada_trabalho_execao"), QStringList({"2"}));
        Statement first(db->orva(), "SELECT Data_Hora_Inicial, Data_Hora_Final FROM jornada_trabalho "
                                    "WHERE Id_Profissional = :id ORDER BY Id_Jornada_Trabalho");
        first.bind(":id", id).exec();
        QVERIFY(first.next());
        // Each row joins its first date with the start time and its last date with the end time,
        // stored as UTC.
        QCOMPARE(first.dateTime(0), QDateTime(QDate(2027, 3, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(first.dateTime(1), QDateTime(QDate(2027, 3, 31), QTime(12, 0), Qt::UTC));

        // Found again by the search, with his stored lists.
        w.refreshList();
        ProfessionalSearchWindow search(*db, w);
        // Field index 1 searches by name, matched as a prefix (see searchKinds).
        search.fieldList()->setCurrentIndex(1);
        QTest::keyClicks(search.textField(), "MARIA D");
        search.runSearch();
        QCOMPARE(search.resultCount(), 1);
        // confirm loads the found professional into the window with his stored lists.
        search.confirm();
        QCOMPARE(w.rows().rowCount(), 1);
        QCOMPARE(w.rows().key(), id);
        QCOMPARE(w.group(List::WorkingHours).model->rowCount(), 4);
        // Grid columns: 1 is the unit's name, 2 the first date, 3 the start time with seconds and
        // 6 the weekday name; row 0 is the day 2 row.
        QCOMPARE(w.group(List::WorkingHours).model->item(0, 1)->text(), QString::fromUtf8("CLÍNICA VETERINÁRIA MUNICIPAL NORTE"));
        QCOMPARE(w.group(List::WorkingHours).model->item(0, 2)->text(), QString("01/03/2027"));
        QCOMPARE(w.group(List::WorkingHours).model->item(0, 3)->text(), QString("08:00:00"));
        QCOMPARE(w.group(List::WorkingHours).model->item(0, 6)->text(), QString("Segunda"));
        QCOMPARE(w.group(List::Impediments).model->rowCount(), 1);
        QCOMPARE(w.group(List::Impediments).professionalName->text(), QString("MARIA DAS DORES"));

        // One row removed: exactly the list remains, one generation on.
        w.action("Alterar")->trigger();
        w.group(List::WorkingHours).view->selectRow(0);
        w.removePeriod(List::WorkingHours);
        // Saving rewrites the whole list: the removed day 2 row is gone and all three remaining
        // rows carry Controle 2.
        QVERIFY(w.postRow());
        QCOMPARE(column(hours.arg("Id_Dia_Semana")), QStringList({"4", "6", "3"}));
        QCOMPARE(column(hours.arg("Controle")), QStringList({"2", "2", "2"}));

        // Saturday is day 7, listed with the seeded name.
        w.editRow();
        addPeriod(w, List::WorkingHours, 1, "01/01/2028-31/01/2028", "08:00-12:00", {7});
        QVERIFY(w.postRow());
        QCOMPARE(column(hours.arg("Id_Dia_Semana")), QStringList({"4", "6", "3", "7"}));
        QCOMPARE(column(hours.arg("Controle")), QStringList({"3", "3", "3", "3"}));
        QCOMPARE(w.group(List::WorkingHours).model->item(3, 6)->text(), QString("Sebado"));

        // "Cancelar" brings the stored lists back, so a later save keeps them.
        w.editRow();
        w.group(List::Impediments).view->selectRow(0);
        w.removePeriod(List::Impediments);
        // Cancel restores the lists as last stored: four working-hours rows and the impediment.
        w.cancelRow();
        QCOMPARE(w.group(List::WorkingHours).model->rowCount(), 4);
        QCOMPARE(w.group(List::Impediments).model->rowCount(), 1);
        w.editRow();
        // A save with no change still rewrites the rows, raising Controle to 4.
        QVERIFY(w.postRow());
        QCOMPARE(column(hours.arg("Id_Dia_Semana")), QStringList({"4", "6", "3", "7"}));
        QCOMPARE(column(hours.arg("Controle")), QStringList({"4", "4", "4", "4"}));
        // Four working-hours rows, one impediment and one extra-hours row.
        QCOMPARE(periodsOf(id), 6);
    }

    // Enter moves on inside the three period groups as in the fields above them.
    void enterMovesOnInThePeriodGroups()
    {
        TfrmProfissional w(*db);
        w.show();
        // The focus checks need this window to be the active one.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.appendRow();
        for (List list : {List::WorkingHours, List::Impediments, List::ExtraHours}) {
            const TfrmProfissional::PeriodGroup &g = w.group(list);
            // Makes each page on the way up current in any QStackedWidget, so the group is visible
            // and can take focus.
            for (QWidget *page = g.box; page->parentWidget(); page = page->parentWidget()) {
                if (auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget()))
                    pages->setCurrentWidget(page);
            }
            // The unit, first date and start time of every group, plus its first day box where it
            // has any.
            QList<QWidget *> fields = {g.unit, g.firstDate, g.startTime};
            if (!g.days.isEmpty())
                fields << g.days.first();
            // A date or time takes the focus in its own line box.
            const auto isIn = [](QWidget *field, QWidget *focus) { return focus == field || field->isAncestorOf(focus); };
            for (QWidget *field : fields) {
                field->setFocus();
                QVERIFY(isIn(field, QApplication::focusWidget()));
                // Return goes to the widget that actually has focus, which may be a child of the
                // field.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                // Focus must have left the field; the class name shows which field kept it.
                QVERIFY2(!isIn(field, QApplication::focusWidget()), field->metaObject()->className());
            }
        }
    }

    // "Atualizar" reads the units again: a new unit is offered, a closed one no more.
    void refreshReopensTheUnitLookUps()
    {
        TfrmProfissional w(*db);
        w.show();
        // The professional's own unit list and the three groups' unit lists.
        const auto units = [&w] {
            QList<QComboBox *> lists{qobject_cast<QComboBox *>(w.field("Id_Unidade_Trabalho"))};
            for (List list : {List::WorkingHours, List::Impediments, List::ExtraHours})
                lists << w.group(list).unit;
            return lists;
        };
        // A selection made before the refresh, checked below to survive it.
        choose(w.group(List::Impediments).unit, 1);
        // A new active unit, stored in lower case, must be listed upper-cased; unit 2, made
        // inactive, must leave every list.
        exec("INSERT INTO unidade_trabalho (Id_Unidade_Trabalho, Nome, Ind_Status) VALUES (90, 'posto volante', 'ATIVO')");
        exec("UPDATE unidade_trabalho SET Ind_Status = 'INATIVO' WHERE Id_Unidade_Trabalho = 2");
        w.action("Atualizar")->trigger();
        for (QComboBox *list : units()) {
            QCOMPARE(list->itemText(list->findData(90)), QString("POSTO VOLANTE"));
            QCOMPARE(list->findData(2), -1);
        }
        QCOMPARE(w.group(List::Impediments).unit->currentData().toInt(), 1);
    }

    void searchKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("message");
        // Kind -1 chooses no search kind, 0 searches by code and 1 by name.
        QTest::newRow("no kind") << -1 << "MARIA" << QStringList() << "Falta selecionar o tipo de procura!";
        QTest::newRow("no text") << 1 << "" << QStringList() << "Falta digitar o texto para realizar a procura!";
        // Name search matches a prefix only: MARIA finds two names, DORES none.
        QTest::newRow("name prefix") << 1 << "MARIA" << QStringList({"MARIA DAS DORES", "MARIANA"}) << "";
        QTest::newRow("inside the name") << 1 << "DORES" << QStringList() << "";
        // The apostrophe, percent sign and underscore are matched as themselves: M_ finds nothing,
        // although a wildcard underscore would match MARIA.
        QTest::newRow("apostrophe") << 1 << "D'A" << QStringList({"D'AVILA JOSE"}) << "";
        QTest::newRow("percent as itself") << 1 << "5%" << QStringList({"5% SILVA"}) << "";
        QTest::newRow("underscore as itself") << 1 << "M_" << QStringList() << "";
        // Code 2 is the second name inserted in searchKinds; text that is not a whole number finds
        // nothing.
        QTest::newRow("code") << 0 << "2" << QStringList({"D'AVILA JOSE"}) << "";
        QTest::newRow("code not a number") << 0 << "2 OR 1=1" << QStringList() << "";
        QTest::newRow("code in letters") << 0 << "ABC" << QStringList() << "";
    }

    void searchKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        // Ids 1 to 4 follow the order of this list, so D'AVILA JOSE is id 2.
        int id = 0;
        for (const char *name : {"MARIA DAS DORES", "D'AVILA JOSE", "MARIANA", "5% SILVA"}) {
            Statement(db->orva(), "INSERT INTO profissional (Id_Profissional, Nome) VALUES (:id, :nome)")
                .bind(":id", ++id)
                .bind(":nome", QString(name))
                .exec();
        }
        TfrmProfissional w(*db);
        w.show();
        ProfessionalSearchWindow search(*db, w);
        search.show();
        search.activateWindow();
        // Focus is checked below, so the search window must be active.
        QVERIFY(QTest::qWaitForWindowActive(&search));
        Messages::Recorder messages;
        search.fieldList()->setCurrentIndex(kind);
        QTest::keyClicks(search.textField(), text);
        search.runSearch();
        QCOMPARE(messages.lastText(), message);
        // After a refusal, focus returns to what is missing: the kind list when no kind is chosen,
        // otherwise the text field.
        if (!message.isEmpty())
            QCOMPARE(QApplication::focusWidget(), kind < 0 ? static_cast<QWidget *>(search.fieldList()) : search.textField());
        QStringList names;
        // Column 1 of the result holds the name.
        for (int row = 0; row < search.resultCount(); ++row)
            names << search.resultCell(row, 1);
        QCOMPARE(names, found);
        search.confirm();
        // confirm loads the chosen professional, or nothing when nothing was found.
        QCOMPARE(w.rows().rowCount(), found.isEmpty() ? 0 : 1);
    }

    // "&OK" never puts another professional in place of the one being typed.
    void okWhileEditingSaysWhyAndStaysOpen()
    {
        exec("INSERT INTO profissional (Id_Profissional, Nome) VALUES (1, 'MARIA DAS DORES')");
        TfrmProfissional w(*db);
        w.show();
        w.appendRow();
        QTest::keyClicks(w.field("Nome"), "JOAO");
        ProfessionalSearchWindow search(*db, w);
        search.show();
        search.fieldList()->setCurrentIndex(1);
        QTest::keyClicks(search.textField(), "MARIA");
        search.runSearch();
        Messages::Recorder messages;
        // Confirming while the window holds an unsaved new row is refused and changes nothing.
        search.confirm();
        QCOMPARE(messages.lastText(), QString("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                              "profissional antes de prosseguir!"));
        QVERIFY(search.isVisible());
        QVERIFY(w.rows().isEditing());
        QCOMPARE(w.rows().value("Nome").toString(), QString("JOAO"));

        // After cancelling, the same confirm loads the found professional, closes the search and
        // shows no message.
        w.cancelRow();
        messages.clear();
        search.confirm();
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!search.isVisible());
        QCOMPARE(w.rows().value("Nome").toString(), QString("MARIA DAS DORES"));
    }

    // Refused while an appointment names him; otherwise he goes with every period.
    void deletion()
    {
        TfrmProfissional w(*db);
        w.show();
        Messages::Recorder messages;
        const QVariant id = savedProfessional(w, "ANA PAULA RIBEIRO");
        QVERIFY(!id.isNull());
        // Links the professional to appointment 1.
        exec("INSERT INTO atendimento_profissional (Id_Atendimento, Id_Profissional) VALUES (1, " + id.toString() + ")");
        messages.clear();
        QVERIFY(!w.deleteRow());
        // The confirmation question comes first and the refusal after it; both periods remain.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().first().text, QString("O registro será excluído definitivamente.\r Deseja continuar?"));
        QCOMPARE(messages.lastText(), QString("O profissional realizou atendimento e não poderá ser excluído!"));
        QCOMPARE(periodsOf(id), 2);

        // The next question is answered no: deleteRow returns false and nothing is deleted,
        // although no link remains.
        messages.answerNext(false);
        exec("DELETE FROM atendimento_profissional");
        QVERIFY(!w.deleteRow());
        QCOMPARE(periodsOf(id), 2);
        messages.clear();
        // With no answer set, the question lets deletion go on. It succeeds with only the question
        // shown and removes both periods too.
        QVERIFY(w.deleteRow());
        QCOMPARE(messages.shown().size(), 1);  // the question, and no success message
        QCOMPARE(scalar("SELECT count(*) FROM profissional").toInt(), 0);
        QCOMPARE(periodsOf(id), 0);
    }

    // The unit of the last period deleted elsewhere makes its insert fail:
    // nothing of the save is written and the window stays in editing.
    void aFailedSaveWritesNothing()
    {
        exec("INSERT INTO unidade_trabalho (Id_Unidade_Trabalho, Nome, Ind_Status) VALUES (90, 'POSTO VOLANTE', 'ATIVO')");
        TfrmProfissional w(*db);
        w.show();
        Messages::Recorder messages;
        w.appendRow();
        QTest::keyClicks(w.field("Nome"), "JOAO");
        addPeriod(w, List::WorkingHours, 2, "01/03/2027-31/03/2027", "08:00-12:00", {2});
        // The extra-hours period uses unit 90, which another connection deletes after the period
        // is listed.
        addPeriod(w, List::ExtraHours, 90, "01/03/2027-31/03/2027", "08:00-12:00");
        auto other = TestDatabase::anotherWorkstation("other");
        Statement(other->orva(), "DELETE FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 90").exec();
        // The save fails with an Error and the window stays inserting with both lists intact;
        // neither profissional nor jornada_trabalho keeps a row.
        QVERIFY(!w.postRow());
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(w.rows().state(), RecordSet::State::Inserting);
        QCOMPARE(w.lists().workingHours.size(), 1);
        QCOMPARE(w.lists().extraHours.size(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM profissional").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM jornada_trabalho").toInt(), 0);
    }

    // Two workstations edit the same professional: the first save wins, the
    // second is refused and writes nothing.
    void theSecondSaveOfOneProfessionalIsRefused()
    {
        TfrmProfissional first(*db);
        first.show();
        Messages::Recorder messages;
        const QVariant id = savedProfessional(first, "MARIA DAS DORES");
        auto otherDb = TestDatabase::anotherWorkstation("other");
        TfrmProfissional second(*otherDb);
        second.show();
        // The second workstation loads the same professional, and both start editing before either
        // saves.
        second.openList("SELECT * FROM profissional WHERE Id_Profissional = :id", {{":id", id}});
        first.editRow();
        second.editRow();
        addPeriod(first, List::Impediments, 1, "01/05/2027-02/05/2027", "08:00-12:00");
        addPeriod(second, List::ExtraHours, 1, "01/06/2027-02/06/2027", "08:00-12:00");
        // The first save adds the impediment, making two, and raises Controle to 2.
        QVERIFY(first.postRow());
        messages.clear();
        // Refused with the concurrent-change message, so the window stays editing and keeps its
        // extra-hours row. No extra-hours row is stored and Controle stays at 2.
        QVERIFY(!second.postRow());
        QCOMPARE(messages.lastText(), ConcurrentChangeError().message());
        QCOMPARE(second.rows().state(), RecordSet::State::Editing);
        QCOMPARE(second.lists().extraHours.size(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM impedimento").toInt(), 2);
        QCOMPARE(scalar("SELECT count(*) FROM jornada_trabalho_execao").toInt(), 0);
        QCOMPARE(scalar("SELECT max(Controle) FROM jornada_trabalho").toInt(), 2);
    }

    // A professional deleted elsewhere refuses the edit's save: no period is
    // left without him.
    void aDeletionElsewhereRefusesTheSave()
    {
        TfrmProfissional editing(*db);
        editing.show();
        Messages::Recorder messages;
        const QVariant id = savedProfessional(editing, "MARIA DAS DORES");
        editing.editRow();
        addPeriod(editing, List::Impediments, 1, "01/05/2027-02/05/2027", "08:00-12:00");
        auto otherDb = TestDatabase::anotherWorkstation("other");
        TfrmProfissional deleting(*otherDb);
        deleting.show();
        // The other workstation deletes the professional while this one is editing him.
        deleting.openList("SELECT * FROM profissional WHERE Id_Profissional = :id", {{":id", id}});
        QVERIFY(deleting.deleteRow());
        messages.clear();
        // Refused with the concurrent-change message; afterwards none of his periods exist,
        // including the one just added.
        QVERIFY(!editing.postRow());
        QCOMPARE(messages.lastText(), ConcurrentChangeError().message());
        QCOMPARE(editing.rows().state(), RecordSet::State::Editing);
        QCOMPARE(periodsOf(id), 0);
        QCOMPARE(scalar("SELECT count(*) FROM profissional").toInt(), 0);
    }

    // A deletion and an appointment that names the professional, at once:
    // one of them is refused, and no link names a missing professional.
    void aDeletionAndAnAppointmentAtOnce()
    {
        TfrmProfissional w(*db);
        w.show();
        Messages::Recorder messages;
        const QVariant id = savedProfessional(w, "MARIA DAS DORES");
        std::atomic<bool> linked = false;
        QString linkFailure;
        // Holds an open transaction with the link for 700 ms, so the deletion runs while the link
        // is not yet committed.
        std::thread appointment([&] {
            try {
                auto desk = TestDatabase::anotherWorkstation("desk");
                Transaction tx(*desk);
                Statement(desk->orva(), "INSERT INTO atendimento_profissional (Id_Atendimento, Id_Profissional) "
                                        "VALUES (1, :id)")
                    .bind(":id", id)
                    .exec();
                linked = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                tx.commit();
            } catch (const DbError &e) {
                // A DbError also sets linked, so the wait loop ends, and its message is kept for
                // the check below.
                linked = true;
                linkFailure = e.message();
            }
        });
        while (!linked)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        messages.clear();
        const bool deleted = w.deleteRow();
        appointment.join();
        // Exactly one side is refused: the deletion succeeds only if the link failed, and the
        // failure text is printed when the check does not hold.
        QVERIFY2(deleted != linkFailure.isEmpty(), qPrintable(linkFailure));
        // No link may name a missing professional.
        QCOMPARE(scalar("SELECT count(*) FROM atendimento_profissional a LEFT JOIN profissional b "
                        "ON b.Id_Profissional = a.Id_Profissional WHERE b.Id_Profissional IS NULL").toInt(), 0);
        // A refused deletion leaves both periods in place.
        if (!deleted)
            QCOMPARE(periodsOf(id), 2);
    }

    // Workstations saving new professionals with periods at the same time take
    // distinct, consecutive keys in all four tables.
    void newProfessionalsAtOnceTakeConsecutiveKeys()
    {
        // Three workstations saving four professionals each, 12 in all.
        constexpr int desks = 3, each = 4;
        std::mutex guard;
        QStringList failures;
        std::vector<std::thread> threads;
        for (int d = 0; d < desks; ++d) {
            // Each thread opens its own connection and keeps one list per kind, with one period
            // each.
            threads.emplace_back([&, d] {
                try {
                    auto desk = TestDatabase::anotherWorkstation(QString("desk%1").arg(d));
                    RecordSet professionals(*desk, "profissional");
                    professionals.openEmpty();
                    PeriodLists lists;
                    lists.workingHours = {period("01/03/2027-31/03/2027", "08:00-12:00")};
                    lists.workingHours[0].weekday = 2;
                    lists.impediments = {period("01/04/2027-02/04/2027", "08:00-12:00")};
                    lists.extraHours = {period("03/04/2027-03/04/2027", "08:00-12:00")};
                    for (int i = 0; i < each; ++i) {
                        professionals.append();
                        professionals.setValue("Nome", QString("PROFISSIONAL %1-%2").arg(d).arg(i));
                        Transaction tx(*desk);
                        // Every period table is locked before the professional is posted, so all
                        // keys of one save are taken while this transaction holds the locks.
                        for (const QString &table : ProfessionalPeriods::tables())
                            tx.lock(table);
                        ProfessionalPeriods::replace(tx, professionals.post(tx), lists);
                        tx.commit();
                    }
                } catch (const DbError &e) {
                    // failures is shared by the threads, so it is written only under the mutex.
                    std::lock_guard lock(guard);
                    failures << e.message();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        const int total = desks * each;
        // Each table must hold 12 rows with 12 distinct keys running from 1 to 12, so the keys are
        // consecutive, with no gap or duplicate.
        for (const auto &[table, key] : {std::pair{"profissional", "Id_Profissional"},
                                         std::pair{"jornada_trabalho", "Id_Jornada_Trabalho"},
                                         std::pair{"impedimento", "Id_Impedimento"},
                                         std::pair{"jornada_trabalho_execao", "Id_Jornada_Trabalho_Execao"}}) {
            Statement q(db->orva(), QString("SELECT count(*), count(DISTINCT %1), min(%1), max(%1) FROM %2").arg(key, table));
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), total);
            QCOMPARE(q.value(1).toInt(), total);
            QCOMPARE(q.value(2).toInt(), 1);
            QCOMPARE(q.value(3).toInt(), total);
        }
        // Each professional has one working-hours row and one impediment, so the join gives 12
        // only if no professional has more.
        QCOMPARE(scalar("SELECT count(*) FROM jornada_trabalho a JOIN impedimento b "
                        "ON b.Id_Profissional = a.Id_Profissional").toInt(), total);
    }
};

QTEST_MAIN(TestProfessionals)
#include "tst_professionals.moc"
