/*
 * Tests the appointment search dialog and the booking summary against a fresh test database for
 * each test. init seeds three owners (503 inactive), one animal each, a status with a blank name
 * and four appointments, and cleanup drops the database so every test and data row starts from
 * that seed. search() drives the dialog the way a clerk would: it picks the option by its visible
 * text, clears the field, types into it and then runs the search. listed() reads back the
 * appointment keys in row order. Messages::Recorder collects the messages shown, so each test
 * checks both the rows and what the user was told.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/AgendaSearch.h"
#include "scheduling/BookingSummary.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using Keys = QList<qint64>;
// Registering AgendaFilter and Messages::Kind as metatypes lets them serve as QTest data columns
// and be read back with QFETCH.
Q_DECLARE_METATYPE(AgendaFilter)
Q_DECLARE_METATYPE(Messages::Kind)

namespace {

// Expected error when the typed text cannot be used as a numeric code: a letter, a fraction, or a
// number too large for a 64-bit key.
const QString queryError =
    QStringLiteral("Um erro ocorreu durante a execução da consulta, verifique o texto digitado!");
// Expected information when no search option is selected or the typed text is only blanks.
const QString missingCriterion =
    QStringLiteral("Falta selecionar o campo de pesquisa ou digitar o texto a ser localizado.");

// Keys stored in Id_Unidade_Agendada. The summary rows below show unit 1 under the zoonoses centre
// title and unit 2 under the north clinic title.
const int zoonoses = 1, northClinic = 2;
// Status keys. Key 99 is seeded in init with a single blank as its name, so its summary detail
// line shows a blank where the status would be.
const int booked = 1, done = 3, cancelled = 7, blankStatus = 99;

// Builds a summary filter. A unit or status of 0 puts no limit on that field: the "day" row passes
// 0 for both and gets both units and every status.
AgendaFilter filterOf(AgendaFilter::Period period, const QDate &date, int unit = 0, int status = 0)
{
    AgendaFilter f;
    f.period = period;
    f.date = date;
    f.unit = unit;
    f.status = status;
    return f;
}

} // namespace

class TestAgendaSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Runs a raw SQL statement on the database's orva connection; used for seed rows that need no
    // bound values.
    void exec(const QString &sql)
    {
        Statement(db->orva(), sql).exec();
    }
    // Id_Unidade_Trabalho is always 1, and the unit argument goes to Id_Unidade_Agendada. Since
    // only that column varies, it is what splits the summary into unit sections.
    void appointment(qint64 key, qint64 owner, qint64 animal, int unit, int status, const QDateTime &at)
    {
        Statement(db->orva(), "INSERT INTO atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, "
                              "Id_Unidade_Trabalho, Id_Unidade_Agendada, Data_Hora_Atendimento, "
                              "Id_Atendimento_Status) VALUES (:k, :o, :a, 1, :u, :at, :s)")
            .bind(":k", key).bind(":o", owner).bind(":a", animal).bind(":u", unit).bind(":s", status)
            .bind(":at", at).exec();
    }
    // Gives a 2025 wall-clock time, with arguments in the order day, month, hour, minute. For
    // example, at(10, 2, 9, 30) is 10 February at 09:30.
    static QDateTime at(int day, int month, int hour, int minute, int second = 0)
    {
        return Dialect::wallClock(QDate(2025, month, day), QTime(hour, minute, second));
    }

    // Searches as the clerk does: the option chosen, the text typed.
    void search(AgendaSearch::Dialog &d, const QString &option, const QString &typed)
    {
        // For a text that is not in the list, findText gives -1, and setCurrentIndex(-1) leaves no
        // option selected.
        d.optionList()->setCurrentIndex(d.optionList()->findText(option));
        // Clearing first keeps the text from an earlier search in the same dialog out of the new
        // one; aWrongCodeEmptiesAnEarlierResult reuses a dialog.
        d.textField()->clear();
        typeText(d.textField(), typed);
        // Calls the search directly. Triggering it with Enter in the text field is covered by
        // pickReturnsTheAppointmentChosenWithOk.
        d.search();
    }
    // Reads Id_Atendimento from each row, top to bottom, so comparisons check the order as well as
    // the set.
    static Keys listed(const AgendaSearch::Dialog &d)
    {
        Keys keys;
        for (int row = 0; row < d.rows().rowCount(); ++row)
            keys << d.rows().value(row, "Id_Atendimento").toLongLong();
        return keys;
    }

private slots:
    // QTest runs this before every test function and before every data row, so each case sees
    // exactly the seed below.
    void init()
    {
        db = TestDatabase::fresh();
        // ANA D'ÁVILA has REX twice, AMANDA her REXONA with an alphanumeric
        // CNPJ; ANA ALVES is no longer active.
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Num_CPF_CNPJ, Num_CI, Status_Registro) VALUES "
             "(501, 'ANA D''ÁVILA', '12345678909', '1234567', 'ATIVO'), "
             "(502, 'AMANDA', '12ABC34501DE35', 'MG-7.654.321', 'ATIVO'), "
             "(503, 'ANA ALVES', '98765432100', '1111111', 'INATIVO')");
        // Animal 601's microchip is stored with blanks and the others without. The microchip rows
        // show that the search ignores blanks and matches inside the number: "0001 11" finds 985
        // 112 000 111.
        exec("INSERT INTO animal (Id_Animal, Id_Proprietario, Nome, Id_Especie, Sexo, Id_Porte, Num_Microchip) VALUES "
             "(601, 501, 'REX', 1, 'M', 3, '985 112 000 111'), "
             "(602, 502, 'REXONA', 2, 'F', 1, '985112000222'), "
             "(603, 503, 'REX ALVES', 1, 'M', 3, '985112000333')");
        // A status whose name is a single blank. The summary shows it as "  ," in detail lines and
        // leaves it out of the per-status totals.
        exec("INSERT INTO Atendimento_status (Id_Atendimento_Status, Nome) VALUES (99, ' ')");
        // Appointments 701–703 share unit, status and day, one per owner. 703 belongs to the
        // inactive owner and never appears in a search result.
        appointment(701, 501, 601, zoonoses, booked, at(10, 2, 9, 0));
        appointment(702, 502, 602, zoonoses, booked, at(10, 2, 9, 30));
        appointment(703, 503, 603, zoonoses, booked, at(10, 2, 10, 0));
        appointment(704, 501, 601, northClinic, done, at(11, 2, 8, 0));
    }
    void cleanup()
    {
        db.reset();
    }

    // Worked case: the prefix "A" matches owners 501 and 502, but not 503, which is inactive,
    // giving 701, 702 and 704. The rows also show that matching is case-insensitive, that an
    // apostrophe in the text is taken literally, that blanks around a code are trimmed, and that
    // CPF/CNPJ punctuation is stripped ("123.456.789-09" finds 12345678909). An identity matches
    // either by its digits alone or as stored.
    void eachOptionFindsTheActiveOwnersAppointments_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Keys>("found");
        QTest::newRow("owner name with apostrophe") << "Nome Propriet." << "ana d'ávila" << Keys{701, 704};
        QTest::newRow("owner name prefix") << "Nome Propriet." << "A" << Keys{701, 702, 704};
        QTest::newRow("animal name prefix") << "Nome animal" << "REX" << Keys{701, 702, 704};
        QTest::newRow("appointment code") << "Código atendimento" << " 702 " << Keys{702};
        QTest::newRow("punctuated CPF") << "CPF/CNPJ" << "123.456.789-09" << Keys{701, 704};
        QTest::newRow("alphanumeric CNPJ") << "CPF/CNPJ" << "12.abc.345/01de-35" << Keys{702};
        QTest::newRow("identity by its digits") << "Identidade" << "1.234.567" << Keys{701, 704};
        QTest::newRow("identity as stored") << "Identidade" << "mg-7.654.321" << Keys{702};
        QTest::newRow("microchip with blanks") << "Microchip" << "985 112" << Keys{701, 702, 704};
        QTest::newRow("microchip inside") << "Microchip" << "0001 11" << Keys{701, 704};
        QTest::newRow("owner code") << "Cód. Proprietário" << "502" << Keys{702};
        QTest::newRow("animal code") << "Cód. Animal" << "601" << Keys{701, 704};
    }
    // A successful search must show no message at all, not even an information message.
    void eachOptionFindsTheActiveOwnersAppointments()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(Keys, found);
        AgendaSearch::Dialog d(*db);
        Messages::Recorder messages;
        search(d, option, typed);
        QCOMPARE(listed(d), found);
        QVERIFY(messages.shown().isEmpty());
    }

    // "VILA" lies inside an owner's name but does not start it, so the name search is prefix-only.
    // The other two rows reach owner 503, who is inactive, by code and by CPF.
    void aSearchThatFindsNothingSaysWhatWasSought_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::newRow("not a prefix") << "Nome Propriet." << "VILA";
        QTest::newRow("inactive owner") << "Cód. Proprietário" << "503";
        QTest::newRow("CPF of inactive owner") << "CPF/CNPJ" << "987.654.321-00";
    }
    void aSearchThatFindsNothingSaysWhatWasSought()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        AgendaSearch::Dialog d(*db);
        Messages::Recorder messages;
        search(d, option, typed);
        QCOMPARE(d.rows().rowCount(), 0);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        // The message repeats the option and the text exactly as typed, for example "CPF/CNPJ =
        // 987.654.321-00", with no punctuation stripped.
        QCOMPARE(messages.lastText(), "Nenhum atendimento encontrado na pesquisa: " + option + " = " + typed);
    }

    // Bad input gets its message and no statement: the list stays closed.
    void badInputRunsNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Messages::Kind>("kind");
        // "7O2" holds the letter O. "601.5" is a fraction. The 20-digit code exceeds the largest
        // qint64, about 9.22e18.
        QTest::newRow("letter in appointment code") << "Código atendimento" << "7O2" << queryError << Messages::Kind::Error;
        QTest::newRow("fraction as animal code") << "Cód. Animal" << "601.5" << queryError << Messages::Kind::Error;
        QTest::newRow("code too large") << "Cód. Proprietário" << "99999999999999999999" << queryError
                                        << Messages::Kind::Error;
        QTest::newRow("empty option") << "" << "ANA" << missingCriterion << Messages::Kind::Information;
        QTest::newRow("blank text") << "Nome Propriet." << "   " << missingCriterion << Messages::Kind::Information;
    }
    void badInputRunsNothing()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(Messages::Kind, kind);
        AgendaSearch::Dialog d(*db);
        Messages::Recorder messages;
        search(d, option, typed);
        // A model that is not open means no statement was run at all, not that a query returned
        // zero rows.
        QVERIFY(!d.rows().isOpen());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, kind);
        QCOMPARE(messages.lastText(), message);
    }

    // A failed second search must not leave the first search's three rows behind. With no rows,
    // confirm() leaves chosen() at 0.
    void aWrongCodeEmptiesAnEarlierResult()
    {
        AgendaSearch::Dialog d(*db);
        search(d, "Nome Propriet.", "A");
        QCOMPARE(d.rows().rowCount(), 3);
        Messages::Recorder messages;
        search(d, "Código atendimento", "X");
        QCOMPARE(d.rows().rowCount(), 0);
        d.confirm();
        QCOMPARE(d.chosen(), 0);
    }

    // Column 1 holds the owner name, so sorting puts 702 (owner 502) ahead of 701 and 704 (owner
    // 501). The first row's cells also give the column order: key, owner name, owner code, animal
    // name, animal code, CPF/CNPJ, identity, microchip.
    void aClickedTitleSortsByItsColumnAndIsHighlighted()
    {
        AgendaSearch::Dialog d(*db);
        search(d, "Nome Propriet.", "A");
        QCOMPARE(listed(d), (Keys{701, 702, 704}));
        // Emitting the header's signal sorts without the dialog being shown or clicked with the
        // mouse.
        emit d.grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(listed(d), (Keys{702, 701, 704}));
        QStringList shown;
        for (int column = 0; column < d.rows().columnCount(); ++column)
            shown << d.rows().index(0, column).data().toString();
        QCOMPARE(shown, (QStringList{"702", "AMANDA", "502", "REXONA", "602", "12ABC34501DE35", "MG-7.654.321",
                                     "985112000222"}));
        // The sorted column's header takes the ToolTipBase brush of the default palette; the other
        // headers must not have it.
        const QBrush highlighted = QPalette().brush(QPalette::ToolTipBase);
        QCOMPARE(d.rows().headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>(), highlighted);
        QVERIFY(d.rows().headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>() != highlighted);
    }

    // With the default order 701, 702, 704, row 1 is 702. Return on that row both chooses it and
    // accepts the dialog.
    void enterAndDoubleClickChooseTheRow()
    {
        AgendaSearch::Dialog enter(*db);
        search(enter, "Nome Propriet.", "A");
        enter.grid()->setCurrentIndex(enter.rows().index(1, 0));
        QTest::keyClick(enter.grid(), Qt::Key_Return);
        QCOMPARE(enter.chosen(), 702);
        QCOMPARE(enter.result(), int(QDialog::Accepted));

        AgendaSearch::Dialog doubleClick(*db);
        // The dialog is shown so that visualRect gives real geometry for the cell and the viewport
        // receives the mouse events.
        doubleClick.show();
        search(doubleClick, "Nome Propriet.", "A");
        QTableView *grid = doubleClick.grid();
        const QPoint third = grid->visualRect(doubleClick.rows().index(2, 1)).center();
        // The single click makes row 2 (704) current, and the double click then chooses it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(doubleClick.chosen(), 704);
    }

    void pickReturnsTheAppointmentChosenWithOk()
    {
        qint64 picked = -1;
        // pick() runs the dialog modally. A zero-delay timer queues this lambda so it runs inside
        // that modal loop, once the dialog is the active modal widget.
        QTimer::singleShot(0, this, [this] {
            auto *d = qobject_cast<AgendaSearch::Dialog *>(QApplication::activeModalWidget());
            // QVERIFY and QCOMPARE inside the lambda record a failure and return from the lambda
            // only, not from the test function.
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Localizar"));
            QCOMPARE(d->optionList()->currentText(), QString("Nome Propriet."));
            typeText(d->textField(), "AMANDA");
            QTest::keyClick(d->textField(), Qt::Key_Return);  // Enter in the text searches
            QCOMPARE(d->rows().rowCount(), 1);
            // In the results grid, Key_Enter chooses the row just as Return does in
            // enterAndDoubleClickChooseTheRow.
            QTest::keyClick(d->grid(), Qt::Key_Enter);
        });
        picked = AgendaSearch::pick(*db, nullptr);
        QCOMPARE(picked, 702);

        // Closing the dialog without choosing a row makes pick() return 0.
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(AgendaSearch::pick(*db, nullptr), 0);
    }

    // Each summary opens with a period heading. Each unit section then has two " " lines, its
    // title, a "STATUS : count" total for each named status, "Detalhes:" and one line per time,
    // status, species, sex and size, with its count. In the day row, 801 and 802 are alike at
    // 08:20 and merge into one detail line counted 2.
    void theSummaryGroupsEachUnitsAppointments_data()
    {
        QTest::addColumn<AgendaFilter>("filter");
        QTest::addColumn<QStringList>("lines");
        const QString zoonosesTitle = "___________________  CENTRO DE CONTROLE DE ZOONOSES  ___________________";
        const QString northTitle = "___________________  CLÍNICA VETERINÁRIA MUNICIPAL NORTE  ___________________";
        QTest::newRow("day") << filterOf(AgendaFilter::Period::Day, QDate(2025, 3, 5))
                             << QStringList{"Dados dos dia 05/03/2025",
                                            " ", " ", zoonosesTitle,
                                            "AGENDADO : 2", "CANCELADO : 1", "Detalhes:",
                                            "05/03/2025 08:20:00 AGENDADO, CANINA, M, GRANDE : 2",
                                            "05/03/2025 09:00:00 CANCELADO, FELINA, F, PEQUENO : 1",
                                            " ", " ", northTitle,
                                            "REALIZADO : 1", "Detalhes:",
                                            "05/03/2025 10:00:00  , CANINA, M, GRANDE : 1",
                                            "05/03/2025 11:30:00 REALIZADO, FELINA, F, PEQUENO : 1"};
        // Month bounds include both ends: 806 at the first instant and 807 at the last second of
        // March are listed, while 808 at 1 April 00:00 is not. REALIZADO counts 3 (805, 806, 807),
        // because 804's blank status gets no total.
        QTest::newRow("month of one unit")
            << filterOf(AgendaFilter::Period::Month, QDate(2025, 3, 20), northClinic)
            << QStringList{"Dados do mês 03/2025",
                           " ", " ", northTitle,
                           "REALIZADO : 3", "Detalhes:",
                           "01/03/2025 00:00:00 REALIZADO, CANINA, M, GRANDE : 1",
                           "05/03/2025 10:00:00  , CANINA, M, GRANDE : 1",
                           "05/03/2025 11:30:00 REALIZADO, FELINA, F, PEQUENO : 1",
                           "31/03/2025 23:59:59 REALIZADO, CANINA, M, GRANDE : 1"};
        // Only status 7 is kept, so 803 is the one line. 809 is also cancelled but falls one
        // second before the year begins.
        QTest::newRow("year of one status")
            << filterOf(AgendaFilter::Period::Year, QDate(2025, 7, 1), 0, cancelled)
            << QStringList{"Dados anual :2025",
                           " ", " ", zoonosesTitle,
                           "CANCELADO : 1", "Detalhes:",
                           "05/03/2025 09:00:00 CANCELADO, FELINA, F, PEQUENO : 1"};
    }
    void theSummaryGroupsEachUnitsAppointments()
    {
        QFETCH(AgendaFilter, filter);
        QFETCH(QStringList, lines);
        // Two alike at 08:20; the day's edges and the month's around them.
        appointment(801, 501, 601, zoonoses, booked, at(5, 3, 8, 20));
        appointment(802, 501, 601, zoonoses, booked, at(5, 3, 8, 20));
        appointment(803, 502, 602, zoonoses, cancelled, at(5, 3, 9, 0));
        appointment(804, 501, 601, northClinic, blankStatus, at(5, 3, 10, 0));
        appointment(805, 502, 602, northClinic, done, at(5, 3, 11, 30));
        appointment(806, 501, 601, northClinic, done, at(1, 3, 0, 0));
        appointment(807, 501, 601, northClinic, done, at(31, 3, 23, 59, 59));
        // 808 is built directly for symmetry with 809, which needs 2024, a year at() cannot give.
        appointment(808, 501, 601, northClinic, done, Dialect::wallClock(QDate(2025, 4, 1), QTime(0, 0)));
        appointment(809, 501, 601, zoonoses, cancelled, Dialect::wallClock(QDate(2024, 12, 31), QTime(23, 59, 59)));
        // Splitting on '\n' makes a mismatch name the first differing line rather than one long
        // string.
        QCOMPARE(BookingSummary::text(*db, filter).split(u'\n'), lines);
    }

    // With false as the third argument, show() gives only an information message. With true, it
    // opens a modal window whose text is exactly text(), and that adds no message.
    void theSummaryWindowShowsTheTextOrSaysWhyNot()
    {
        appointment(801, 501, 601, zoonoses, booked, at(5, 3, 8, 20));
        const AgendaFilter day = filterOf(AgendaFilter::Period::Day, QDate(2025, 3, 5));
        Messages::Recorder messages;

        BookingSummary::show(*db, day, false, nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("Nenhum registro encontrado!"));

        QString shown, title;
        // Queued to run inside the modal window's loop: it records the title and text and then
        // closes the window, so show() returns.
        QTimer::singleShot(0, this, [&] {
            QWidget *window = QApplication::activeModalWidget();
            title = window->windowTitle();
            shown = window->findChild<QPlainTextEdit *>()->toPlainText();
            window->close();
        });
        BookingSummary::show(*db, day, true, nullptr);
        QCOMPARE(title, QString("Informação de agendamento."));
        QCOMPARE(shown, BookingSummary::text(*db, day));
        QCOMPARE(messages.shown().size(), 1);

        // Renaming the species table through a raw query on the same connection makes the
        // summary's query fail, which must produce an error message and no window.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE especie RENAME TO especie_antiga"));
        BookingSummary::show(*db, day, true, nullptr);
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(messages.lastText(), QString("Erro ao tentar realizar a pesquisa."));
    }
};

QTEST_MAIN(TestAgendaSearch)
#include "tst_agenda_search.moc"
