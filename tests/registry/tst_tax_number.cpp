/*
 * Data-driven Qt tests fix the behaviour of tax-number storage, CPF and CNPJ check-digit
 * validation, and email address checks. Each `_data` slot fills a table of named rows. The test
 * slot of the same name QFETCHes one row's columns and compares the static call's result, and Qt
 * Test runs it once per row. QTEST_APPLESS_MAIN starts no QApplication, since nothing here needs
 * widgets.
 */
#include "registry/EmailAddress.h"
#include "registry/TaxNumber.h"

#include <QtTest>

class TestTaxNumber : public QObject
{
    Q_OBJECT

private slots:
    void storedFormDropsPunctuationAndCapitalises_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cpf") << "111.444.777-35" << "11144477735";
        QTest::newRow("numeric cnpj") << "44.038.188/0001-32" << "44038188000132";
        // Outer blanks are trimmed and small letters raised to capitals. The next row shows that
        // inner blanks and underscores survive, so the stored form can still fail validation
        // later.
        QTest::newRow("small letters") << " 12.abc.345/01de-35 " << "12ABC34501DE35";
        QTest::newRow("already stored") << "12ABC34501DE35" << "12ABC34501DE35";
        QTest::newRow("other characters kept") << "111 444 777_35" << "111 444 777_35";
    }

    void storedFormDropsPunctuationAndCapitalises()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TaxNumber::storedForm(typed), stored);
    }

    void cpfCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("punctuated") << "111.444.777-35" << true;
        QTest::newRow("digits only") << "11144477735" << true;
        // Covers the case where the computed first check digit comes out as zero rather than being
        // taken as it stands.
        QTest::newRow("first check digit zero") << "123.456.789-09" << true;
        QTest::newRow("second check digit wrong") << "123.456.789-00" << false;
        QTest::newRow("first check digit wrong") << "111.444.777-45" << false;
        QTest::newRow("digits swapped") << "111.447.477-35" << false;
        // A number made of one repeated digit must be refused whatever its check digits.
        QTest::newRow("repeated ones") << "11111111111" << false;
        QTest::newRow("repeated zeros") << "000.000.000-00" << false;
        QTest::newRow("ten digits") << "1114447773" << false;
        QTest::newRow("twelve digits") << "111444777350" << false;
        QTest::newRow("letter") << "1114447773A" << false;
        // Inner blanks are not removed the way dots and hyphens are, so this number is refused.
        QTest::newRow("inner blank") << "111444 77735" << false;
        // The two checks do not overlap: a valid CNPJ is not a CPF, and the CNPJ rows below refuse
        // a valid CPF.
        QTest::newRow("valid cnpj") << "44.038.188/0001-32" << false;
        QTest::newRow("empty") << "" << false;
    }

    void cpfCheck()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(TaxNumber::isValidCpf(number), valid);
    }

    void cnpjCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("numeric") << "44.038.188/0001-32" << true;
        QTest::newRow("numeric, digits only") << "44038188000132" << true;
        // Letters are accepted in the first twelve positions, in either case. The two check digits
        // must still be digits, and only A to Z count, so an accented letter is refused.
        QTest::newRow("alphanumeric") << "12.ABC.345/01DE-35" << true;
        QTest::newRow("alphanumeric, small letters") << "12abc34501de35" << true;
        QTest::newRow("weights start again after 9") << "11.222.333/0001-81" << true;
        QTest::newRow("alphanumeric, second digit wrong") << "12.ABC.345/01DE-36" << false;
        QTest::newRow("alphanumeric, first digit wrong") << "12.ABC.345/01DE-45" << false;
        QTest::newRow("numeric, digit wrong") << "44.038.188/0001-33" << false;
        QTest::newRow("letter in a check digit") << "12.ABC.345/01DE-3A" << false;
        QTest::newRow("letter outside A to Z") << "12.ÁBC.345/01DE-35" << false;
        QTest::newRow("repeated ones") << "11111111111111" << false;
        QTest::newRow("repeated zeros") << "00.000.000/0000-00" << false;
        QTest::newRow("thirteen characters") << "4403818800013" << false;
        QTest::newRow("fifteen characters") << "440381880001320" << false;
        QTest::newRow("valid cpf") << "111.444.777-35" << false;
        QTest::newRow("empty") << "" << false;
    }

    void cnpjCheck()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(TaxNumber::isValidCnpj(number), valid);
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        // The shortest accepted shape is one character before the @, at least two between the @
        // and a dot, and at least one after the dot. The row below shows that a single character
        // between them is refused.
        QTest::newRow("one before @, two before the dot") << "a@bc.d" << true;
        QTest::newRow("usual") << "maria.silva@exemplo.com.br" << true;
        // Surrounding blanks are ignored and capitals accepted, while blanks or tabs inside the
        // address are refused.
        QTest::newRow("surrounding blanks") << "  MARIA@EXEMPLO.COM  " << true;
        QTest::newRow("one between @ and dot") << "a@b.com" << false;
        QTest::newRow("nothing before @") << "@bc.com" << false;
        QTest::newRow("no dot after @") << "maria@exemplo" << false;
        QTest::newRow("dot only before @") << "maria.silva@exemplo" << false;
        QTest::newRow("nothing after @") << "maria@" << false;
        QTest::newRow("no @") << "maria.exemplo.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("two @ together") << "maria@@exemplo.com" << false;
        QTest::newRow("two addresses") << "maria@exemplo.com@outro.com" << false;
        QTest::newRow("inner blank") << "maria silva@exemplo.com" << false;
        QTest::newRow("blank in domain") << "maria@exem plo.com" << false;
        QTest::newRow("tab") << "maria@exemplo.com\tx" << false;
        QTest::newRow("ends with dot") << "maria@exemplo." << false;
        // Two dots in a row leave an empty domain label, which is refused just as a trailing dot
        // is.
        QTest::newRow("empty domain part") << "maria@exemplo..com" << false;
    }

    void emailCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(EmailAddress::isValid(address), valid);
    }
};

QTEST_APPLESS_MAIN(TestTaxNumber)
#include "tst_tax_number.moc"
