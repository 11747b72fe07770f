/*
 * Drives the address group and its street search window against one fresh test database, seeded
 * once by writeStreets in initTestCase and shared by every test. Most tests build an Editing
 * fixture that binds a new group to an empty address record set, opens its lists and usually
 * appends a row. Each test then types, presses Enter or sends a focus-out, and checks the record's
 * values, the widgets and the messages caught by a Messages::Recorder. QtTest runs the slots in
 * the order they are declared, and the first test depends on that. The data-driven tests repeat
 * each case for the owner, animal and address-window targets.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "registry/AddressGroup.h"
#include "registry/AnimalTab.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmEnderecoPesquisa.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using Target = AddressGroup::Target;
// Registers Target as a metatype so QTest::addColumn and QFETCH can carry it in the data tables.
Q_DECLARE_METATYPE(AddressGroup::Target)

namespace {

// A few streets: two of the same name, one with an apostrophe, one whose
// type is missing from the type list and whose sequences were written out of
// order; postcodes by stretch and side, one with a leading zero; areas of
// sanitary districts 1 and 12.
void writeStreets(TdtmPrincipal &db)
{
    // The street, neighbourhood, postcode and area rows go through one transaction on padrao() and
    // are committed together at the end. The districts use a second transaction opened without
    // naming a connection.
    Transaction tx(db, db.padrao());
    // Binds the values by position to :v0, :v1 and so on, so each SQL text must number its
    // placeholders from zero in the order of the list. For example, {"RUA", "RUA"} fills :v0 and
    // :v1.
    const auto insert = [&](const QString &sql, const QVariantList &values) {
        Statement q(tx.connection(), sql);
        for (int i = 0; i < values.size(); ++i)
            q.bind(QString(":v%1").arg(i), values[i]);
        q.exec();
    };
    // Only RUA and AVE are listed as types, so a street typed XYZ has no matching type.
    for (const QVariantList &r : QList<QVariantList>{{"RUA", "RUA"}, {"AVE", "AVENIDA"}})
        insert("insert into TipoLogradouro (Tip_Logr, Des_Tip_Logr) values (:v0, :v1)", r);
    for (const QVariantList &r : QList<QVariantList>{{1001, "DAS FLORES"}, {1002, "DAS FLORES"},
                                                      {1003, "D'ÁVILA"}, {1004, "UNICA"}})
        insert("insert into Logradouro (num_logr, nom_logr) values (:v0, :v1)", r);
    // Street 1004 has sequence 2 written before sequence 1, and both use the unlisted type XYZ.
    const QList<QVariantList> names{{1001, 1, "RUA", "DAS FLORES"}, {1001, 2, "RUA", "ANTIGA FLORES"},
                                    {1002, 1, "AVE", "DAS FLORES"}, {1003, 1, "RUA", "D'ÁVILA"},
                                    {1004, 2, "XYZ", "UNICA VELHA"}, {1004, 1, "XYZ", "UNICA"}};
    for (const QVariantList &r : names)
        insert("insert into logradouroNome (num_logr, num_sequ_logr, tip_logr, nom_logr) values (:v0, :v1, :v2, :v3)",
               r);
    // Each row holds code, name, type and class. The crossing loop finds a row by code minus 101,
    // so the codes must stay consecutive and in this order.
    const QList<QVariantList> hoods{{101, "CENTRO", "BAIRRO", "p"}, {102, "JARDIM", "VILA", "p"},
                                    {103, "OFICIAL", "BAIRRO", "o"}};
    for (const QVariantList &r : hoods)
        insert("insert into bairro (num_bair, nom_bair, tip_bair, tip_clss_bair) values (:v0, :v1, :v2, :v3)", r);
    // For each crossing, one search row is written for every name of that street. 1001 has 2 names
    // and 2 neighbourhoods, giving 4 rows; 1002 gives 1, 1003 gives 2 and 1004 gives 2. That makes
    // the 9 rows the search tests count.
    const QList<QList<int>> crossings{{1001, 101}, {1001, 102}, {1002, 102}, {1003, 103}, {1003, 101}, {1004, 103}};
    for (const QList<int> &c : crossings) {
        insert("insert into BairroLogradouro (NUM_LOGR, NUM_BAIR) values (:v0, :v1)", {c[0], c[1]});
        for (const QVariantList &n : names) {
            if (n[0].toInt() != c[0])
                continue;
            // Crossing {1002, 102} picks hoods[1], which is JARDIM of type VILA.
            const QVariantList &hood = hoods[c[1] - 101];
            // The neighbourhood's type, code, name and class are copied from the hood row and the
            // street fields from the name row. ind_bair_cord is always 'N'.
            insert("insert into pesquisaLograd (tip_bair, num_bair, nom_bair, NUM_LOGR, NUM_SEQU_LOGR, tip_logr, "
                   "nom_logr, tip_clss_bair, ind_bair_cord) values (:v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7, 'N')",
                   {hood[2], hood[0], hood[1], n[0], n[1], n[2], n[3], hood[3]});
        }
    }
    const QList<QVariantList> stretches{{1001, 1234567, "I", "1", "999"}, {1001, 1234568, "P", "2", "998"},
                                        {1001, 22222222, "P", "1000", "1998"}, {1004, 33333333, "I", "1", "99"}};
    for (const QVariantList &r : stretches)
        insert("insert into cepLogradouro (num_logr, num_cep, ind_lado_logr, num_imov_inic, num_imov_fina) "
               "values (:v0, :v1, :v2, :v3, :v4)",
               r);
    // Each row holds code, description, sanitary district and situation. District 1 has active 11
    // and inactive 12; district 12 has active 13 and inactive 14.
    const QList<QVariantList> areas{{11, "AREA ONZE", 1, "A"}, {12, "AREA DOZE", 1, "I"},
                                    {13, "AREA TREZE", 12, "A"}, {14, "AREA QUATORZE", 12, "I"}};
    for (const QVariantList &r : areas)
        insert("insert into areaAbrang (cod_area_abrn, des_area_abrn, cod_ditr_sani, sit_regt) "
               "values (:v0, :v1, :v2, :v3)",
               r);
    tx.commit();

    Transaction main(db);
    for (const QVariantList &r : QList<QVariantList>{{1, "DS1 CENTRO"}, {12, "DS12 NORTE"}})
        Statement(main.connection(), "insert into distrito (Id_Distrito, Nome, Ind_Status) values (:id, :n, 'ATIVO')")
            .bind(":id", r[0])
            .bind(":n", r[1])
            .exec();
    main.commit();
}

// Delivers a focus-out straight to the widget, so its leave handling runs at once without moving
// focus or showing a window.
void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Returns the first combo box under the group whose accessible name matches, or nullptr if there
// is none.
QComboBox *listNamed(AddressGroup &g, const QString &name)
{
    for (QComboBox *c : g.findChildren<QComboBox *>()) {
        if (c->accessibleName() == name)
            return c;
    }
    return nullptr;
}

// Collects each item's data as an int, in list order.
QList<int> keysOf(QComboBox *list)
{
    QList<int> keys;
    for (int i = 0; i < list->count(); ++i)
        keys << list->itemData(i).toInt();
    return keys;
}

// Reads the named field from only the rows the search window has loaded so far. With paging, rows
// not yet fetched are left out.
QStringList column(const TfrmEnderecoPesquisa &search, const QString &name)
{
    QStringList values;
    for (int i = 0; i < search.rowCount(); ++i)
        values << search.row(i).value(name).toString();
    return values;
}

} // namespace

// Each test uses the shared database. The data-driven ones pair a _data slot, which names the
// rows, with a slot that fetches the columns.
class TestStreetLookups : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // A group bound to a new address row being inserted, its lists open.
    struct Editing {
        // The group binds to this record set, so it must be created first. Members are destroyed
        // in reverse order, so the group goes before the record set.
        std::unique_ptr<RecordSet> address;
        std::unique_ptr<AddressGroup> group;
        Editing(TdtmPrincipal &db, Target target, bool editing = true)
            : address(new RecordSet(db, "endereco")), group(new AddressGroup(db, target))
        {
            // The always-false condition opens the address table with its columns but no rows.
            address->open("select * from endereco where 1=2");
            group->bind(*address);
            // The lists are opened before any row is appended, so when editing is false the record
            // set stays at zero rows.
            group->openLists();
            if (editing)
                address->append();
        }
        ~Editing()
        {
            // Deletes a search window still held by the group, so it does not outlive the group it
            // writes into.
            if (group->searchWindow())
                delete group->searchWindow();
        }
        // Returns nullptr when the column's control is not a line edit.
        QLineEdit *box(const QString &column) { return qobject_cast<QLineEdit *>(group->control(column)); }
        QVariant value(const QString &column) { return address->value(column); }
    };

private slots:
    void initTestCase()
    {
        // The data is written once for the whole run, so each test must read it as seeded.
        db = TestDatabase::fresh();
        writeStreets(*db);
    }
    void cleanupTestCase() { db.reset(); }
    // Declared first: no search has run in this process yet.
    void sortBeforeAnySearchDoesNothing()
    {
        // Sorting before any search has run must leave the window empty and show no message.
        Editing e(*db, Target::Owner);
        Messages::Recorder messages;
        TfrmEnderecoPesquisa search(*db, e.group.get());
        search.sortBy(3);
        QCOMPARE(search.rowCount(), 0);
        QVERIFY(messages.shown().isEmpty());
    }

    void districtLeftReloadsAreas_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QList<int>>("areas");
        // The owner and animal targets use the first figure of district 12, which is 1, and keep
        // only active areas, giving 11.
        QTest::newRow("owner: first figure, active only") << Target::Owner << true << QList<int>{11};
        QTest::newRow("animal: first figure, active only") << Target::Animal << true << QList<int>{11};
        // Without an appended row, leaving the district loads no areas.
        QTest::newRow("owner, not editing") << Target::Owner << false << QList<int>{};
        // The address window matches the whole key 12 and takes both situations, giving 13 and 14.
        QTest::newRow("address window: whole key, all, always") << Target::AddressWindow << false
                                                                << QList<int>{13, 14};
    }
    void districtLeftReloadsAreas()
    {
        QFETCH(Target, target);
        QFETCH(bool, editing);
        QFETCH(QList<int>, areas);
        Editing e(*db, target, editing);
        auto *district = qobject_cast<QComboBox *>(e.group->control("Id_Distrito"));
        // Selects the item whose data is district key 12.
        district->setCurrentIndex(district->findData(12));
        leave(district);
        QCOMPARE(keysOf(listNamed(*e.group, "Desc.:área")), areas);
    }

    // "Atualizar" of the registration window opens both its area lists with every area.
    void registrationRefreshOpensTheOwnerAndAnimalAreas()
    {
        QList<int> every;
        Statement all(db->padrao(), "select cod_area_abrn from areaAbrang order by cod_area_abrn");
        all.exec();
        while (all.next())
            every << all.value(0).toInt();
        // Guards against an empty comparison: the district-12 areas must be among the codes the
        // refresh is expected to load.
        QVERIFY(every.contains(13) && every.contains(14));
        TfrmPropAnimal w(*db);
        w.show();
        AddressGroup *groups[] = {&w.addressGroup(), &w.animalTab().addressGroup()};
        // Before refreshing, both area lists (the owner's and the animal tab's) start out empty.
        for (AddressGroup *group : groups)
            QCOMPARE(keysOf(listNamed(*group, "Desc.:área")), QList<int>{});
        // After the refresh, both lists hold every area in code order, whatever its district or
        // situation.
        w.refreshOwners();
        for (AddressGroup *group : groups)
            QCOMPARE(keysOf(listNamed(*group, "Desc.:área")), every);
    }

    void areaCodeLeftWarnsOwnerOnly()
    {
        Messages::Recorder messages;
        Editing owner(*db, Target::Owner);
        // Area 77 does not exist. Only the owner target warns about it; the animal target stays
        // silent.
        typeText(owner.box("COD_AREA_ABRN"), "77");
        leave(owner.box("COD_AREA_ABRN"));
        QCOMPARE(messages.lastText(), QStringLiteral("Área não encontrada!"));
        // Clearing the recorder keeps the owner's warning from counting against the animal check.
        messages.clear();
        Editing animal(*db, Target::Animal);
        typeText(animal.box("COD_AREA_ABRN"), "77");
        leave(animal.box("COD_AREA_ABRN"));
        QVERIFY(messages.shown().isEmpty());
    }

    void valuesWrittenByTheWindowAreShown()
    {
        Editing e(*db, Target::Owner);
        // The areas are opened first so that code 13 is in the list when the record is set to it.
        e.group->openAreas();
        e.address->setValue("Ind_Endereco_Informado", "SIM");
        e.address->setValue("COD_AREA_ABRN", 13);
        e.address->setValue("TIP_LOGR", "AVE");
        // Setting "SIM" in the record ticks the group's checkbox.
        QVERIFY(e.group->findChild<QCheckBox *>()->isChecked());
        QCOMPARE(e.box("COD_AREA_ABRN")->text(), QStringLiteral("13"));
        QCOMPARE(listNamed(*e.group, "Desc.:área")->currentData().toInt(), 13);
        // The type combo shows the description AVENIDA for the stored key AVE.
        QCOMPARE(qobject_cast<QComboBox *>(e.group->control("TIP_LOGR"))->currentText(), QStringLiteral("AVENIDA"));
        e.group->mark("COD_AREA_ABRN");
        // mark highlights a control through its style sheet, and clearMarks empties the sheet
        // again.
        QVERIFY(!e.box("COD_AREA_ABRN")->styleSheet().isEmpty());
        e.group->clearMarks();
        QVERIFY(e.box("COD_AREA_ABRN")->styleSheet().isEmpty());
    }

    void codeBoxesTakeDigitsOnly()
    {
        Editing e(*db, Target::Owner);
        for (const QString column : {"NUM_LOGR", "COD_AREA_ABRN", "NUM_IMOV_LOGR"}) {
            // Typing "1A2" drops the letter, so the box shows "12" and the record holds 12.
            typeText(e.box(column), "1A2");
            QCOMPARE(e.box(column)->text(), QStringLiteral("12"));
            QCOMPARE(e.value(column).toInt(), 12);
        }
    }

    void streetCodeEnter_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<bool>("nameLookedUp");
        // The owner looks up the name and neighbourhood, then moves focus to the group's push
        // button.
        QTest::newRow("owner: through the name, on to the button") << Target::Owner << "" << true;
        // The animal target fills only the street from the code, leaves NUM_BAIR null (read as 0)
        // and moves to the name box.
        QTest::newRow("animal: from the code, on to the name") << Target::Animal << "NOM_LOGR" << false;
        QTest::newRow("address window: through the name") << Target::AddressWindow << "NUM_IMOV_LOGR" << true;
    }
    void streetCodeEnter()
    {
        QFETCH(Target, target);
        QFETCH(QString, focusAfter);
        QFETCH(bool, nameLookedUp);
        Messages::Recorder messages;
        Editing e(*db, target);
        QWidget window;
        // The group is put in an active window because focusWidget only reports focus inside an
        // active window.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(e.group.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        e.box("NUM_LOGR")->setFocus();
        typeText(e.box("NUM_LOGR"), "1003");
        QTest::keyClick(e.box("NUM_LOGR"), Qt::Key_Return);
        QCOMPARE(e.value("NUM_LOGR").toInt(), 1003);
        QCOMPARE(e.value("NUM_SEQU_LOGR").toInt(), 1);
        QCOMPARE(e.value("NOM_LOGR").toString(), QStringLiteral("D'ÁVILA"));
        QCOMPARE(e.box("NOM_LOGR")->text(), QStringLiteral("D'ÁVILA"));
        QVERIFY(!e.group->searchWindow());
        // Street 1003 crosses 103 and 101, and the lookup by name fills 101.
        QCOMPARE(e.value("NUM_BAIR").toInt(), nameLookedUp ? 101 : 0);
        QWidget *expected = focusAfter.isEmpty() ? e.group->findChild<QPushButton *>() : e.group->control(focusAfter);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(messages.shown().isEmpty());
        // The group is detached before the stack window is destroyed. Otherwise the window would
        // delete a child that the fixture's unique_ptr also deletes.
        layout->removeWidget(e.group.get());
        e.group->setParent(nullptr);
    }

    void streetCodeWithoutRowOpensSearch_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("owner: beside the form") << Target::Owner << false;
        QTest::newRow("address window: a dialog") << Target::AddressWindow << true;
    }
    void streetCodeWithoutRowOpensSearch()
    {
        QFETCH(Target, target);
        QFETCH(bool, dialog);
        Messages::Recorder messages;
        Editing e(*db, target);
        typeText(e.box("NUM_LOGR"), "9999");
        QTest::keyClick(e.box("NUM_LOGR"), Qt::Key_Return);
        // An unknown code opens the search preset to the code kind, with zero rows, and keeps 9999
        // in the record.
        QVERIFY(e.group->searchWindow());
        QCOMPARE(e.group->searchWindow()->kind()->currentText(), QStringLiteral("Núm lograd."));
        QCOMPARE(e.group->searchWindow()->countPanel(), QStringLiteral("Qt. registro: 0"));
        QCOMPARE(e.group->searchWindow()->searchPanel(), QStringLiteral("Núm lograd. - 9999"));
        QCOMPARE(e.value("NUM_LOGR").toInt(), 9999);
        // For the owner the window opens beside the form; for the address window it opens as a
        // modal dialog.
        QCOMPARE(e.group->searchWindow()->isModal(), dialog);
    }

    void keyInStreetNameZeroesCode_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("code");
        QTest::newRow("owner") << Target::Owner << 0;
        // The animal target keeps code 1001 and sequence 1 when its name is typed in; the other
        // targets reset both to 0.
        QTest::newRow("animal") << Target::Animal << 1001;
        QTest::newRow("address window") << Target::AddressWindow << 0;
    }
    void keyInStreetNameZeroesCode()
    {
        QFETCH(Target, target);
        QFETCH(int, code);
        Editing e(*db, target);
        e.address->setValue("NUM_LOGR", 1001);
        e.address->setValue("NUM_SEQU_LOGR", 1);
        typeText(e.box("NOM_LOGR"), "R");
        QCOMPARE(e.value("NUM_LOGR").toInt(), code);
        QCOMPARE(e.value("NUM_SEQU_LOGR").toInt(), code ? 1 : 0);
        QCOMPARE(e.box("NUM_LOGR")->text(), QString::number(code));
    }

    void streetNameLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("filled");  // code, sequence, neighbourhood, type
        QTest::newRow("apostrophe, one street") << "D'ÁVILA" << QVariantList{1003, 1, 101, "RUA"};
        // UNICA resolves to sequence 1 even though that row was written after sequence 2. Its type
        // XYZ is stored although it is missing from the type list.
        QTest::newRow("type missing from the list") << "UNICA" << QVariantList{1004, 1, 103, "XYZ"};
    }
    void streetNameLeft()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, filled);
        Messages::Recorder messages;
        Editing e(*db, Target::Animal);
        // The neighbourhood name set here must survive the lookup, which fills only the
        // neighbourhood code.
        e.address->setValue("NOM_BAIR", "ANTES");
        typeText(e.box("NOM_LOGR"), name);
        leave(e.box("NOM_LOGR"));
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!e.group->searchWindow());
        QCOMPARE(e.value("NUM_LOGR").toInt(), filled[0].toInt());
        QCOMPARE(e.value("NUM_SEQU_LOGR").toInt(), filled[1].toInt());
        QCOMPARE(e.value("NUM_BAIR").toInt(), filled[2].toInt());
        QCOMPARE(e.value("TIP_LOGR").toString(), filled[3].toString());
        QCOMPARE(e.value("NOM_BAIR").toString(), QStringLiteral("ANTES"));
    }

    void streetNameOfTwoStreetsListsBoth()
    {
        Editing e(*db, Target::Owner);
        typeText(e.box("NOM_LOGR"), "DAS FLORES");
        leave(e.box("NOM_LOGR"));
        TfrmEnderecoPesquisa *search = e.group->searchWindow();
        QVERIFY(search);
        QCOMPARE(search->kind()->currentText(), QStringLiteral("Logradouro"));
        // Street 1001 is called DAS FLORES only at sequence 1, but it crosses two neighbourhoods.
        // Street 1002 crosses one, which gives three rows.
        QCOMPARE(column(*search, "num_logr"), (QStringList{"1001", "1001", "1002"}));
        QCOMPARE(search->countPanel(), QStringLiteral("Qt. registro: 3"));
        QCOMPARE(search->searchPanel(), QStringLiteral("Logradouro - DAS FLORES"));
    }

    void findButtonOpensWithoutSearching()
    {
        Editing e(*db, Target::Owner);
        typeText(e.box("NOM_LOGR"), "DAS");
        // The button opens the search with the typed text filled in but runs no search.
        e.group->findChild<QPushButton *>()->click();
        QVERIFY(e.group->searchWindow());
        QCOMPARE(e.group->searchWindow()->text()->text(), QStringLiteral("DAS"));
        QCOMPARE(e.group->searchWindow()->rowCount(), 0);
    }

    void postcodeLookup_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariantList>("street");  // code, sequence, name, type
        QTest::addColumn<QString>("postcode");
        // The \r splits the question into two lines.
        const QString found = "Endereço do CEP correspondente localizado.\rDeseja preencher os campos?";
        // With no answer queued, these rows expect the fields to be filled, so the question is
        // taken as accepted.
        QTest::newRow("owner, leading zero") << Target::Owner << "01234567" << found
                                             << QVariantList{1001, 1, "DAS FLORES", "RUA"} << "01234567";
        QTest::newRow("type missing from the list") << Target::AddressWindow << "33333333" << found
                                                    << QVariantList{1004, 1, "UNICA", "XYZ"} << "33333333";
        QTest::newRow("animal, on leaving") << Target::Animal << "01234568" << found
                                            << QVariantList{1001, 1, "DAS FLORES", "RUA"} << "01234568";
        // Seven digits are rejected, but the typed value is still kept in the record.
        QTest::newRow("seven digits") << Target::Owner << "1234567" << "CEP invalido!" << QVariantList{} << "1234567";
        QTest::newRow("animal, seven digits") << Target::Animal << "1234567" << "CEP invalido!" << QVariantList{}
                                              << "1234567";
        // An unknown postcode is reported in the 99999-999 form and cleared from the record.
        QTest::newRow("unknown") << Target::Owner << "99999999" << "CEP não encontrado: 99999-999" << QVariantList{}
                                 << "";
    }
    void postcodeLookup()
    {
        QFETCH(Target, target);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QVariantList, street);
        QFETCH(QString, postcode);
        Messages::Recorder messages;
        Editing e(*db, target);
        QLineEdit *box = e.box("NUM_CEP");
        // Puts the cursor at the start so typed digits fill the box from its first position.
        box->setCursorPosition(0);
        typeText(box, typed);
        // The animal target looks the postcode up on leaving the box; the other targets do it on
        // Enter.
        if (target == Target::Animal)
            leave(box);
        else
            QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(e.value("NUM_CEP").toString(), postcode);
        if (postcode.isEmpty())
            QCOMPARE(box->text(), QStringLiteral("-"));
        if (street.isEmpty()) {
            QVERIFY(e.value("NUM_LOGR").isNull());
            return;
        }
        QCOMPARE(e.value("NUM_LOGR").toInt(), street[0].toInt());
        QCOMPARE(e.value("NUM_SEQU_LOGR").toInt(), street[1].toInt());
        QCOMPARE(e.value("NOM_LOGR").toString(), street[2].toString());
        QCOMPARE(e.value("TIP_LOGR").toString(), street[3].toString());
        QCOMPARE(e.box("NUM_LOGR")->text(), street[0].toString());
    }

    void postcodeAnsweredNoChangesNothing()
    {
        Messages::Recorder messages;
        // The next confirmation is answered no. The street stays unfilled, but the typed postcode
        // is kept.
        messages.answerNext(false);
        Editing e(*db, Target::Owner);
        e.box("NUM_CEP")->setCursorPosition(0);
        typeText(e.box("NUM_CEP"), "01234567");
        QTest::keyClick(e.box("NUM_CEP"), Qt::Key_Return);
        QVERIFY(e.value("NUM_LOGR").isNull());
        QCOMPARE(e.value("NUM_CEP").toString(), QStringLiteral("01234567"));
    }

    void houseNumberFillsPostcode_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("postcode");
        // The stretch 1000-1998 holds 150 only if its bounds compared as text.
        QTest::newRow("owner, any side") << Target::Owner << "150" << "01234567";
        QTest::newRow("animal, even side") << Target::Animal << "150" << "01234568";
        QTest::newRow("animal, odd side") << Target::Animal << "151" << "01234567";
        // 1500 is even and falls in the even stretch 1000 to 1998.
        QTest::newRow("animal, even, far") << Target::Animal << "1500" << "22222222";
        // No stretch of street 1001 reaches 5000, so the postcode stays empty.
        QTest::newRow("no stretch") << Target::Owner << "5000" << "";
        QTest::newRow("address window: no lookup") << Target::AddressWindow << "150" << "";
    }
    void houseNumberFillsPostcode()
    {
        QFETCH(Target, target);
        QFETCH(QString, number);
        QFETCH(QString, postcode);
        Editing e(*db, target);
        typeText(e.box("NUM_LOGR"), "1001");
        typeText(e.box("NUM_IMOV_LOGR"), number);
        leave(e.box("NUM_IMOV_LOGR"));
        QCOMPARE(e.value("NUM_CEP").toString(), postcode);
        // The box shows the postcode with a separator; once the dash is removed it must equal the
        // stored value.
        QCOMPARE(e.box("NUM_CEP")->text().remove('-'), postcode);
    }

    void neighbourhoodLists_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("street");
        QTest::addColumn<QStringList>("names");
        // Street 1002 crosses only JARDIM.
        QTest::newRow("by street") << Target::Owner << 1002 << QStringList{"JARDIM"};
        // Street 1004 crosses only OFICIAL, which has class 'o'. The fallback list holds the 'p'
        // neighbourhoods CENTRO and JARDIM.
        QTest::newRow("falls back to all") << Target::Owner << 1004 << QStringList{"CENTRO", "JARDIM"};
        // The address window lists all three neighbourhoods as "type name", whatever the street.
        QTest::newRow("fixed list") << Target::AddressWindow << 1002
                                    << QStringList{"BAIRRO CENTRO", "VILA JARDIM", "BAIRRO OFICIAL"};
    }
    void neighbourhoodLists()
    {
        QFETCH(Target, target);
        QFETCH(int, street);
        QFETCH(QStringList, names);
        Editing e(*db, target);
        typeText(e.box("NUM_LOGR"), QString::number(street));
        auto *list = qobject_cast<QComboBox *>(e.group->control("NUM_BAIR"));
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        QCOMPARE(shown, names);
        list->setCurrentIndex(list->count() - 1);
        // The group reports only the last word of the chosen item. For example, "BAIRRO OFICIAL"
        // gives "OFICIAL".
        QCOMPARE(e.group->neighbourhoodName(), names.last().split(' ').last());
    }

    void searchKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Street 1001 has 2 names across 2 neighbourhoods, giving 4 rows.
        QTest::newRow("street code") << "Núm lograd." << "1001"
                                     << QStringList{"ANTIGA FLORES", "ANTIGA FLORES", "DAS FLORES", "DAS FLORES"};
        // A code with letters finds nothing and shows no message.
        QTest::newRow("street code with letters") << "Núm lograd." << "10A1" << QStringList{};
        QTest::newRow("street name prefix") << "Logradouro" << "DAS" << QStringList{"DAS FLORES", "DAS FLORES",
                                                                                    "DAS FLORES"};
        QTest::newRow("apostrophe") << "Logradouro" << "D'Á" << QStringList{"D'ÁVILA", "D'ÁVILA"};
        // The percent sign is matched as a literal character, so it finds no street.
        QTest::newRow("wildcard taken as itself") << "Logradouro" << "%" << QStringList{};
        QTest::newRow("neighbourhood code") << "Núm. bairro" << "102"
                                            << QStringList{"ANTIGA FLORES", "DAS FLORES", "DAS FLORES"};
        QTest::newRow("neighbourhood name") << "Bairro" << "JAR"
                                            << QStringList{"ANTIGA FLORES", "DAS FLORES", "DAS FLORES"};
        // The 'o'-class neighbourhood is included here: 1003 once, plus both names of 1004.
        QTest::newRow("official class too") << "Bairro" << "OFI" << QStringList{"D'ÁVILA", "UNICA", "UNICA VELHA"};
        // The other kind ignores the text and returns all 9 search rows.
        QTest::newRow("other kind: every street")
            << "Outro" << "" << QStringList{"ANTIGA FLORES", "ANTIGA FLORES", "D'ÁVILA", "D'ÁVILA", "DAS FLORES",
                                             "DAS FLORES", "DAS FLORES", "UNICA", "UNICA VELHA"};
    }
    void searchKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        Messages::Recorder messages;
        Editing e(*db, Target::Owner);
        TfrmEnderecoPesquisa search(*db, e.group.get());
        // The window lives on the stack, so it must not delete itself when it closes.
        search.setAttribute(Qt::WA_DeleteOnClose, false);
        search.kind()->setCurrentText(kind);
        search.text()->setText(text);
        search.search();
        QVERIFY(messages.shown().isEmpty());
        QStringList found = column(search, "nom_logr");
        found.sort();  // the engines' collations may order punctuation apart
        QCOMPARE(found, names);
        QCOMPARE(search.countPanel(), QString("Qt. registro: %1").arg(names.size()));
    }

    void sortByTitleKeepsSearch()
    {
        Editing e(*db, Target::Owner);
        TfrmEnderecoPesquisa search(*db, e.group.get());
        search.setAttribute(Qt::WA_DeleteOnClose, false);
        search.kind()->setCurrentText("Logradouro");
        search.text()->setText("DAS");
        search.search();
        // Clicking the header of section 4 orders the rows by neighbourhood name; section 0 orders
        // them by street code.
        search.grid()->horizontalHeader()->sectionClicked(4);
        QCOMPARE(column(search, "nom_bair"), (QStringList{"CENTRO", "JARDIM", "JARDIM"}));
        search.grid()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(column(search, "num_logr"), (QStringList{"1001", "1001", "1002"}));
        // A new window sorts the same search.
        TfrmEnderecoPesquisa next(*db, e.group.get());
        next.setAttribute(Qt::WA_DeleteOnClose, false);
        // A fresh window re-sorts the last search of the process and gets the same 3 rows. This is
        // also why the first test must run before any search.
        next.sortBy(3);
        QCOMPARE(next.rowCount(), 3);
    }

    // Pages of two rows: equal names and neighbourhoods fall across page ends.
    void countsWholeResultLoadingAPageAtATime()
    {
        Editing e(*db, Target::Owner);
        TfrmEnderecoPesquisa search(*db, e.group.get());
        search.setAttribute(Qt::WA_DeleteOnClose, false);
        // Pages of two rows make equal names and neighbourhoods fall across page ends.
        search.list()->setPageSize(2);
        search.kind()->setCurrentText("Outro");
        search.search();
        // The count shows the whole result while only the first page of two rows is loaded.
        QCOMPARE(search.countPanel(), QStringLiteral("Qt. registro: 9"));
        QCOMPARE(search.rowCount(), 2);
        while (search.list()->canFetchMore())
            search.list()->fetchMore();
        QStringList names = column(search, "nom_logr");
        names.sort();
        QCOMPARE(names, (QStringList{"ANTIGA FLORES", "ANTIGA FLORES", "D'ÁVILA", "D'ÁVILA", "DAS FLORES",
                                     "DAS FLORES", "DAS FLORES", "UNICA", "UNICA VELHA"}));

        search.grid()->horizontalHeader()->sectionClicked(4);
        QCOMPARE(search.countPanel(), QStringLiteral("Qt. registro: 9"));
        // Re-sorting reloads from the first page, keeps the total, and hides column 1.
        QCOMPARE(search.rowCount(), 2);
        QVERIFY(search.grid()->isColumnHidden(1));
        while (search.list()->canFetchMore())
            search.list()->fetchMore();
        // Rows are ordered by neighbourhood, then by street code, then by sequence. The check
        // makes sure rows tied across page ends are neither lost nor repeated.
        QCOMPARE(column(search, "nom_bair"), (QStringList{"CENTRO", "CENTRO", "CENTRO", "JARDIM", "JARDIM", "JARDIM",
                                                          "OFICIAL", "OFICIAL", "OFICIAL"}));
        QCOMPARE(column(search, "num_logr"),
                 (QStringList{"1001", "1001", "1003", "1001", "1001", "1002", "1003", "1004", "1004"}));
        QCOMPARE(column(search, "num_sequ_logr"), (QStringList{"1", "2", "1", "1", "2", "1", "1", "1", "2"}));
    }

    void okWritesIntoTarget_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("neighbourhoodName");
        QTest::newRow("owner") << Target::Owner << true << "JARDIM";
        QTest::newRow("address window") << Target::AddressWindow << true << "JARDIM";
        QTest::newRow("not editing") << Target::Owner << false << "";
    }
    void okWritesIntoTarget()
    {
        QFETCH(Target, target);
        QFETCH(bool, editing);
        QFETCH(QString, neighbourhoodName);
        Editing e(*db, target, editing);
        // Opens a search by street code 1002 that runs at once and finds one row.
        QPointer<TfrmEnderecoPesquisa> search = TfrmEnderecoPesquisa::open(*e.group, "Núm lograd.", "1002", true);
        QCOMPARE(search->rowCount(), 1);
        QTest::keyClick(search->grid(), Qt::Key_Return);
        // Enter on the grid accepts the row and closes the window. QTRY_VERIFY waits until the
        // window is deleted and the guarded pointer reads null.
        QTRY_VERIFY(!search);
        if (!editing) {
            // With no row appended, accepting writes nothing and appends no row.
            QVERIFY(e.address->rowCount() == 0);
            return;
        }
        QCOMPARE(e.value("NUM_LOGR").toInt(), 1002);
        QCOMPARE(e.value("NOM_LOGR").toString(), QStringLiteral("DAS FLORES"));
        QCOMPARE(e.value("TIP_LOGR").toString(), QStringLiteral("AVE"));
        QCOMPARE(e.value("NUM_SEQU_LOGR").toInt(), 1);
        // Accepting fills the neighbourhood code and name from the chosen row, 102 and JARDIM.
        QCOMPARE(e.value("NUM_BAIR").toInt(), 102);
        QCOMPARE(e.value("NOM_BAIR").toString(), neighbourhoodName);
        QCOMPARE(e.box("NOM_LOGR")->text(), QStringLiteral("DAS FLORES"));
    }

    void okWithoutRowOrOpenerWritesNothing()
    {
        Editing e(*db, Target::Owner);
        e.address->setValue("NOM_LOGR", "ANTES");
        QPointer<TfrmEnderecoPesquisa> empty = TfrmEnderecoPesquisa::open(*e.group, "Núm lograd.", "9999", true);
        // Accepting with no result row closes the window and leaves the typed name alone.
        empty->ok();
        QTRY_VERIFY(!empty);
        QCOMPARE(e.value("NOM_LOGR").toString(), QStringLiteral("ANTES"));

        auto *group = new AddressGroup(*db, Target::Owner);
        group->bind(*e.address);
        QPointer<TfrmEnderecoPesquisa> orphan = TfrmEnderecoPesquisa::open(*group, "Núm lograd.", "1002", true);
        // The opening group is deleted first, so accepting the window has no group to write into
        // and the record keeps "ANTES".
        delete group;
        orphan->ok();
        QTRY_VERIFY(!orphan);
        QCOMPARE(e.value("NOM_LOGR").toString(), QStringLiteral("ANTES"));
    }
};

// QTEST_MAIN supplies main() and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStreetLookups)
#include "tst_street_lookups.moc"
