/*
 * Qt Test cases for two owner search windows over the small registry described above the class:
 * TfrmConsultaProprietario lists active owners with their animals, and TfrmProprietarioPesquisa
 * lists owners of every status and hands one to a receiver with a side number. init builds the
 * registry through the address, owner and animal helpers, keeping each new key in ids by name so
 * that data rows can write "#NAME" for a key. Each case chooses a search kind and text, runs the
 * search, and then checks the grid rows as "OWNER/ANIMAL" strings. It also checks the status text,
 * the messages recorded or what the receiver callback got.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/Statement.h"
#include "registry/TfrmConsultaProprietario.h"
#include "registry/TfrmPropAnimal.h"
#include "registry/TfrmProprietarioPesquisa.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// A small registry:
//   ZULMIRA D'ÁVILA, CPF 111.444.777-35, CI ZZ1234, RUA DAS FLORES ZZ 120:
//       ZZREX (chip "982 000 123 456 789"), ZZMIMI (chip "982000999"), ZZTOBY (no chip)
//   ZULEIDE SOUZA, CNPJ 12.ABC.345/01DE-35, AV BRASIL ZZ, no animals
//   ZULU INATIVO (inactive), RUA DAS FLORES ZZ: ZZBOB (chip "982000123")
//   ZORRO SEM ENDERECO, whose address row is missing: ZZDUKE
class TestOwnerSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // The names are unique across owners and animals, so one hash serves both.
    QHash<QString, qint64> ids;  // owners and animals by name

    // Takes the new row's key as the column's maximum right after an insert, which relies on the
    // keys growing with each insert.
    qint64 lastKey(const QString &table, const QString &key)
    {
        return Statement(db->orva(), QString("SELECT max(%1) FROM %2").arg(key, table)).scalar().toLongLong();
    }

    // QVariant() leaves a column null; the address type, street and number are the parts that the
    // grids' address texts are built from.
    qint64 address(const QVariant &type, const QString &street, const QVariant &number, const QVariant &complement,
                   const QVariant &neighbourhood)
    {
        Statement(db->orva(), "INSERT INTO endereco (TIP_LOGR, NOM_LOGR, NUM_IMOV_LOGR, DES_CMPL_ENDR, NOM_BAIR) "
                              "VALUES (:t, :n, :num, :c, :b)")
            .bind(":t", type).bind(":n", street).bind(":num", number).bind(":c", complement).bind(":b", neighbourhood)
            .exec();
        return lastKey("endereco", "Id_Endereco");
    }

    // Every owner gets the same mobile phone; the status defaults to ATIVO.
    void owner(const QString &name, const QString &tax, const QString &card, qint64 addressId,
               const QString &status = "ATIVO")
    {
        Statement(db->orva(), "INSERT INTO proprietario (Nome, Num_CPF_CNPJ, Num_CI, Id_Endereco, Status_Registro, "
                              "Telefone_Celular) VALUES (:n, :t, :c, :e, :s, '(11)99999-0000')")
            .bind(":n", name).bind(":t", tax).bind(":c", card).bind(":e", addressId).bind(":s", status)
            .exec();
        ids[name] = lastKey("proprietario", "Id_Proprietario");
    }

    // The owner is found by name in ids; an unknown name would bind 0.
    void animal(const QString &ownerName, const QString &name, const QVariant &chip)
    {
        Statement(db->orva(), "INSERT INTO animal (Id_Proprietario, Nome, Num_Microchip) VALUES (:p, :n, :c)")
            .bind(":p", ids.value(ownerName)).bind(":n", name).bind(":c", chip)
            .exec();
        ids[name] = lastKey("animal", "Id_Animal");
    }

    // "OWNER/ANIMAL" for each row of a grid, in the grid's order.
    static QStringList rows(const PagedListModel &model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.value(row, "Nome").toString() + "/" + model.value(row, "nome_animal").toString();
        return list;
    }

    // The kind is chosen by its visible text, the text is set, and locate runs the search.
    void consult(TfrmConsultaProprietario &w, const QString &kind, const QString &text)
    {
        w.fieldList()->setCurrentIndex(w.fieldList()->findText(kind));
        w.textField()->setText(text);
        w.locate();
    }

private slots:
    void init()
    {
        db = TestDatabase::fresh();
        ids.clear();
        // A null value typed as int, so the house number column gets a typed null.
        const QVariant noNumber(QMetaType::fromType<int>());
        const qint64 flores = address("RUA", "DAS FLORES ZZ", 120, "APTO 3", "CENTRO");
        owner("ZULMIRA D'ÁVILA", "11144477735", "ZZ1234", flores);
        animal("ZULMIRA D'ÁVILA", "ZZREX", "982 000 123 456 789");
        animal("ZULMIRA D'ÁVILA", "ZZMIMI", "982000999");
        animal("ZULMIRA D'ÁVILA", "ZZTOBY", QVariant());
        // The CNPJ is stored with letters among its digits, for the alphanumeric prefix search.
        owner("ZULEIDE SOUZA", "12ABC34501DE35", "ZY999", address("AV", "BRASIL ZZ", noNumber, QVariant(), QVariant()));
        owner("ZULU INATIVO", "98765432100", "ZZ1235", address("RUA", "DAS FLORES ZZ", 5, QVariant(), QVariant()),
              "INATIVO");
        animal("ZULU INATIVO", "ZZBOB", "982000123");
        // Address key 999999 has no endereco row, which is how ZORRO lacks an address.
        owner("ZORRO SEM ENDERECO", "55566677788", "ZX1", 999999);
        animal("ZORRO SEM ENDERECO", "ZZDUKE", "77");
    }
    void cleanup() { db.reset(); }

    void consultFindsActiveOwnersByEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList zulmira{"ZULMIRA D'ÁVILA/ZZREX", "ZULMIRA D'ÁVILA/ZZMIMI", "ZULMIRA D'ÁVILA/ZZTOBY"};
        QTest::newRow("owner code") << "Código prop." << "#ZULMIRA D'ÁVILA" << zulmira;
        // Letters in a code find nothing, and show no message.
        QTest::newRow("owner code with letters") << "Código prop." << "12A" << QStringList();
        QTest::newRow("name with apostrophe") << "Nome prop." << "ZULMIRA D'Á" << zulmira;
        // ZULEIDE has no animals and is listed once with an empty animal; ZULU is inactive, and
        // ZORRO has no address row.
        QTest::newRow("name, owner without animals listed once")
            << "Nome prop." << "ZUL" << zulmira + QStringList{"ZULEIDE SOUZA/"};
        QTest::newRow("name, owner without address row") << "Nome prop." << "ZORRO" << QStringList();
        // The punctuation is dropped before the number is compared.
        QTest::newRow("cpf typed with punctuation") << "CPF / CNPJ" << "111.444.777-35" << zulmira;
        QTest::newRow("alphanumeric cnpj prefix") << "CPF / CNPJ" << "12.ABC.345" << QStringList{"ZULEIDE SOUZA/"};
        // "ZZ123" also starts ZULU's card ZZ1235, but ZULU is inactive.
        QTest::newRow("identity card") << "C. Identidade" << "ZZ123" << zulmira;
        // ZULU's address is on this street too, and his ZZBOB is left out because ZULU is
        // inactive.
        QTest::newRow("street, animals of active owners") << "Logradouro" << "DAS FLORES" << zulmira;
        QTest::newRow("animal code") << "Cód. Animal" << "#ZZMIMI" << QStringList{"ZULMIRA D'ÁVILA/ZZMIMI"};
        QTest::newRow("animal code with letters") << "Cód. Animal" << "X1" << QStringList();
        // An animal-name search lists ZZDUKE even though his owner's address row is missing.
        QTest::newRow("animal name, owner without address")
            << "Nome Animal" << "ZZ"
            << QStringList{"ZULMIRA D'ÁVILA/ZZREX", "ZULMIRA D'ÁVILA/ZZMIMI", "ZULMIRA D'ÁVILA/ZZTOBY",
                           "ZORRO SEM ENDERECO/ZZDUKE"};
        // Blanks are removed on both sides and the digits may match anywhere: "0001 23" becomes
        // 000123, found inside 982000123456789; ZZBOB's 982000123 also holds it, but his owner is
        // inactive.
        QTest::newRow("microchip typed with blanks, anywhere")
            << "Microchip" << "0001 23" << QStringList{"ZULMIRA D'ÁVILA/ZZREX"};
        // "2000 999" becomes 2000999, found inside ZZMIMI's 982000999.
        QTest::newRow("microchip stored without blanks") << "Microchip" << "2000 999" << QStringList{"ZULMIRA D'ÁVILA/ZZMIMI"};
        // A typed % is matched as the character itself, and no chip holds one.
        QTest::newRow("microchip wildcard is itself") << "Microchip" << "%" << QStringList();
    }

    void consultFindsActiveOwnersByEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // "#NAME" becomes that owner's or animal's key.
        if (text.startsWith('#'))
            text = QString::number(ids.value(text.mid(1)));
        Messages::Recorder messages;
        TfrmConsultaProprietario w(*db);
        consult(w, kind, text);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        QStringList listed = rows(*w.rows());
        // Owners come in the order of their keys; ZORRO was created last.
        QCOMPARE(listed, found);
        // The status counts the rows found, with the text compared exactly.
        QCOMPARE(w.statusText(), QString::number(found.size()) + " registros encontrado.");
    }

    void consultAsksForKindAndText()
    {
        Messages::Recorder messages;
        TfrmConsultaProprietario w(*db);
        // A blank text and an empty kind each show the same message and list nothing.
        consult(w, "Nome prop.", "  ");
        consult(w, "", "ZUL");
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.lastText(), "Falta selecionar o campo ou o texto para a pesquisa. ");
        QCOMPARE(w.rows()->rowCount(), 0);
    }

    void consultShowsTheAddressAndSortsByTitle()
    {
        TfrmConsultaProprietario w(*db);
        consult(w, "Nome prop.", "ZULMIRA");
        // The address is the grid's last column.
        const int address = w.rows()->columnCount() - 1;
        // Type, street and number joined by blanks, then two blanks and the complement; the
        // neighbourhood is not shown.
        QCOMPARE(w.rows()->index(0, address).data().toString(), "RUA DAS FLORES ZZ 120  APTO 3");
        // Clicking the "Animal" title sorts by animal name, giving ZZMIMI, ZZREX, ZZTOBY.
        w.grid()->horizontalHeader()->sectionClicked(3);  // "Animal"
        QCOMPARE(rows(*w.rows()),
                 QStringList({"ZULMIRA D'ÁVILA/ZZMIMI", "ZULMIRA D'ÁVILA/ZZREX", "ZULMIRA D'ÁVILA/ZZTOBY"}));
        // This column is not sortable, so the sort stays on column 3.
        w.grid()->horizontalHeader()->sectionClicked(8);  // "CPF/CNPJ" does not sort
        QCOMPARE(w.rows()->sortedColumn(), 3);
    }

    void okHandsTheOwnerAndAnimalToTheOpener()
    {
        QWidget opener;
        QList<std::pair<qint64, qint64>> received;
        bool accept = false;
        TfrmConsultaProprietario w(*db);
        // The receiver records each owner and animal handed to it and returns whether it accepts
        // them.
        w.setReceiver(&opener, [&](qint64 ownerId, qint64 animalId) {
            received.append({ownerId, animalId});
            return accept;
        });
        w.show();
        consult(w, "Nome prop.", "ZUL");
        // In key order, row 1 is ZULMIRA with ZZMIMI.
        w.grid()->setCurrentIndex(w.rows()->index(1, 0));
        w.confirm();  // refused by the opener: the consult stays open
        QVERIFY(w.isVisible());
        accept = true;
        // Accepted this time, so the consult closes.
        QTest::keyClick(w.grid(), Qt::Key_A);  // any key typed is "&OK"
        QVERIFY(!w.isVisible());
        w.show();
        // Row 3 is ZULEIDE, who has no animals, so the animal is handed as 0.
        w.grid()->setCurrentIndex(w.rows()->index(3, 0));  // the owner without animals
        w.confirm();
        const qint64 zulmira = ids.value("ZULMIRA D'ÁVILA");
        // ZZMIMI is handed twice, once refused and once accepted, then ZULEIDE with 0.
        QCOMPARE(received, (QList<std::pair<qint64, qint64>>{
                               {zulmira, ids.value("ZZMIMI")}, {zulmira, ids.value("ZZMIMI")},
                               {ids.value("ZULEIDE SOUZA"), 0}}));
    }

    // A microchip search names the animal to select already, before "&OK".
    void aMicrochipSearchSetsThePendingAnimal()
    {
        TfrmPropAnimal registration(*db);
        registration.show();
        // The search opens the consult as its own top-level window, found next by its type.
        registration.searchOwner();
        TfrmConsultaProprietario *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<TfrmConsultaProprietario *>(top))
                w = found;
        }
        QVERIFY(w);
        // "000 123" matches ZZREX and ZZBOB, but only ZZREX's owner is active, so ZZREX becomes
        // the pending animal.
        consult(*w, "Microchip", "000 123");  // ZZBOB's owner is inactive
        QCOMPARE(registration.pendingAnimalId(), ids.value("ZZREX"));
        // A search of another kind leaves the pending animal unchanged.
        consult(*w, "Nome prop.", "ZULEIDE");
        QCOMPARE(registration.pendingAnimalId(), ids.value("ZZREX"));
        // A chip matching nothing resets the pending animal to 0.
        consult(*w, "Microchip", "555");
        QCOMPARE(registration.pendingAnimalId(), 0);
        w->close();
    }

    void okWithoutRowsOrOpenerWritesNothing()
    {
        Messages::Recorder messages;
        // Made on the heap so that it can be deleted while the consult still names it as receiver.
        auto *opener = new QWidget;
        int calls = 0;
        TfrmConsultaProprietario w(*db);
        w.setReceiver(opener, [&](qint64, qint64) { return ++calls > 0; });
        w.show();
        // With no rows, confirming shows a message and closes the consult.
        w.confirm();
        QCOMPARE(messages.lastText(), "Nenhum registro localizado!");
        QVERIFY(!w.isVisible());
        w.show();
        consult(w, "Nome prop.", "ZUL");
        // Once the opener is gone, confirming calls nothing and just closes.
        delete opener;
        w.confirm();
        QCOMPARE(calls, 0);
        QVERIFY(!w.isVisible());
    }

    void aOneLetterConsultLoadsLazily()
    {
        // Thirty more owners, all starting with Z and all given the last address made, AV BRASIL
        // ZZ.
        for (int i = 0; i < 30; ++i)
            owner(QString("ZEBRA %1").arg(i), QString(), QString(), lastKey("endereco", "Id_Endereco"));
        TfrmConsultaProprietario w(*db);
        w.rows()->setPageSize(10);
        consult(w, "Nome prop.", "Z");
        // "Z" finds 34 rows: ZULMIRA's three animals, ZULEIDE once and the 30 ZEBRAs; ZULU is
        // inactive and ZORRO has no address row.
        QCOMPARE(w.statusText(), "34 registros encontrado.");
        // Only the first page of 10 rows is loaded, while the status counts all of them.
        QCOMPARE(w.rows()->rowCount(), 10);
    }

    void pickerShowsTheComputedAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        // The picker writes the street, "nº" and the number, "; " and the complement, then
        // "Bairro:" and the neighbourhood with no blank before it.
        QTest::newRow("every part") << "ZULMIRA D'ÁVILA" << "RUA DAS FLORES ZZ nº 120; APTO 3Bairro: CENTRO";
        // With a null number and no complement or neighbourhood, only the type and street are
        // shown.
        QTest::newRow("type and name only") << "ZULEIDE SOUZA" << "AV BRASIL ZZ";
        // A missing address row gives this text instead.
        QTest::newRow("address row missing") << "ZORRO SEM ENDERECO" << "Endereço não encontrado.";
    }

    void pickerShowsTheComputedAddress()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        TfrmProprietarioPesquisa w(*db);
        w.fieldList()->setCurrentText("Nome");
        w.textField()->setText(name);
        w.search();
        QCOMPARE(w.rows()->rowCount(), 1);
        // Column 3 holds the computed address.
        QCOMPARE(w.rows()->index(0, 3).data().toString(), address);
    }

    // Typed in small letters, found in capitals as the names and streets are kept.
    void pickerTypesInCapitals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("name") << "Nome" << "zulmira d'" << "ZULMIRA D'ÁVILA";
        QTest::newRow("street") << "Logradouro" << "brasil" << "ZULEIDE SOUZA";
    }
    void pickerTypesInCapitals()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TfrmProprietarioPesquisa w(*db);
        w.fieldList()->setCurrentText(field);
        // The box turns letters typed in small case into capitals.
        typeText(w.textField(), typed);
        QCOMPARE(w.textField()->text(), typed.toUpper());
        w.search();
        QCOMPARE(w.rows()->rowCount(), 1);
        QCOMPARE(w.rows()->value(0, "Nome").toString(), found);
    }

    void pickerFindsOwnersOfEveryStatus_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The picker finds ZULU though he is inactive.
        QTest::newRow("code") << "Código" << "#ZULU INATIVO" << QStringList{"ZULU INATIVO/"};
        QTest::newRow("code with letters") << "Código" << "1A" << QStringList();
        // The leading blank is ignored.
        QTest::newRow("name with apostrophe") << "Nome" << " ZULMIRA D'" << QStringList{"ZULMIRA D'ÁVILA/"};
        QTest::newRow("whole cpf with punctuation") << "CPF/CNPJ" << "111.444.777-35" << QStringList{"ZULMIRA D'ÁVILA/"};
        // Only a whole number is matched, so a part of one finds nothing.
        QTest::newRow("part of a cpf") << "CPF/CNPJ" << "111444" << QStringList();
        // Both owners on the street, the inactive one included, in key order.
        QTest::newRow("street") << "Logradouro" << "DAS FLORES" << QStringList{"ZULMIRA D'ÁVILA/", "ZULU INATIVO/"};
    }

    void pickerFindsOwnersOfEveryStatus()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        if (text.startsWith('#'))
            text = QString::number(ids.value(text.mid(1)));
        Messages::Recorder messages;
        TfrmProprietarioPesquisa w(*db);
        w.fieldList()->setCurrentText(field);
        w.textField()->setText(text);
        w.search();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(rows(*w.rows()), found);
    }

    void pickerFillsItsSideAsTheRowChanges()
    {
        struct Filled {
            int side;
            qint64 owner;
            QString name, address;
            // The defaulted comparison lets QCOMPARE compare lists of Filled.
            bool operator==(const Filled &) const = default;
        };
        QList<Filled> filled;
        auto *opener = new QWidget;
        TfrmProprietarioPesquisa w(*db);
        // The side given here comes back in every call to the receiver.
        w.setSide(2);
        w.setReceiver(opener, [&](int side, qint64 owner, const QString &name, const QString &address) {
            filled.append({side, owner, name, address});
        });
        w.show();
        w.fieldList()->setCurrentText("Logradouro");
        w.textField()->setText("DAS FLORES");
        w.search();
        w.grid()->setCurrentIndex(w.rows()->index(1, 0));
        // Return confirms the current row and closes the picker.
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        const Filled zulmira{2, ids.value("ZULMIRA D'ÁVILA"), "ZULMIRA D'ÁVILA",
                             "RUA DAS FLORES ZZ nº 120; APTO 3Bairro: CENTRO"};
        const Filled zulu{2, ids.value("ZULU INATIVO"), "ZULU INATIVO", "RUA DAS FLORES ZZ nº 5; "};
        // The receiver is called as the current row changes and once more on confirming: ZULMIRA
        // when the results appear, ZULU on the move to row 1, ZULU again on Return; ZULU's address
        // without a complement ends in "; ".
        QCOMPARE(filled, (QList<Filled>{zulmira, zulu, zulu}));

        w.show();
        // With the opener deleted, neither the row change nor the confirmation reaches the
        // receiver.
        delete opener;
        w.grid()->setCurrentIndex(w.rows()->index(0, 0));
        w.confirm();
        QCOMPARE(filled.size(), 3);
    }

    void pickerAsksForFieldAndText()
    {
        Messages::Recorder messages;
        TfrmProprietarioPesquisa w(*db);
        // A search without a field asks for one, and a field without text asks for the text.
        w.search();
        QCOMPARE(messages.lastText(), "Selecione o campo a ser pesquisado.");
        w.fieldList()->setCurrentText("Nome");
        w.search();
        QCOMPARE(messages.lastText(), "Digite o texto à ser pesquisado.");
        // An unknown field with text shows no message and lists every owner, so its total equals
        // the proprietario count.
        w.fieldList()->setCurrentText("Outro");  // no such field: every owner
        w.textField()->setText("X");
        w.search();
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(w.rows()->totalCount(), Statement(db->orva(), "SELECT count(*) FROM proprietario").scalar().toLongLong());
    }
};

QTEST_MAIN(TestOwnerSearch)
#include "tst_owner_search.moc"
