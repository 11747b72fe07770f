/*
 * Gives each owner name that holds a percent sign, underscore or backslash a twin differing only
 * at that character. Each test then types a fragment containing that character into both the
 * booking-allowance summary and the name search of TfrmPesquisa, and expects only the owner with
 * the literal character.
 */
#include "TestDatabase.h"

#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/BookingGrants.h"
#include "scheduling/TfrmPesquisa.h"
#include "widgets/PagedListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The special allowances find an owner by any part of the name: a typed "%"
// or "_" is matched as itself, as in every other search.
class TestOwnerNameContains : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        // Read as patterns, "E_S" would also match JOSEXSILVA and "100%" would also match LOJA
        // 1000 PET, so each twin shows when a wildcard is taken as a pattern.
        Statement(db->orva(), "INSERT INTO proprietario (Id_Proprietario, Nome) VALUES "
                              "(901, 'JOSE_SILVA'), (902, 'JOSEXSILVA'), (903, 'LOJA 100% PET'), "
                              "(904, 'LOJA 1000 PET'), (905, 'BARRA \\ SUL'), (906, 'BARRA X SUL')")
            .exec();
    }
    void cleanup() { db.reset(); }

    void wildcardsTypedInANameAreMatchedAsThemselves_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("owner");
        QTest::newRow("underscore") << "E_S" << qint64(901);
        QTest::newRow("percent") << "100%" << qint64(903);
        QTest::newRow("backslash") << "A \\ S" << qint64(905);
    }

    void wildcardsTypedInANameAreMatchedAsThemselves()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, owner);
        BookingGrants::Owner found;
        BookingGrants::summary(*db, {}, typed, &found);
        QCOMPARE(found.id, owner);

        TfrmPesquisa search(*db);
        search.optionList()->setCurrentIndex(search.optionList()->findText("Nome"));
        search.textEdit()->setText(typed);
        search.search();
        // A single row shows that the twin was not matched as well.
        QCOMPARE(search.owners()->rowCount(), 1);
        QCOMPARE(search.owners()->value(0, "chave").toLongLong(), owner);
    }
};

QTEST_MAIN(TestOwnerNameContains)
#include "tst_owner_name_contains.moc"
