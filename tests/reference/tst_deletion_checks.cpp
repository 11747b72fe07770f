/*
 * Opens each catalogue maintenance window on one database loaded with the demo data and picks a
 * key of its table that a referring table uses. It then checks that deleting that row is refused
 * with one Information message in the window's own words, and that the row stays. usedKey supplies
 * the key and expectRefusal makes the attempt. Windows come from ReferenceWindows::create by
 * function code, or are built directly for the work unit and the vaccination catalogues. The
 * database is loaded once in initTestCase and shared, which holds because every case expects it
 * unchanged.
 */
#include "TestDatabase.h"

#include "data/RecordSet.h"
#include "data/Statement.h"
#include "export/TfrmTallivoPrincipal.h"
#include "reference/ReferenceWindows.h"
#include "reference/TfrmUnidade.h"
#include "schema/DemoData.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QtTest>

// Every catalogue row that the demo town uses is refused with its window's own
// message, and stays.
class TestDeletionChecks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // Smallest non-null value of the column in the referring table, so every run picks the same
    // used key; %1 is the table and %2 the column.
    QVariant usedKey(const QString &table, const QString &column)
    {
        return Statement(db->orva(), QString("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 LIMIT 1")
                                         .arg(table, column))
            .scalar();
    }

    // Lists the window's whole table, moves to the row with that key and tries to delete it. The
    // recorder is made only after the list opens, so its one message comes from deleteRow, and the
    // closing count by key must still be 1.
    void expectRefusal(MaintenanceWindow &w, const QVariant &key, const QString &refusal)
    {
        // A null key means the demo data never uses this catalogue row, and the case fails here
        // rather than testing nothing.
        QVERIFY2(!key.isNull(), "a demonstração não usa esta linha");
        w.openList(QString("SELECT * FROM %1").arg(w.rows().table().name));
        QVERIFY(w.rows().locate(w.rows().table().keyColumn(), key));
        Messages::Recorder messages;
        QVERIFY(!w.deleteRow());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), refusal);
        QCOMPARE(Statement(db->orva(), QString("SELECT count(*) FROM %1 WHERE %2 = :k")
                                           .arg(w.rows().table().name, w.rows().table().keyColumn()))
                     .bind(":k", key)
                     .scalar()
                     .toInt(),
                 1);
    }

private slots:
    void initTestCase()
    {
        db = TestDatabase::fresh();
        DemoData::load(*db);
    }
    void cleanupTestCase() { db.reset(); }

    void catalogueRowsInUse_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("referrer");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("refusal");
        // Some windows put this prefix before their own reason and others use one shared sentence;
        // each expected text is that window's exact message.
        const QString prefix = "O registro não pode ser excluído.\r";
        const QString used = "O registro já esta sendo usado! Ele não pode ser excluído.";
        QTest::newRow("009 group") << "009" << "animal" << "Id_Grupo_Animal" << prefix + "Existe animal neste grupo.";
        QTest::newRow("010 species") << "010" << "animal" << "Id_Especie" << prefix + "Existe animal neste grupo.";
        QTest::newRow("011 breed") << "011" << "animal" << "Id_Raca" << prefix + "Existe animal com esta raça.";
        QTest::newRow("012 coat") << "012" << "animal" << "Id_Pelo" << prefix + "Existe animal com este tipo de pelo.";
        QTest::newRow("013 size") << "013" << "animal" << "Id_Porte" << prefix + "Existe animal utilizando este porte.";
        QTest::newRow("014 status") << "014" << "atendimento" << "Id_Atendimento_Status" << prefix + "Ele esta sendo usado.";
        QTest::newRow("015 unit") << "015" << "medicamento" << "Id_Unidade_Medida" << used;
        QTest::newRow("016 medicine") << "016" << "medicamento_Gasto" << "Id_Medicamento" << used;
        // Code 017 is used by two tables; each is checked with its own smallest used key.
        QTest::newRow("017 by private care") << "017" << "atendimento_particular" << "Id_Tipo_Procedimento" << used;
        QTest::newRow("017 by procedure") << "017" << "procedimento" << "Id_Tipo_Procedimento" << used;
        QTest::newRow("018 occurrence") << "018" << "ocorrencia" << "Id_Tipo_Ocorrencia" << prefix + "Existe animal neste grupo.";
    }

    void catalogueRowsInUse()
    {
        QFETCH(QString, function);
        QFETCH(QString, referrer);
        QFETCH(QString, column);
        QFETCH(QString, refusal);
        // The factory picks the window by code, and the unique_ptr takes ownership of it for this
        // case.
        std::unique_ptr<MaintenanceWindow> w(ReferenceWindows::create(function, *db));
        w->show();
        expectRefusal(*w, usedKey(referrer, column), refusal);
    }

    void aWorkUnitInUse()
    {
        // The work-unit window is built directly; its key is taken from the appointments table.
        TfrmUnidade w(*db);
        w.show();
        expectRefusal(w, usedKey("atendimento", "Id_Unidade_Trabalho"),
                      "A unidade de trabalho não pode ser excluída, ela esta sendo usado pelo sistema.");
    }

    void vaccinationCataloguesInUse_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("vaccine type") << 0 << "Id_tipo_vacina";
        QTest::newRow("reason") << 1 << "Id_tipo_motivo_nao_vacina";
        QTest::newRow("incident") << 2 << "Id_tipo_vacina_ocorrencia";
    }

    void vaccinationCataloguesInUse()
    {
        QFETCH(int, table);
        QFETCH(QString, column);
        TfrmTallivoPrincipal w(*db);
        w.show();
        // The index picks which catalogue the window shows, and current() is that catalogue's
        // maintenance window; every key comes from vacina.
        w.tableList()->setCurrentIndex(table);
        expectRefusal(w.current(), usedKey("vacina", column), "O registro não pode ser excluído.\rEle está sendo usado.");
    }
};

QTEST_MAIN(TestDeletionChecks)
#include "tst_deletion_checks.moc"
