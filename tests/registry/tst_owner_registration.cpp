/*
 * Qt Test cases that drive the owner registration window, TfrmPropAnimal, against a fresh database
 * built for each case by init; cleanup destroys the window before the database it refers to. Most
 * cases open the window with open(), fill a complete owner with fill(), then call postOwner,
 * editOwner, loadOwner or deleteOwner. They then check the shown messages, the owners record set's
 * state and the row counts in proprietario, endereco and usuario. A Messages::Recorder made before
 * the action captures what is shown and can preset the answer to the next question. The validation
 * case is data-driven: each row changes one or two parts of a NewOwner and expects one exact
 * message.
 */
#include "TestDatabase.h"
#include "Typing.h"

#include "data/PasswordDigest.h"
#include "schema/DemoData.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "registry/TfrmPropAnimal.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

namespace {

// A complete new owner, as a clerk would fill it in; each case breaks one part.
struct NewOwner {
    // Held as a QVariant so that a validation row can set it to an invalid QVariant and leave the
    // unit empty.
    QVariant unit = 1;
    QString name = "MARIA D'ÁVILA SOUZA";
    QString phone = "(37)3222-1111";
    QString personType = "FÍSICA";
    // Typed with its mask punctuation; the saved owner's number is checked later as the bare
    // digits 11144477735.
    QString taxNumber = "111.444.777-35";
    QString email = "maria@exemplo.com";
    // Ten characters, the length the password rule accepts; the five-character "SENHA" is refused.
    QString password = "SENHA12345";
    // The keys are the address record's column names as fill() writes them; a validation row whose
    // key matches none of the owner parts replaces the value under that key, usually with an
    // invalid QVariant.
    QVariantMap address = {{"Id_Distrito", 1}, {"TIP_LOGR", "R"}, {"NUM_LOGR", 1001}, {"NUM_SEQU_LOGR", 1},
                           {"NOM_LOGR", "DAS FLORES"}, {"NUM_IMOV_LOGR", "120"}, {"NUM_BAIR", 3},
                           {"NUM_CEP", "35500001"}};
};

} // namespace

class TestOwnerRegistration : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    // Kept as a member so that cleanup can destroy it before the database; each call to open()
    // replaces the previous window.
    std::unique_ptr<TfrmPropAnimal> window;

    // Runs one query on the orva connection and returns its scalar result; used for counts and
    // single looked-up columns.
    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }

    // Waits until the window is active so that the later setFocus calls really move the focus and
    // fire the boxes' leave checks.
    TfrmPropAnimal &open()
    {
        window = std::make_unique<TfrmPropAnimal>(*db);
        window->show();
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        return *window;
    }

    // Fills the window's rows as the lookups and typing would.
    void fill(TfrmPropAnimal &w, const NewOwner &o)
    {
        // Starts a new owner, which puts the owners record set in the Inserting state.
        w.appendOwner();
        RecordSet &owner = w.owners();
        owner.setValue("Id_Unidade_Trabalho", o.unit);
        owner.setValue("Nome", o.name);
        owner.setValue("Telefone_Residencial", o.phone);
        // The person type is chosen on the combo box by its text; findText gives -1 for "", so the
        // "no person type" rows leave nothing selected.
        auto *personType = static_cast<QComboBox *>(w.control("Tipo_Pessoa"));
        personType->setCurrentIndex(personType->findText(o.personType));
        // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand, as typing
        // would emit it.
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setText(o.taxNumber);
        emit number->textEdited(number->text());
        owner.setValue("Email_Proprietario", o.email);
        // The password goes into the Senha box rather than through the owners record set.
        static_cast<QLineEdit *>(w.control("Senha"))->setText(o.password);
        // Invalid QVariants in the map empty the matching address fields.
        for (auto it = o.address.begin(); it != o.address.end(); ++it)
            w.address().setValue(it.key(), it.value());
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup()
    {
        // The window goes first because it holds a reference to *db.
        window.reset();
        db.reset();
    }

    // Each row breaks one check, or two where the earlier one must be told.
    void validationRunsInOrderAndWritesNothing_data()
    {
        QTest::addColumn<QVariantMap>("breaks");
        QTest::addColumn<QString>("message");
        // An invalid QVariant, used to empty a unit or an address field.
        const QVariant none;
        const QString badCpf = "123.456.789-00";
        // The test body gives this e-mail to user 1 for every row, so using it stands for an
        // e-mail already in usuario.
        const QString staffEmail = "admin@prefeitura.gov.br";
        // Adds one data row with its tag, the parts to break and the single message expected.
        const auto row = [](const char *tag, const QVariantMap &breaks, const QString &message) {
            QTest::newRow(tag) << breaks << message;
        };
        row("unit", {{"unit", none}}, "Falta preencher campo unidade.");
        // Paired rows like this one expect the earlier check's message, which pins the order in
        // which the checks run.
        row("unit before name", {{"unit", none}, {"name", ""}}, "Falta preencher campo unidade.");
        row("no name", {{"name", "  "}}, "Falta preencher campo nome do proprietário.");
        row("one word", {{"name", "MARIA"}}, "Falta informar o sobre nome do proprietário.");
        row("one word before phone", {{"name", "MARIA"}, {"phone", "()-"}},
            "Falta informar o sobre nome do proprietário.");
        // The phone mask with no digits typed counts as an empty phone.
        row("empty phone mask", {{"phone", "()-"}}, "Falta informar o número o telefone.");
        row("phone before person type", {{"phone", "()-"}, {"personType", ""}}, "Falta informar o número o telefone.");
        row("no person type", {{"personType", ""}}, "Falta selecionar o campo CPF/CNPJ.");
        row("person type before e-mail", {{"personType", ""}, {"email", ""}}, "Falta selecionar o campo CPF/CNPJ.");
        // The expected text ends in a blank, and the comparison is exact.
        row("no e-mail", {{"email", ""}}, "Falta informar o e-mail. ");
        row("bad e-mail", {{"email", "maria@b.com"}}, "E-mail invalido.");
        row("bad e-mail before password", {{"email", "maria@b.com"}, {"password", ""}}, "E-mail invalido.");
        row("no password", {{"password", ""}}, "Falta informa a senha.");
        // Five characters, short of the ten required.
        row("short password", {{"password", "SENHA"}}, "A senha deve ter 10 caracteres.");
        row("password before district", {{"password", "SENHA"}, {"Id_Distrito", none}},
            "A senha deve ter 10 caracteres.");
        row("no district", {{"Id_Distrito", none}}, "Falta preencher campo distrito.");
        row("district before street type", {{"Id_Distrito", none}, {"TIP_LOGR", none}},
            "Falta preencher campo distrito.");
        row("no street type", {{"TIP_LOGR", none}}, "Falta preencher o tipo de logradouro.");
        row("no street code", {{"NUM_LOGR", none}}, "Falta preencher o código do logradouro.");
        row("street code before sequence", {{"NUM_LOGR", none}, {"NUM_SEQU_LOGR", none}},
            "Falta preencher o código do logradouro.");
        row("no sequence", {{"NUM_SEQU_LOGR", none}}, "Falta preencher o campo Seq. Reveja o endereço do proprietário.");
        row("no street name", {{"NOM_LOGR", none}}, "Falta preencher o campo logradouro.");
        row("street name before house number", {{"NOM_LOGR", none}, {"NUM_IMOV_LOGR", none}},
            "Falta preencher o campo logradouro.");
        row("no house number", {{"NUM_IMOV_LOGR", none}}, "Falta preencher o número do imóvel.");
        row("no neighbourhood", {{"NUM_BAIR", none}}, "Falta preencher o bairro do proprietário.");
        row("neighbourhood before CPF", {{"NUM_BAIR", none}, {"taxNumber", badCpf}},
            "Falta preencher o bairro do proprietário.");
        row("bad CPF", {{"taxNumber", badCpf}}, "CPF Inválido.");
        // Switching the person type to JURÍDICA makes the number be checked as a CNPJ.
        row("bad CNPJ", {{"personType", "JURÍDICA"}, {"taxNumber", "12.345.678/0001-00"}}, "CNPJ invalido!");
        row("CPF before a taken e-mail", {{"taxNumber", badCpf}, {"email", staffEmail}}, "CPF Inválido.");
        // "registered" inserts another active owner with the default number's digits before the
        // window opens.
        row("number taken", {{"registered", true}}, "CPF/CNPJ já cadastrado.");
        row("number taken before e-mail taken", {{"registered", true}, {"email", staffEmail}},
            "CPF/CNPJ já cadastrado.");
        row("staff e-mail", {{"email", staffEmail}}, "E-mail já cadastrado na base de dados.");
        // The same staff e-mail in other capitals is still found, so the comparison ignores case.
        row("staff e-mail in other capitals", {{"email", "Admin@Prefeitura.GOV.br"}},
            "E-mail já cadastrado na base de dados.");
    }

    void validationRunsInOrderAndWritesNothing()
    {
        QFETCH(QVariantMap, breaks);
        QFETCH(QString, message);
        // Gives user 1 the staff e-mail in every row, for the e-mail-taken rows.
        Statement(db->orva(), "UPDATE usuario SET Email_usu = 'admin@prefeitura.gov.br' WHERE Id_Usuario = 1").exec();
        NewOwner o;
        // Applies the row's breaks to a complete owner; a key that names no owner part replaces
        // that address field.
        for (auto it = breaks.begin(); it != breaks.end(); ++it) {
            const QString part = it.key();
            const QVariant value = it.value();
            if (part == "unit")
                o.unit = value;
            else if (part == "name")
                o.name = value.toString();
            else if (part == "phone")
                o.phone = value.toString();
            else if (part == "personType")
                o.personType = value.toString();
            else if (part == "email")
                o.email = value.toString();
            else if (part == "password")
                o.password = value.toString();
            else if (part == "taxNumber")
                o.taxNumber = value.toString();
            else if (part == "registered")
                Statement(db->orva(), "INSERT INTO proprietario (Nome, Num_CPF_CNPJ, Status_Registro) "
                                      "VALUES ('JOSE DA SILVA', '11144477735', 'ATIVO')").exec();
            else
                o.address.insert(part, value);
        }
        // Counted after the possible insert, so the later comparison sees only what postOwner
        // writes.
        const int owners = scalar("SELECT count(*) FROM proprietario").toInt();
        TfrmPropAnimal &w = open();
        fill(w, o);
        // Made after fill, so only the messages of postOwner are counted.
        Messages::Recorder messages;
        QVERIFY(!w.postOwner());
        // Exactly one message, so the first failing check stops the others from being reported.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        // The refused owner stays in Inserting, so the clerk can correct it and post again.
        QCOMPARE(w.owners().state(), RecordSet::State::Inserting);
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), owners);
        // No address row either; the address is not written ahead of the owner's checks.
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
    }

    // The address, the owner and its web account in one save; the code shows at once.
    void aNewOwnerIsSavedWholeWithItsWebAccount()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        // On failure the last message shown is printed as the reason.
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        // The message uses a carriage return as its line break, and it is compared exactly.
        QCOMPARE(messages.lastText(), QString("Proprietário cadastrado com sucesso.\rCadastre o(s) animal(s)."));
        // The only owner row is the one just saved.
        const qint64 owner = scalar("SELECT Id_Proprietario FROM proprietario").toLongLong();
        QCOMPARE(w.currentOwnerId(), owner);
        // The key box shows the new key as soon as the save returns.
        QCOMPARE(static_cast<QLineEdit *>(w.control("Id_Proprietario"))->text(), QString::number(owner));
        QCOMPARE(scalar("SELECT Num_CPF_CNPJ FROM proprietario").toString(), QString("11144477735"));
        // The address is joined through the owner's Id_Endereco, and the "address given" flag is
        // stored as SIM from the box that "Novo" checks by default.
        QCOMPARE(scalar("SELECT e.NOM_LOGR || '/' || e.Ind_Endereco_Informado FROM proprietario p "
                        "JOIN endereco e ON e.Id_Endereco = p.Id_Endereco").toString(), QString("DAS FLORES/SIM"));
        // The account must be linked both ways: the owner's id_usu_web points at the user, and the
        // user's Id_proprietario points back at the owner.
        Statement account(db->orva(), "SELECT u.Login, u.senha_crip, u.Bloqueado, u.DDD_TEL_USU, u.Telefone_usu, "
                                      "u.Ind_solicitacao_nova_senha FROM usuario u JOIN proprietario p "
                                      "ON p.id_usu_web = u.Id_Usuario AND u.Id_proprietario = p.Id_Proprietario");
        account.exec();
        QVERIFY(account.next());
        // The web login is the taxpayer number's bare digits.
        QCOMPARE(account.value(0).toString(), QString("11144477735"));
        // The password is stored as PasswordDigest::of of the typed text, not as typed.
        QCOMPARE(account.value(1).toString(), PasswordDigest::of("SENHA12345"));
        QCOMPARE(account.value(2).toString(), QString("NÃO"));
        // The phone "(37)3222-1111" is split into its area code 37 and the number 3222-1111.
        QCOMPARE(account.value(3).toString(), QString("37"));
        QCOMPARE(account.value(4).toString(), QString("3222-1111"));
        QCOMPARE(account.value(5).toString(), QString("N"));
    }

    // A failure half-way leaves no owner and no address behind.
    void aFailingAccountLeavesNothing()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        // With usuario renamed, writing the web account fails after the address and the owner
        // would already have been written.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE usuario RENAME TO usuario_fora"));
        Messages::Recorder messages;
        QVERIFY(!w.postOwner());
        // Renamed back at once, before any assertion that could end the case early.
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE usuario_fora RENAME TO usuario"));
        // The last message shown is of the Error kind.
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        // Nothing of the owner or its address remains after the failed account write.
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
        // The owner is still being inserted, so the save can be tried again.
        QCOMPARE(w.owners().state(), RecordSet::State::Inserting);
    }

    // Changing an owner finds neither its own number nor its own e-mail taken,
    // and gives an owner without an account its account.
    void aChangedOwnerKeepsItsNumberAndGetsAnAccount()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        const qint64 owner = w.currentOwnerId();
        // Removing the owners' web accounts and the owner's link makes the saved owner one without
        // an account.
        Statement(db->orva(), "DELETE FROM usuario WHERE Id_proprietario IS NOT NULL").exec();
        Statement(db->orva(), "UPDATE proprietario SET id_usu_web = NULL").exec();

        QVERIFY(w.loadOwner(owner));
        w.editOwner();
        QVERIFY(w.control("Senha")->isEnabled());  // no account yet: a password is asked
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        // Entering and then leaving the number box runs its lookup, which finds only this owner
        // and so changes nothing.
        number->setFocus();
        w.control("Nome")->setFocus();  // leaving the box finds only this same owner
        QCOMPARE(w.owners().state(), RecordSet::State::Editing);
        // The phone is changed so that the save writes something.
        w.owners().setValue("Telefone_Residencial", "(37)3999-0000");
        static_cast<QLineEdit *>(w.control("Senha"))->setText("OUTRASENHA");
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QCOMPARE(scalar("SELECT Telefone_Residencial FROM proprietario").toString(), QString("(37)3999-0000"));
        // Exactly one linked account carries the new password's digest, so the save created the
        // missing account.
        QCOMPARE(scalar("SELECT count(*) FROM usuario u JOIN proprietario p ON p.id_usu_web = u.Id_Usuario "
                        "WHERE u.senha_crip = '" + PasswordDigest::of("OUTRASENHA") + "'").toInt(), 1);
    }

    // A taxpayer number already registered brings that owner when its box is left.
    void aKnownTaxNumberBringsItsOwner()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        const qint64 owner = w.currentOwnerId();
        // Starts a blank second owner in the same window.
        w.appendOwner();
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setFocus();
        number->setText("111.444.777-99");  // the same first nine digits
        emit number->textEdited(number->text());
        // Leaving the box runs the lookup, which loads the earlier owner instead of keeping the
        // new one.
        w.control("Nome")->setFocus();
        QCOMPARE(messages.lastText(), QString("Usuário já cadastrado!"));
        // The pending insert is dropped, and the window browses the owner that was found.
        QCOMPARE(w.owners().state(), RecordSet::State::Browsing);
        QCOMPARE(w.currentOwnerId(), owner);
    }

    void anOwnerWithAnimalsIsNotDeleted()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        const qint64 owner = w.currentOwnerId();
        // Gives the saved owner an animal, which blocks its deletion.
        Statement(db->orva(), "INSERT INTO animal (Nome, Id_Proprietario) VALUES ('REX', :o)").bind(":o", owner).exec();
        QVERIFY(!w.deleteOwner());
        QCOMPARE(messages.lastText(),
                 QString("Consta registro de animal(s) para este proprietário!\rO registro não pode ser excluído."));
        Statement(db->orva(), "DELETE FROM animal").exec();
        // Answers yes to the delete confirmation that the second attempt asks.
        messages.answerNext(true);
        QVERIFY(w.deleteOwner());
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
        // The owner and its address are gone while the web account row stays.
        QCOMPARE(scalar("SELECT count(*) FROM usuario WHERE Id_proprietario IS NOT NULL").toInt(), 1);  // kept
    }

    // Two workstations: the same number registered once; one owner changed
    // by both, the second change refused and nothing overwritten.
    void twoWorkstationsNeverDuplicateOrOverwrite()
    {
        TfrmPropAnimal &mine = open();
        // A second window over a second TdtmPrincipal from TestDatabase::anotherWorkstation.
        auto other = TestDatabase::anotherWorkstation("b");
        TfrmPropAnimal theirs(*other);
        theirs.show();
        fill(mine, NewOwner{});
        // The same number with a different e-mail, so the number check is the only one that can
        // refuse it.
        NewOwner same;
        same.email = "outra@exemplo.com";
        fill(theirs, same);
        Messages::Recorder messages;
        // The first save wins; the second is refused with the number-taken message, leaving one
        // owner row.
        QVERIFY(mine.postOwner());
        QVERIFY(!theirs.postOwner());
        QCOMPARE(messages.lastText(), QString("CPF/CNPJ já cadastrado."));
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 1);
        // Drops theirs' refused insert so it can load the owner that mine saved.
        theirs.cancelOwner();

        const qint64 owner = mine.currentOwnerId();
        QVERIFY(theirs.loadOwner(owner));
        mine.editOwner();
        theirs.editOwner();
        for (TfrmPropAnimal *w : {&mine, &theirs})
            static_cast<QLineEdit *>(w->control("Senha"))->setText("SENHA12345");  // asked again: not unit 15
        // Each window gives the phone its own value, so the stored value shows which change won.
        mine.owners().setValue("Telefone_Residencial", "(37)3000-0001");
        theirs.owners().setValue("Telefone_Residencial", "(37)3000-0002");
        QVERIFY2(mine.postOwner(), qPrintable(messages.lastText()));
        // The second change to the same owner is refused after the first is saved, and theirs
        // stays in Editing.
        QVERIFY(!theirs.postOwner());
        QCOMPARE(theirs.owners().state(), RecordSet::State::Editing);
        QCOMPARE(scalar("SELECT Telefone_Residencial FROM proprietario").toString(), QString("(37)3000-0001"));
    }

    // "Atualizar" walks every active owner by key, without loading them all.
    void everyActiveOwnerIsWalkedInKeyOrder()
    {
        // Demo data gives a set of owners; owner 2 is then made inactive so the walk must skip it.
        DemoData::load(*db);
        Statement(db->orva(), "UPDATE proprietario SET Status_Registro = 'INATIVO' WHERE Id_Proprietario = 2").exec();
        const int active = scalar("SELECT count(*) FROM proprietario WHERE Status_Registro = 'ATIVO'").toInt();
        TfrmPropAnimal &w = open();
        // Refreshing places the window on the lowest key, 1, with "Anterior" disabled.
        w.refreshOwners();
        QCOMPARE(w.owners().key().toInt(), 1);
        QVERIFY(!w.action("Anterior")->isEnabled());
        QList<int> seen{1};
        // "Próximo" is pressed until it turns disabled at the last owner, recording each key on
        // the way.
        while (w.action("Próximo")->isEnabled()) {
            w.action("Próximo")->trigger();
            seen << w.owners().key().toInt();
        }
        // Every active owner is seen once, the inactive one never, and the keys ascend.
        QCOMPARE(seen.size(), active);
        QVERIFY(!seen.contains(2));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        w.action("Primeiro")->trigger();
        QCOMPARE(w.owners().key().toInt(), 1);
        w.action("Último")->trigger();
        QCOMPARE(w.owners().key().toInt(), seen.last());
        // The status text begins with "Prop.:" and the current key.
        QVERIFY(w.statusText().startsWith(QString("Prop.:%1 - ").arg(seen.last())));
    }

    // The neighbourhood's name follows its code, whether or not "Bairro:" lists
    // it; a code the street database no longer knows keeps the stored name.
    void aChangeKeepsTheNeighbourhoodName_data()
    {
        QTest::addColumn<QString>("neighbourhood");
        QTest::addColumn<QString>("stored");
        // A name found in the padrao bairro table, stored as the same name.
        QTest::newRow("official-only class") << "ILHA DO SOL" << "ILHA DO SOL";
        // An empty name makes the case use code 9999 with the stored name BAIRRO ANTIGO.
        QTest::newRow("code no longer known") << "" << "BAIRRO ANTIGO";
    }

    void aChangeKeepsTheNeighbourhoodName()
    {
        QFETCH(QString, neighbourhood);
        QFETCH(QString, stored);
        DemoData::load(*db);
        // Looks up the neighbourhood's code on the padrao connection.
        QVariant code = Statement(db->padrao(), "SELECT num_bair FROM bairro WHERE nom_bair = :n")
                            .bind(":n", neighbourhood).scalar();
        if (neighbourhood.isEmpty())
            code = 9999;
        // Guards that the demo data really has the named neighbourhood.
        QVERIFY(!code.isNull());
        // Sets demo owner 50's address to that code and stored name before the window loads it.
        Statement(db->orva(), "UPDATE endereco SET NUM_BAIR = :code, NOM_BAIR = :name WHERE Id_Endereco = "
                              "(SELECT Id_Endereco FROM proprietario WHERE Id_Proprietario = 50)")
            .bind(":code", code).bind(":name", stored).exec();
        TfrmPropAnimal &w = open();
        QVERIFY(w.loadOwner(50));
        w.editOwner();
        w.owners().setValue("Telefone_Residencial", "(37)3999-0000");
        static_cast<QLineEdit *>(w.control("Senha"))->setText("SENHA12345");
        Messages::Recorder messages;
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        // The name is compared trimmed, so padding in the stored column does not matter.
        QCOMPARE(scalar("SELECT e.NOM_BAIR FROM proprietario p JOIN endereco e ON e.Id_Endereco = p.Id_Endereco "
                        "WHERE p.Id_Proprietario = 50").toString().trimmed(), stored);
    }

    // An owner without an address gets one, and points to it, in the same save.
    void anOwnerWithoutAnAddressGetsOneLinked()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        const qint64 owner = w.currentOwnerId();
        // Unlinks and deletes every address, leaving the saved owner without one.
        Statement(db->orva(), "UPDATE proprietario SET Id_Endereco = NULL").exec();
        Statement(db->orva(), "DELETE FROM endereco").exec();
        QVERIFY(w.loadOwner(owner));
        w.editOwner();
        const NewOwner typed;
        // The address is typed again from the default owner's values.
        for (auto it = typed.address.begin(); it != typed.address.end(); ++it)
            w.address().setValue(it.key(), it.value());
        static_cast<QLineEdit *>(w.control("Senha"))->setText("SENHA12345");
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        // One new address row, and the owner points at it.
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 1);
        QCOMPARE(scalar("SELECT e.NOM_LOGR FROM proprietario p JOIN endereco e ON e.Id_Endereco = p.Id_Endereco")
                     .toString(), QString("DAS FLORES"));
    }

    // The e-mail is compared whatever its capitals; the web system's block is
    // asked about only once every check has passed.
    void aChangedEmailTakenElsewhereIsRefusedBeforeAnyQuestion()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        const qint64 owner = w.currentOwnerId();
        // Marks the owner's own account as blocked by the web system, with the value WEB.
        Statement(db->orva(), "UPDATE usuario SET Bloqueado = 'WEB' WHERE Id_proprietario = :o").bind(":o", owner).exec();
        // Gives the staff user an e-mail that matches the one typed next only when case is
        // ignored.
        Statement(db->orva(), "UPDATE usuario SET Email_usu = 'Outro@Exemplo.com' WHERE Id_Usuario = 1").exec();
        QVERIFY(w.loadOwner(owner));
        w.editOwner();
        static_cast<QLineEdit *>(w.control("Senha"))->setText("SENHA12345");
        w.owners().setValue("Email_Proprietario", "outro@exemplo.COM");
        // Cleared so that only this save's messages are counted.
        messages.clear();
        QVERIFY(!w.postOwner());
        // Only the refusal is shown; the block question is not asked before a failing check.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QString("E-mail já cadastrado na base de dados."));
        QCOMPARE(w.owners().state(), RecordSet::State::Editing);

        w.owners().setValue("Email_Proprietario", "livre@exemplo.com");
        messages.clear();
        // Answers yes to keeping the block when the question comes.
        messages.answerNext(true);
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        // The block question is the first message of the successful save.
        QCOMPARE(messages.shown().first().text,
                 QString("Este tutor está bloqueado pelo sistema web deseja manter este bloqueio?"));
        // Keeping the block leaves Bloqueado as WEB.
        QCOMPARE(scalar("SELECT Bloqueado FROM usuario WHERE Id_proprietario = " + QString::number(owner)).toString(),
                 QString("WEB"));
    }

    // Another window taking the focus is not leaving the box.
    void theNameAndNumberAreCheckedOnlyWhenTheFocusMovesInside()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY(w.postOwner());
        // Going back to the first tab is allowed once the owner is saved.
        QVERIFY(w.showTab(0));
        w.appendOwner();
        w.control("Nome")->setFocus();
        // Types the saved owner's name again, key by key, into a new owner.
        typeText(w.control("Nome"), NewOwner{}.name);
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setText("111.444.777-35");
        emit number->textEdited(number->text());
        messages.clear();
        for (QWidget *box : {w.control("Nome"), static_cast<QWidget *>(number)}) {
            // A focus-out with ActiveWindowFocusReason is what a box gets when another window
            // takes the focus; it is sent straight to both boxes.
            QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(box, &away);
        }
        // Neither the name check nor the number check ran, and the focus stayed on Nome.
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(w.owners().state(), RecordSet::State::Inserting);
        QVERIFY(w.control("Nome")->hasFocus());
        // Answers no to the same-name question that the next focus move asks.
        messages.answerNext(false);
        // Moving the focus inside the window is leaving the box, so the name check runs once.
        w.control("Telefone_Residencial")->setFocus();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.lastText().startsWith("Um Proprietário com o mesmo nome foi localizado."));
    }

    void anotherTabWaitsForThePendingOwner()
    {
        TfrmPropAnimal &w = open();
        // Starts a new owner without filling anything.
        w.appendOwner();
        // "Novo" shows its defaults at once.
        QCOMPARE(static_cast<QComboBox *>(w.control("Tipo_Pessoa"))->currentText(), QString("FÍSICA"));
        // "Novo" checks the "address given" box by default.
        QVERIFY(static_cast<QCheckBox *>(w.control("Ind_Endereco_Informado"))->isChecked());
        Messages::Recorder messages;
        // Another tab is refused while an owner is pending.
        QVERIFY(!w.showTab(1));
        QCOMPARE(messages.lastText(), QString("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                              "proprietário antes de prosseguir!"));
        QVERIFY(!w.loadOwner(1));  // the consult's "&OK" loads nothing meanwhile
        // After the pending owner is cancelled, the tab opens.
        w.cancelOwner();
        QVERIFY(w.showTab(1));
    }
};

QTEST_MAIN(TestOwnerRegistration)
#include "tst_owner_registration.moc"
