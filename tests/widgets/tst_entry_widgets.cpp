/*
 * Tests the entry-field helpers: placing a child window beside its opener in the workspace,
 * converting system edit masks to Qt input masks, reading day-month-year dates, upper-case entry,
 * Enter moving to the next field, and password digests. Most tests feed rows of inputs and
 * expected results to a static helper; the widget tests drive real widgets with QtTest key events.
 */
#include "Typing.h"
#include "data/PasswordDigest.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/EditMask.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

class TestEntryWidgets : public QObject
{
    Q_OBJECT

private slots:
    // A search window opened from a window in the workspace keeps the size it
    // asked for, beside its opener as far as the workspace allows.
    void aWindowOpenedBesideKeepsItsSize()
    {
        QMdiArea workspace;
        workspace.resize(1400, 900);
        workspace.show();
        auto *opener = new QWidget;
        QMdiSubWindow *openerFrame = workspace.addSubWindow(opener);
        // The opener takes the left 900 px of the 1400 px workspace; placed at x = 900, a 1000 px
        // search window would end at 1900, so it must move left rather than shrink.
        openerFrame->setGeometry(0, 0, 900, 600);
        openerFrame->show();
        auto *search = new QWidget;
        search->resize(1000, 460);
        ChildWindows::showBeside(opener, search);
        QCOMPARE(search->size(), QSize(1000, 460));
        // parentWidget() is the subwindow frame that holds the search window in the workspace.
        const QRect frame = search->parentWidget()->geometry();
        QVERIFY(frame.right() <= workspace.viewport()->width());
        QCOMPARE(frame.top(), 0);
    }

    void systemMasksBecomeQtMasks_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("qt");
        QTest::addColumn<bool>("keepsLiterals");
        // System masks are "mask;flag;blank": flag 1 gives keepsLiterals true, 0 gives false. The
        // rows show system 9 becoming Qt 0 and system 0 becoming Qt 9, a Qt mask letter such as X
        // being escaped, and a leading ! being dropped.
        QTest::newRow("cell phone") << "(99)99999-9999;1;_" << "(00)00000-0000;_" << true;
        QTest::newRow("tax number") << "999.999.999-99;0;_" << "000.000.000-00;_" << false;
        QTest::newRow("required digits") << "00000-000;0;_" << "99999-999;_" << false;
        QTest::newRow("letters and case") << ">LL<>l;1; " << ">AA!a; " << true;
        QTest::newRow("qt letters as text") << "X-0\\9;1;_" << "\\X-9\\9;_" << true;
        QTest::newRow("blank trimming dropped") << "!99/99/0000;1;_" << "00/00/9999;_" << true;
    }

    void systemMasksBecomeQtMasks()
    {
        QFETCH(QString, system);
        QFETCH(QString, qt);
        QFETCH(bool, keepsLiterals);
        const EditMask mask = EditMask::fromSystem(system);
        QCOMPARE(mask.inputMask, qt);
        QCOMPARE(mask.keepsLiterals, keepsLiterals);
    }

    void aMaskWithoutLiteralsStoresOnlyWhatWasTyped()
    {
        // The middle field is 0, so the mask's literals are not stored.
        const EditMask mask = EditMask::fromSystem("999.999.999-99;0;_");
        QLineEdit field;
        field.setInputMask(mask.inputMask);
        QTest::keyClicks(&field, "12345678901");
        QCOMPARE(field.text(), QString("123.456.789-01"));
        // stored() strips the dots and dash the field displays.
        QCOMPARE(mask.stored(field.text()), QString("12345678901"));
    }

    void datesAreReadDayMonthYear_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("twoDigitYear");
        QTest::addColumn<QDate>("expected");
        const QDate none;
        QTest::newRow("four digits") << "05/02/2024" << false << QDate(2024, 2, 5);
        // An impossible or incomplete date yields a null QDate.
        QTest::newRow("no such day") << "31/02/2024" << false << none;
        QTest::newRow("incomplete") << "05/02/20__" << false << none;
        QTest::newRow("two digits in a four-digit field") << "05/02/24" << false << none;
        QTest::newRow("two digits, this century") << "05/02/24" << true << QDate(2024, 2, 5);
        QTest::newRow("two digits, this year") << "05/02/26" << true << QDate(2026, 2, 5);
        QTest::newRow("two digits, not in the future") << "05/02/27" << true << QDate(1927, 2, 5);
    }

    void datesAreReadDayMonthYear()
    {
        QFETCH(QString, typed);
        QFETCH(bool, twoDigitYear);
        QFETCH(QDate, expected);
        const auto year = twoDigitYear ? DateEntry::Year::TwoDigits : DateEntry::Year::FourDigits;
        // Today is passed as 11 December 2026: two-digit years up to 26 fall in the 2000s, while
        // 27 would lie in the future and so becomes 1927.
        QCOMPARE(DateEntry::parse(typed, year, QDate(2026, 12, 11)), expected);
    }

    // A stored value shows as stored; what is typed into it, wherever the
    // cursor stands, becomes capitals.
    void upperCaseEntryCapitalisesOnlyWhatIsTyped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QString seeded = QString::fromUtf8("Não se aplica");
        QTest::newRow("shown untouched") << seeded << 0 << "" << seeded;
        // Cursor 13 is the end of the 13-character text; the typed " à" becomes " À" while the
        // stored text keeps its lower case.
        QTest::newRow("typed at the end") << seeded << 13 << QString::fromUtf8(" à") << QString::fromUtf8("Não se aplica À");
        QTest::newRow("typed in the middle") << seeded << 3 << "s" << QString::fromUtf8("NãoS se aplica");
        // Typing "a" between two a's must capitalise only the inserted one.
        QTest::newRow("same letter as its neighbour") << "aa" << 1 << "a" << "aAa";
        QTest::newRow("empty field") << "" << 0 << QString::fromUtf8("joão") << QString::fromUtf8("JOÃO");
    }

    void upperCaseEntryCapitalisesOnlyWhatIsTyped()
    {
        QFETCH(QString, stored);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit field;
        // The second argument caps the length; 50 leaves room for every row.
        UpperCaseEntry::apply(&field, 50);
        // showStored sets the text as stored, without capitalising it.
        UpperCaseEntry::showStored(&field, stored);
        QCOMPARE(field.text(), stored);
        field.setCursorPosition(cursor);
        typeText(&field, typed);
        QCOMPARE(field.text(), expected);
    }

    void upperCaseEntryCapitalisesAccentsAndKeepsTheColumnWidth()
    {
        QLineEdit field;
        // With a cap of 6, "joão çá" becomes "JOÃO Ç"; the text inserted below is capitalised and
        // cut the same way.
        UpperCaseEntry::apply(&field, 6);
        typeText(&field, "joão çá");
        QCOMPARE(field.text(), QString("JOÃO Ç"));
        field.clear();
        field.insert("d'ávila");  // pasted
        QCOMPARE(field.text(), QString("D'ÁVIL"));
    }

    void enterMovesToTheNextFieldButBreaksLinesInText()
    {
        QWidget window;
        auto *layout = new QFormLayout(&window);
        auto *name = new QLineEdit, *code = new QLineEdit;
        auto *kind = new QComboBox;
        auto *notes = new QPlainTextEdit;
        kind->addItems({"A", "B"});
        // add() returns the caption label; the test checks its buddy and the field's accessible
        // name, taken from the caption without the & and colon.
        QLabel *caption = FieldRows::add(layout, "&Nome:", name);
        FieldRows::add(layout, "&Tipo:", kind);
        FieldRows::add(layout, "&Obs.:", notes);
        FieldRows::add(layout, "&Código:", code);
        EnterAsTab::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(caption->buddy(), name);
        QCOMPARE(name->accessibleName(), QString("Nome"));

        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), kind);
        // Keypad Enter moves on just as Return does.
        QTest::keyClick(kind, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), notes);
        QTest::keyClicks(notes, "a");
        // In multi-line text, Return breaks the line and focus stays.
        QTest::keyClick(notes, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), notes);
        QCOMPARE(notes->toPlainText(), QString("a\n"));
    }

    void passwordDigestIsTakenOverWindows1252Bytes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        // The expected digest of "ADMIN", shared with the trimming row.
        const QString admin = "238b90e6e2382ddafadc35266b2fa9a371fb3962b675ccab1b5538321f469070d0f3762f29b21ac7ad772eb6bd"
                              "299d09f8e75d38ed8b7067965d5d5f26ebc3f5";
        QTest::newRow("plain") << "ADMIN" << admin;
        // Leading and trailing blanks and control characters are trimmed before hashing, so the
        // digest matches plain "ADMIN".
        QTest::newRow("blanks and controls trimmed") << " \tADMIN \r\n" << admin;
        // Ç is a single byte in Windows-1252.
        QTest::newRow("cedilla as one byte") << QString::fromUtf8("Ç")
                                             << "118939a24c44d0377dac2657a9ee708004a0d87136d5bf395600073edc9b1fcffd"
                                                "6d3cac7247648a3a1e00bd0baef6f7428aad7c6b1afc50ad6832bfa83a43e1";
        // The euro sign has a Windows-1252 byte although Latin-1 lacks it.
        QTest::newRow("euro, outside Latin-1") << QString::fromUtf8("€")
                                               << "dfe8ef54110b3324d3b889035c95cfb80c92704614bf76f17546ad4f4b08218a63"
                                                  "0e16da7df34766a975b3bb85b01df9e99a4ec0a1d0ec3de6bed7b7a40b2f10";
        // Characters without a byte of their own get no digest at all.
        QTest::newRow("cyrillic") << QString::fromUtf8("Пароль") << QString();
        QTest::newRow("japanese beside latin") << QString::fromUtf8("ADMINパス") << QString();
        QTest::newRow("outside the basic plane") << QString::fromUtf8("ADMIN😀") << QString();
        // A lone high surrogate encodes to no character at all.
        QTest::newRow("lone surrogate") << "ADMIN" + QString(QChar(0xD800)) << QString();
    }

    void passwordDigestIsTakenOverWindows1252Bytes()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QCOMPARE(PasswordDigest::of(password), digest);
        // QCOMPARE treats null and empty strings as equal, so this second check is what requires a
        // null result for unencodable passwords.
        QCOMPARE(PasswordDigest::of(password).isNull(), digest.isNull());
    }
};

QTEST_MAIN(TestEntryWidgets)
#include "tst_entry_widgets.moc"
