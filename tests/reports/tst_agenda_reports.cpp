/*
 * Tests of the agenda reports fill a fresh database with owners, animals, appointments,
 * professionals and procedures. They run the reports through ReportRunner with
 * ReportCatalogue::build and compare code, orientation, page count and the printed lines. Helpers
 * strip page headings from a PageModel, click buttons by caption, and catch a modal ReportPreview
 * with a polling timer. The later tests open the reports through the selection dialogs,
 * FunctionLauncher and AgendaReports::open, checking which window each path shows and whether the
 * preview is modal.
 */
#include "PrintedTexts.h"
#include "TestDatabase.h"

#include "app/FunctionWindows.h"
#include "data/Dialect.h"
#include "data/Statement.h"
#include "reports/AgendaReports.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"
#include "reports/TfrmSelAgendaProfissional.h"
#include "reports/TfrmSelRelAgendaMensal.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "shell/FunctionLauncher.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

using Lines = QList<QStringList>;

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // Times go through Dialect::wallClock, as the application's stored times do. Omitted fields
    // are zero, so at(2024, 3, 4) is midnight at the start of that day.
    return Dialect::wallClock(QDate(year, month, day), QTime(hour, minute, second));
}

// The printed lines without the page headings and footers.
Lines body(const PageModel &model)
{
    Lines out;
    for (const QStringList &line : model.lines) {
        // Headings and page footers repeat on every page. Dropping them leaves the body lines of
        // all pages as one list, so it can be compared across page breaks.
        if (!line.contains("Orvalume - ORVA") && !line.value(0).startsWith("Pag.:"))
            out << line;
    }
    return out;
}

void click(QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        // Every button with the caption is clicked, not only the first; if none matches, nothing
        // happens.
        if (button->text() == text)
            button->click();
    }
}

// Runs the action and gives the report of the modal preview it showed, closing it.
PageModel shownModally(const std::function<void()> &action)
{
    PageModel shown;
    // A modal preview blocks inside action(), so only a timer firing within its event loop can
    // reach it.
    QTimer close;  // until the preview shows
    // Every 20 ms the timer checks the active modal widget. On the first ReportPreview it copies
    // the model, stops polling and rejects the dialog, which lets action() return. If no preview
    // ever appears, an empty PageModel is returned.
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
            shown = preview->model();
            close.stop();
            preview->reject();
        }
    });
    close.start(20);
    action();
    return shown;
}

ReportParameters period(const QDate &from, const QDate &to, int unit = 0, int professional = 0)
{
    // Fields not set keep their defaults. A unit of 0 takes every unit, as the daily and monthly
    // tests show.
    ReportParameters p;
    p.unit = unit;
    p.from = from;
    p.to = to;
    p.professional = professional;
    return p;
}

ReportParameters month(int year, int month, int unit = 0)
{
    ReportParameters p;
    p.unit = unit;
    p.year = year;
    p.month = month;
    return p;
}

// As printed: the tests show unit 2 as north, unit 4 as the mobile unit and unit 15 as central.
const QString north = QStringLiteral("CLÍNICA VETERINÁRIA MUNICIPAL NORTE");
const QString mobileUnit = QStringLiteral("UNIDADE MÓVEL DE CASTRAÇÃO");
const QString central = QStringLiteral("NÍVEL CENTRAL");

} // namespace

class TestAgendaReports : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    void addOwner(int id, const QVariant &home, const QVariant &mobile, const QVariant &message,
                  const QString &status = "ATIVO")
    {
        Statement(db->orva(), "INSERT INTO proprietario (Id_Proprietario, Nome, Telefone_Residencial, "
                              "Telefone_Celular, Telefone_Recado, Status_Registro) "
                              "VALUES (:id, :nome, :home, :mobile, :message, :status)")
            .bind(":id", id).bind(":nome", QString("DONO %1").arg(id)).bind(":home", home)
            .bind(":mobile", mobile).bind(":message", message).bind(":status", status).exec();
    }

    void addAnimal(int id, int owner, int species, int size, const QString &sex)
    {
        Statement(db->orva(), "INSERT INTO animal (Id_Animal, Id_Proprietario, Id_Especie, Id_Porte, Nome, Sexo) "
                              "VALUES (:id, :owner, :species, :size, :nome, :sex)")
            .bind(":id", id).bind(":owner", owner).bind(":species", species).bind(":size", size)
            .bind(":nome", QString("BICHO %1").arg(id)).bind(":sex", sex).exec();
    }

    // The appointment's animal is the one with its owner's number.
    void addAppointment(int id, int owner, int unit, const QDateTime &when, int status = 1, int insertedBy = 1,
                        const QString &surgery = "SIM")
    {
        // The owner id is bound to both owner and animal, and the work unit is always 1. The
        // reports show status 1 as AGENDADO and 3 as REALIZADO, and insertedBy 1 as ADMIN.
        Statement(db->orva(), "INSERT INTO atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, "
                              "Id_Unidade_Trabalho, Id_Unidade_Agendada, Data_Hora_Atendimento, "
                              "Id_Atendimento_Status, Inserido_Por, Ind_Autoriza_Cirurgia) "
                              "VALUES (:id, :owner, :owner, 1, :unit, :at, :status, :by, :surgery)")
            .bind(":id", id).bind(":owner", owner).bind(":unit", unit).bind(":at", when).bind(":status", status)
            .bind(":by", insertedBy).bind(":surgery", surgery).exec();
    }

    void addProfessional(int id, const QString &name)
    {
        // Every professional is given work unit 2.
        Statement(db->orva(), "INSERT INTO profissional (Id_Profissional, Id_Unidade_Trabalho, Nome) "
                              "VALUES (:id, 2, :nome)")
            .bind(":id", id).bind(":nome", name).exec();
    }

    void attend(int appointment, int professional)
    {
        Statement(db->orva(), "INSERT INTO atendimento_profissional (Id_Atendimento, Id_Profissional) "
                              "VALUES (:a, :p)")
            .bind(":a", appointment).bind(":p", professional).exec();
    }

    void perform(int appointment, int procedureType)
    {
        // The procedure id is appointment * 100 + type; for example appointment 2 with type 12
        // gets 212. Ids stay unique while types stay under 100.
        Statement(db->orva(), "INSERT INTO procedimento (Id_Procedimento, Id_Tipo_Procedimento, Id_Atendimento) "
                              "VALUES (:id, :type, :a)")
            .bind(":id", appointment * 100 + procedureType).bind(":type", procedureType).bind(":a", appointment)
            .exec();
    }

    template <typename Window>
    Window *shownWindow()
    {
        // Returns the first visible top-level window of that class, or null. A hidden one is
        // skipped.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<Window *>(window); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    PageModel run(const QString &report, const ReportParameters &parameters = {})
    {
        // Report 052 is run with default-constructed parameters.
        return ReportRunner::run(*db, ReportCatalogue::build(report, parameters));
    }

    // Owners 1 to 3 with their animals: a canine, a feline and another canine.
    void addThreeOwners()
    {
        // Owner 1 has both numbers, owner 2 is inactive with only a message number, and owner 3
        // has only empty masks.
        addOwner(1, "(37)3234-5678", "(37)99123-4567", QVariant());
        addOwner(2, "(  )     -", QVariant(), "(37)98765-4321", "INATIVO");
        addOwner(3, "(  )     -", "(  )     -", "(  )     -");
        addAnimal(1, 1, 1, 3, "M");
        addAnimal(2, 2, 2, 1, "F");
        addAnimal(3, 3, 1, 2, "M");
    }

    // Professionals 12 (ANA) and 3 (BRUNO).
    void addTwoProfessionals()
    {
        addProfessional(12, "ANA");
        addProfessional(3, "BRUNO");
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void theContactTelephoneIsTheFirstNumberPresentWithoutItsAreaCode_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("contact");
        // The first number present among home, mobile and message wins, without its area code and
        // followed by "...". Without a home number a leading ";" appears. A blank mask, even with
        // outer spaces, counts as absent.
        QTest::newRow("residential and mobile") << "(37)3234-5678" << "(37)99123-4567" << "" << "3234-5678...";
        QTest::newRow("only mobile") << "" << "(37)99123-4567" << "(37)98765-4321" << ";99123-4567...";
        QTest::newRow("only message") << "(  )     -" << "(  )     -" << "(37)98765-4321" << ";98765-4321...";
        QTest::newRow("empty masks") << "(  )     -" << " (  )     - " << "(  )     -" << "";
        QTest::newRow("none") << "" << "" << "" << "";
    }

    void theContactTelephoneIsTheFirstNumberPresentWithoutItsAreaCode()
    {
        QFETCH(QString, home);
        QFETCH(QString, mobile);
        QFETCH(QString, message);
        QFETCH(QString, contact);
        QCOMPARE(AgendaReports::contactTelephone(home, mobile, message), contact);
    }

    // Each unit on its own page; the day's total does not reset the unit's;
    // the period holds its whole last day and nothing of the day after.
    void theDailyAgendaGroupsByUnitAndDay()
    {
        addThreeOwners();
        // Appointments 1 to 3 are in unit 2 within the period, and appointment 4 is in unit 15.
        // Appointment 5 falls the day after the period and appointment 6 one second before it;
        // appointment 3 at 23:59:30 on the last day is kept.
        addAppointment(1, 1, 2, at(2024, 3, 4));
        addAppointment(2, 2, 2, at(2024, 3, 4, 15), 3, 99, "NAO");
        addAppointment(3, 3, 2, at(2024, 3, 5, 23, 59, 30));
        addAppointment(4, 1, 15, at(2024, 3, 5, 10));
        addAppointment(5, 1, 2, at(2024, 3, 6));
        addAppointment(6, 1, 2, at(2024, 3, 3, 23, 59, 59));

        const PageModel all = run("050", period(QDate(2024, 3, 4), QDate(2024, 3, 5)));
        QCOMPARE(all.code, QString("REL050"));
        QCOMPARE(all.orientation, QPageLayout::Landscape);
        QCOMPARE(all.pageCount(), 2);
        QVERIFY(printedTexts(all.pages[0]).contains("04/03/2024 a 05/03/2024"));
        QVERIFY(printedTexts(all.pages[1]).contains("Tel. Contato:"));
        const QStringList owner1 = {"1 - DONO 1", "1 - BICHO 1", "SIM", "AGENDADO", "CANINA", "GRANDE", "M", "ADMIN",
                                    "3234-5678...", "ATIVO"};
        // Owner 3's line has no contact field, since all its numbers are blank masks. Appointment
        // 2, inserted by 99, prints "----".
        const Lines expected = {
            {north},
            QStringList{"04/03/2024 00:00"} + owner1,
            {"04/03/2024 15:00", "2 - DONO 2", "2 - BICHO 2", "NAO", "REALIZADO", "FELINA", "PEQUENO", "F", "----",
             ";98765-4321...", "INATIVO"},
            {"Total dia:", "2"},
            {"05/03/2024 23:59", "3 - DONO 3", "3 - BICHO 3", "SIM", "AGENDADO", "CANINA", "MÉDIO", "M", "ADMIN",
             "ATIVO"},
            {"Total dia:", "1"},
            {"Total unidade:", "3"},
            {central},
            QStringList{"05/03/2024 10:00"} + owner1,
            {"Total dia:", "1"},
            {"Total unidade:", "1"},
        };
        QCOMPARE(body(all), expected);

        const PageModel oneUnit = run("050", period(QDate(2024, 3, 4), QDate(2024, 3, 5), 15));
        // Unit 15 alone leaves only the central block, the last four lines.
        QCOMPARE(body(oneUnit), expected.mid(7));
    }

    // Appointments without a professional or without a procedure count for
    // nothing; the month runs from its first to its last second.
    void theMonthlyReportSumsEachProfessionalsProcedures()
    {
        addThreeOwners();
        addTwoProfessionals();
        // Each entry holds id, unit, time, attending professionals and procedure types.
        // Appointments 3 and 4 lack a professional or a procedure, and 5 and 6 fall just outside
        // March, so none of them counts. ANA totals 1 + 2 = 3: types 1 and 12 from appointment 1
        // and type 12 from appointment 2. BRUNO also gets appointment 2's type 12, because each
        // attending professional counts its procedures.
        const QList<std::tuple<int, int, QDateTime, QList<int>, QList<int>>> appointments = {
            {1, 2, at(2024, 3, 1), {12}, {1, 12}},
            {2, 2, at(2024, 3, 31, 23, 59, 59), {12, 3}, {12}},
            {3, 2, at(2024, 3, 10), {}, {12}},
            {4, 2, at(2024, 3, 11), {12}, {}},
            {5, 2, at(2024, 4, 1), {12}, {12}},
            {6, 2, at(2024, 2, 29, 23, 59, 59), {12}, {12}},
            {7, 4, at(2024, 3, 15), {3}, {1}},
        };
        for (const auto &[id, unit, when, professionals, procedures] : appointments) {
            addAppointment(id, 1, unit, when);
            for (int professional : professionals)
                attend(id, professional);
            for (int type : procedures)
                perform(id, type);
        }

        const PageModel all = run("051", month(2024, 3));
        QCOMPARE(all.code, QString("REL051"));
        QCOMPARE(all.orientation, QPageLayout::Portrait);
        QCOMPARE(all.pageCount(), 2);
        QVERIFY(printedTexts(all.pages[0]).contains("Mês/Ano agenda : 03/2024"));
        QVERIFY(printedTexts(all.pages[0]).contains(north));
        QVERIFY(printedTexts(all.pages[1]).contains(mobileUnit));
        const Lines mobileUnitLines = {{"BRUNO"}, {"1 - CONSULTA", "1"}, {"Total o profissional:", "1"}};
        QCOMPARE(body(all), Lines({{"ANA"}, {"1 - CONSULTA", "1"}, {"12 - CASTRAÇÃO", "2"},
                                   {"Total o profissional:", "3"}, {"BRUNO"}, {"12 - CASTRAÇÃO", "1"},
                                   {"Total o profissional:", "1"}}) + mobileUnitLines);
        QCOMPARE(body(run("051", month(2024, 3, 4))), mobileUnitLines);
        // A month with no appointments prints nothing.
        QVERIFY(body(run("051", month(2024, 5))).isEmpty());
    }

    void theMonthlySelectionTakesWholeNumbersOnly_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("unitId");
        // The year is trimmed and must be a whole number, so "20l0" and "2010.5" fail. The month
        // comes from its first two characters and the unit from its leading number.
        QTest::newRow("one unit") << " 2010 " << "03 - Março" << "15 - NÍVEL CENTRAL" << true << 15;
        QTest::newRow("every unit") << "2014" << "12 - Dezembro" << "0 - Todos" << true << 0;
        QTest::newRow("no year") << "" << "03 - Março" << "0 - Todos" << false << 0;
        QTest::newRow("year with letters") << "20l0" << "03 - Março" << "0 - Todos" << false << 0;
        QTest::newRow("fractional year") << "2010.5" << "03 - Março" << "0 - Todos" << false << 0;
        QTest::newRow("no month") << "2010" << "" << "0 - Todos" << false << 0;
        QTest::newRow("no unit") << "2010" << "03 - Março" << "" << false << 0;
    }

    void theMonthlySelectionTakesWholeNumbersOnly()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, unit);
        QFETCH(bool, valid);
        QFETCH(int, unitId);
        const std::optional<ReportParameters> p = AgendaReports::monthlySelection(year, month, unit);
        QCOMPARE(p.has_value(), valid);
        if (valid) {
            QCOMPARE(p->unit, unitId);
            QCOMPARE(p->year, year.trimmed().toInt());
            QCOMPARE(p->month, month.left(2).toInt());
        }
    }

    // With the appointments out of reach, any statement would fail aloud.
    void theMonthlyDialogRefusesAMissingChoiceWithoutRunningAnything()
    {
        // The table is renamed, so any query on atendimento fails. The dialog must refuse before
        // running a statement.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE atendimento RENAME TO atendimento_guardado"));
        TfrmSelRelAgendaMensal dialog(*db, "051");
        auto lists = dialog.findChildren<QComboBox *>();
        QCOMPARE(lists.size(), 3);
        QCOMPARE(lists[0]->count(), 10);
        QVERIFY(lists[0]->isEditable());
        QCOMPARE(lists[1]->itemText(2), QString("03 - Março"));
        QCOMPARE(lists[2]->itemText(0), QString("0 - Todos"));
        // Each choice leaves one of the three lists unselected with index -1.
        const QList<std::array<int, 3>> choices = {{-1, 2, 0}, {0, -1, 0}, {0, 2, -1}};
        for (const auto &[year, month, unit] : choices) {
            lists[0]->setCurrentIndex(year);
            lists[1]->setCurrentIndex(month);
            lists[2]->setCurrentIndex(unit);
            Messages::Recorder messages;
            click(dialog, "&Gerar relatório...");
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
            QCOMPARE(messages.lastText(), AgendaReports::monthlyRefusal());
        }
        // A letter O typed inside the year is refused the same way.
        lists[0]->setEditText("2O10");
        Messages::Recorder messages;
        click(dialog, "&Gerar relatório...");
        QCOMPARE(messages.lastText(), AgendaReports::monthlyRefusal());
    }

    void theMonthlyDialogShowsTheReportOfATypedYear()
    {
        addThreeOwners();
        addTwoProfessionals();
        addAppointment(1, 1, 2, at(2024, 3, 1, 9));
        attend(1, 12);
        perform(1, 12);
        TfrmSelRelAgendaMensal dialog(*db, "051");
        auto lists = dialog.findChildren<QComboBox *>();
        lists[0]->setEditText("2024");
        lists[1]->setCurrentIndex(2);
        // Unit 2 is chosen by its text. The preview opens modally, so shownModally catches it.
        lists[2]->setCurrentIndex(lists[2]->findText("2 - " + north));
        const PageModel shown = shownModally([&] { click(dialog, "&Gerar relatório..."); });
        QCOMPARE(body(shown), Lines({{"ANA"}, {"12 - CASTRAÇÃO", "1"}, {"Total o profissional:", "1"}}));
    }

    void theAnnualAgendaGroupsByUnitAndStatus()
    {
        addThreeOwners();
        // Unit 4 is printed after unit 2. Within a status, lines go by time, not by insertion, and
        // the last column shows the appointment id.
        addAppointment(1, 1, 4, at(2023, 5, 2, 8, 30), 3, 1, "NAO");
        addAppointment(2, 2, 2, at(2024, 1, 9, 10), 1);
        addAppointment(3, 3, 2, at(2024, 1, 8, 14), 1);
        addAppointment(4, 1, 2, at(2022, 7, 1, 7), 3);

        const PageModel model = run("052");
        QCOMPARE(model.code, QString("REL052"));
        QCOMPARE(model.orientation, QPageLayout::Landscape);
        QCOMPARE(model.pageCount(), 2);
        QVERIFY(printedTexts(model.pages[0]).contains(north));
        QVERIFY(printedTexts(model.pages[1]).contains(mobileUnit));
        QCOMPARE(body(model), Lines({
            {"AGENDADO"},
            {"08/01/2024 14:00:00", "3 - BICHO 3", "3 - DONO 3", "SIM", "3"},
            {"09/01/2024 10:00:00", "2 - BICHO 2", "2 - DONO 2", "SIM", "2"},
            {"Total do status", "2"},
            {"REALIZADO"},
            {"01/07/2022 07:00:00", "1 - BICHO 1", "1 - DONO 1", "SIM", "4"},
            {"Total do status", "1"},
            {"Total Unidade:", "3"},
            {"REALIZADO"},
            {"02/05/2023 08:30:00", "1 - BICHO 1", "1 - DONO 1", "NAO", "1"},
            {"Total do status", "1"},
            {"Total Unidade:", "1"},
        }));
    }

    // Whole days, both inclusive; each professional's appointments by time.
    void theProfessionalAgendaGoesByProfessional()
    {
        addThreeOwners();
        addTwoProfessionals();
        // Appointments 4 and 5 fall one second outside the period and are left out. A midnight
        // time prints as the date alone.
        const QList<std::tuple<int, int, QDateTime, int>> appointments = {
            {1, 1, at(2010, 12, 31, 23, 59, 59), 12},
            {2, 2, at(2010, 1, 1), 12},
            {3, 3, at(2010, 6, 1, 9), 3},
            {4, 1, at(2011, 1, 1), 12},
            {5, 1, at(2009, 12, 31, 23, 59, 59), 3},
        };
        for (const auto &[id, owner, when, professional] : appointments) {
            addAppointment(id, owner, 2, when);
            attend(id, professional);
        }
        const QStringList captions = {"Data/Hora:", "Proprietário / Animal:", "Unidade agendada:",
                                      "Status do atend.:"};
        const Lines ana = {QStringList{"ANA"} + captions, {"01/01/2010", "2", north, "AGENDADO"},
                           {"31/12/2010 23:59:59", "1", north, "AGENDADO"}, {"Total:", "2"}};
        const Lines bruno = {QStringList{"BRUNO"} + captions, {"01/06/2010 09:00:00", "3", north, "AGENDADO"},
                             {"Total:", "1"}};

        const PageModel one = run("040", period(QDate(2010, 1, 1), QDate(2010, 12, 31), 0, 12));
        QCOMPARE(one.code, QString("Rel.:042"));
        QCOMPARE(one.orientation, QPageLayout::Landscape);
        const QStringList heading = printedTexts(one.pages[0]);
        QVERIFY(heading.contains("De01/01/2010 à 31/12/2010"));
        QVERIFY(heading.contains("Agenda do Profissionai"));
        QCOMPARE(body(one), ana);
        // Without a professional both are printed, ANA first.
        QCOMPARE(body(run("040", period(QDate(2010, 1, 1), QDate(2010, 12, 31)))), ana + bruno);
    }

    void theProfessionalDialogShowsTheChosenProfessionalsAgendaAndCloses()
    {
        addThreeOwners();
        addTwoProfessionals();
        addAppointment(1, 1, 2, at(2010, 3, 1, 9));
        attend(1, 12);
        addAppointment(2, 2, 2, at(2010, 3, 2, 9));
        attend(2, 3);

        auto *dialog = new TfrmSelAgendaProfissional(*db);
        // Closing deletes the dialog, so the QPointer turns null; QTRY_VERIFY waits for the dialog
        // to close itself after the click.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QPointer<QWidget> alive(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Agenda profissional."));
        auto *professional = dialog->findChild<QComboBox *>();
        QCOMPARE(professional->currentText(), QString("0 - Todos"));
        const QList<QDateEdit *> dates = dialog->findChildren<QDateEdit *>();
        QCOMPARE(dates[0]->date(), QDate(2010, 1, 1));
        QCOMPARE(dates[1]->date(), QDate(2010, 12, 31));
        professional->setCurrentIndex(professional->findText("12 - ANA"));
        click(*dialog, "&Visualizar...");
        QTRY_VERIFY(alive.isNull());

        ReportPreview *preview = shownWindow<ReportPreview>();
        QVERIFY(preview);
        // This dialog's preview is modeless and stays among the top-level windows, unlike the
        // daily one.
        QVERIFY(!preview->isModal());
        QCOMPARE(body(preview->model()).value(1), QStringList({"01/03/2010 09:00:00", "1", north, "AGENDADO"}));
        // A heading line, one appointment and the total.
        QCOMPARE(body(preview->model()).size(), 3);
        preview->close();
    }

    // The menu's 050, 051 and 040 ask first; its 052 shows at once, modeless.
    void theMenuOpensTheDialogsAndTheAnnualAgenda()
    {
        // The functions are registered before the launcher opens them by code.
        FunctionWindows::registerAll(*db);
        QMdiArea workspace;
        FunctionLauncher launcher(&workspace, *db);
        auto *daily = qobject_cast<TfrmSelRelDataUnidade *>(launcher.open("050-rel"));
        QVERIFY(daily);
        QVERIFY(qobject_cast<TfrmSelRelAgendaMensal *>(launcher.open("051")));
        QVERIFY(qobject_cast<TfrmSelAgendaProfissional *>(launcher.open("040")));
        auto *annual = qobject_cast<ReportPreview *>(launcher.open("052"));
        QVERIFY(annual && annual->isVisible() && !annual->isModal());
        QCOMPARE(annual->model().code, QString("REL052"));
        annual->close();

        // The daily dialog makes the daily agenda.
        auto *units = daily->findChild<QComboBox *>();
        units->setCurrentIndex(0);
        // The daily dialog's preview is modal, so it is caught by polling.
        QCOMPARE(shownModally([&] { click(*daily, "&Visualizar impr."); }).code, QString("REL050"));
    }

    // Beside the agenda the dialogs; the annual agenda in a modal preview.
    void theAgendaOpensEachReportItsWay()
    {
        QWidget agenda;
        using Kind = AgendaReports::Kind;
        AgendaReports::open(Kind::Daily, *db, &agenda);
        QVERIFY(shownWindow<TfrmSelRelDataUnidade>());
        AgendaReports::open(Kind::Monthly, *db, &agenda);
        QVERIFY(shownWindow<TfrmSelRelAgendaMensal>());
        AgendaReports::open(Kind::ByProfessional, *db, &agenda);
        QVERIFY(shownWindow<TfrmSelAgendaProfissional>());
        // Closing every visible window keeps the dialogs opened here out of later lookups.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }

        // Opened from the agenda, the annual report's preview is modal, whereas the menu's 052
        // preview is modeless.
        QCOMPARE(shownModally([&] { AgendaReports::open(Kind::Annual, *db, &agenda); }).code, QString("REL052"));
    }
};

QTEST_MAIN(TestAgendaReports)
#include "tst_agenda_reports.moc"
