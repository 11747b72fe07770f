#include "TestDatabase.h"
#include "Typing.h"

#include "data/PasswordDigest.h"
#include "schema/DemoData.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "registry/TfrmPropAnimal.h"
#include "widgets/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

namespace {

// A complete new owner, as a clerk would fill it in; each case breaks one part.
struct NewOwner {
    QVariant unit = 1;
    QString name = "MARIA D'ÁVILA SOUZA";
    QString phone = "(37)3222-1111";
    QString personType = "FÍSICA";
    QString taxNumber = "111.444.777-35";
    QString email = "maria@exemplo.com";
    QString password = "SENHA12345";
    QVariantMap address = {{"Id_Distrito", 1}, {"TIP_LOGR", "R"}, {"NUM_LOGR", 1001}, {"NUM_SEQU_LOGR", 1},
                           {"NOM_LOGR", "DAS FLORES"}, {"NUM_IMOV_LOGR", "120"}, {"NUM_BAIR", 3},
                           {"NUM_CEP", "35500001"}};
};

} // namespace

class TestOwnerRegistration : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    std::unique_ptr<TfrmPropAnimal> window;

    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }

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
        w.appendOwner();
        RecordSet &owner = w.owners();
        owner.setValue("Id_Unidade_Trabalho", o.unit);
        owner.setValue("Nome", o.name);
        owner.setValue("Telefone_Residencial", o.phone);
        static_cast<QComboBox *>(w.control("Tipo_Pessoa"))->setCurrentText(o.personType);
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setText(o.taxNumber);
        emit number->textEdited(number->text());
        owner.setValue("Email_Proprietario", o.email);
        static_cast<QLineEdit *>(w.control("Senha"))->setText(o.password);
        for (auto it = o.address.begin(); it != o.address.end(); ++it)
            w.address().setValue(it.key(), it.value());
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup()
    {
        window.reset();
        db.reset();
    }

    void validationRunsInOrderAndWritesNothing_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("unit") << "unit" << QVariant() << "Falta preencher campo unidade.";
        QTest::newRow("no name") << "name" << QVariant("  ") << "Falta preencher campo nome do proprietário.";
        QTest::newRow("one word") << "name" << QVariant("MARIA") << "Falta informar o sobre nome do proprietário.";
        QTest::newRow("empty phone mask") << "phone" << QVariant("()-") << "Falta informar o número o telefone.";
        QTest::newRow("no e-mail") << "email" << QVariant("") << "Falta informar o e-mail. ";
        QTest::newRow("bad e-mail") << "email" << QVariant("maria@b.com") << "E-mail invalido.";
        QTest::newRow("no password") << "password" << QVariant("") << "Falta informa a senha.";
        QTest::newRow("short password") << "password" << QVariant("SENHA") << "A senha deve ter 10 caracteres.";
        QTest::newRow("no street code") << "NUM_LOGR" << QVariant() << "Falta preencher o código do logradouro.";
        QTest::newRow("no house number") << "NUM_IMOV_LOGR" << QVariant() << "Falta preencher o número do imóvel.";
        QTest::newRow("bad CPF") << "taxNumber" << QVariant("123.456.789-00") << "CPF Inválido.";
        QTest::newRow("staff e-mail") << "email" << QVariant("admin@prefeitura.gov.br")
                                      << "E-mail já cadastrado na base de dados.";
    }

    void validationRunsInOrderAndWritesNothing()
    {
        QFETCH(QString, part);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        Statement(db->orva(), "UPDATE usuario SET Email_usu = 'admin@prefeitura.gov.br' WHERE Id_Usuario = 1").exec();
        NewOwner o;
        if (part == "unit")
            o.unit = value;
        else if (part == "name")
            o.name = value.toString();
        else if (part == "phone")
            o.phone = value.toString();
        else if (part == "email")
            o.email = value.toString();
        else if (part == "password")
            o.password = value.toString();
        else if (part == "taxNumber")
            o.taxNumber = value.toString();
        else
            o.address.insert(part, value);
        TfrmPropAnimal &w = open();
        fill(w, o);
        Messages::Recorder messages;
        QVERIFY(!w.postOwner());
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(w.owners().state(), RecordSet::State::Inserting);
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
    }

    // The address, the owner and its web account in one save; the code shows at once.
    void aNewOwnerIsSavedWholeWithItsWebAccount()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        Messages::Recorder messages;
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        QCOMPARE(messages.lastText(), QString("Proprietário cadastrado com sucesso.\rCadastre o(s) animal(s)."));
        const qint64 owner = scalar("SELECT Id_Proprietario FROM proprietario").toLongLong();
        QCOMPARE(w.currentOwnerId(), owner);
        QCOMPARE(static_cast<QLineEdit *>(w.control("Id_Proprietario"))->text(), QString::number(owner));
        QCOMPARE(scalar("SELECT Num_CPF_CNPJ FROM proprietario").toString(), QString("11144477735"));
        QCOMPARE(scalar("SELECT e.NOM_LOGR || '/' || e.Ind_Endereco_Informado FROM proprietario p "
                        "JOIN endereco e ON e.Id_Endereco = p.Id_Endereco").toString(), QString("DAS FLORES/SIM"));
        Statement account(db->orva(), "SELECT u.Login, u.senha_crip, u.Bloqueado, u.DDD_TEL_USU, u.Telefone_usu, "
                                      "u.Ind_solicitacao_nova_senha FROM usuario u JOIN proprietario p "
                                      "ON p.id_usu_web = u.Id_Usuario AND u.Id_proprietario = p.Id_Proprietario");
        account.exec();
        QVERIFY(account.next());
        QCOMPARE(account.value(0).toString(), QString("11144477735"));
        QCOMPARE(account.value(1).toString(), PasswordDigest::of("SENHA12345"));
        QCOMPARE(account.value(2).toString(), QString("NÃO"));
        QCOMPARE(account.value(3).toString(), QString("37"));
        QCOMPARE(account.value(4).toString(), QString("3222-1111"));
        QCOMPARE(account.value(5).toString(), QString("N"));
    }

    // A failure half-way leaves no owner and no address behind.
    void aFailingAccountLeavesNothing()
    {
        TfrmPropAnimal &w = open();
        fill(w, NewOwner{});
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE usuario RENAME TO usuario_fora"));
        Messages::Recorder messages;
        QVERIFY(!w.postOwner());
        QVERIFY(QSqlQuery(db->orva().database()).exec("ALTER TABLE usuario_fora RENAME TO usuario"));
        QCOMPARE(messages.shown().last().kind, Messages::Kind::Error);
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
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
        Statement(db->orva(), "DELETE FROM usuario WHERE Id_proprietario IS NOT NULL").exec();
        Statement(db->orva(), "UPDATE proprietario SET id_usu_web = NULL").exec();

        QVERIFY(w.loadOwner(owner));
        w.editOwner();
        QVERIFY(w.control("Senha")->isEnabled());  // no account yet: a password is asked
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setFocus();
        w.control("Nome")->setFocus();  // leaving the box finds only this same owner
        QCOMPARE(w.owners().state(), RecordSet::State::Editing);
        w.owners().setValue("Telefone_Residencial", "(37)3999-0000");
        static_cast<QLineEdit *>(w.control("Senha"))->setText("OUTRASENHA");
        QVERIFY2(w.postOwner(), qPrintable(messages.lastText()));
        QCOMPARE(messages.lastText(), QString("Operação realizada com sucesso!"));
        QCOMPARE(scalar("SELECT Telefone_Residencial FROM proprietario").toString(), QString("(37)3999-0000"));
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
        w.appendOwner();
        auto *number = static_cast<QLineEdit *>(w.control("Num_CPF_CNPJ"));
        number->setFocus();
        number->setText("111.444.777-99");  // the same first nine digits
        emit number->textEdited(number->text());
        w.control("Nome")->setFocus();
        QCOMPARE(messages.lastText(), QString("Usuário já cadastrado!"));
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
        Statement(db->orva(), "INSERT INTO animal (Nome, Id_Proprietario) VALUES ('REX', :o)").bind(":o", owner).exec();
        QVERIFY(!w.deleteOwner());
        QCOMPARE(messages.lastText(),
                 QString("Consta registro de animal(s) para este proprietário!\rO registro não pode ser excluído."));
        Statement(db->orva(), "DELETE FROM animal").exec();
        messages.answerNext(true);
        QVERIFY(w.deleteOwner());
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM endereco").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM usuario WHERE Id_proprietario IS NOT NULL").toInt(), 1);  // kept
    }

    // Two workstations: the same number registered once; one owner changed
    // by both, the second change refused and nothing overwritten.
    void twoWorkstationsNeverDuplicateOrOverwrite()
    {
        TfrmPropAnimal &mine = open();
        auto other = TestDatabase::anotherWorkstation("b");
        TfrmPropAnimal theirs(*other);
        theirs.show();
        fill(mine, NewOwner{});
        NewOwner same;
        same.email = "outra@exemplo.com";
        fill(theirs, same);
        Messages::Recorder messages;
        QVERIFY(mine.postOwner());
        QVERIFY(!theirs.postOwner());
        QCOMPARE(messages.lastText(), QString("CPF/CNPJ já cadastrado."));
        QCOMPARE(scalar("SELECT count(*) FROM proprietario").toInt(), 1);
        theirs.cancelOwner();

        const qint64 owner = mine.currentOwnerId();
        QVERIFY(theirs.loadOwner(owner));
        mine.editOwner();
        theirs.editOwner();
        for (TfrmPropAnimal *w : {&mine, &theirs})
            static_cast<QLineEdit *>(w->control("Senha"))->setText("SENHA12345");  // asked again: not unit 15
        mine.owners().setValue("Telefone_Residencial", "(37)3000-0001");
        theirs.owners().setValue("Telefone_Residencial", "(37)3000-0002");
        QVERIFY2(mine.postOwner(), qPrintable(messages.lastText()));
        QVERIFY(!theirs.postOwner());
        QCOMPARE(theirs.owners().state(), RecordSet::State::Editing);
        QCOMPARE(scalar("SELECT Telefone_Residencial FROM proprietario").toString(), QString("(37)3000-0001"));
    }

    // "Atualizar" walks every active owner by key, without loading them all.
    void everyActiveOwnerIsWalkedInKeyOrder()
    {
        DemoData::load(*db);
        Statement(db->orva(), "UPDATE proprietario SET Status_Registro = 'INATIVO' WHERE Id_Proprietario = 2").exec();
        const int active = scalar("SELECT count(*) FROM proprietario WHERE Status_Registro = 'ATIVO'").toInt();
        TfrmPropAnimal &w = open();
        w.refreshOwners();
        QCOMPARE(w.owners().key().toInt(), 1);
        QVERIFY(!w.action("Anterior")->isEnabled());
        QList<int> seen{1};
        while (w.action("Próximo")->isEnabled()) {
            w.action("Próximo")->trigger();
            seen << w.owners().key().toInt();
        }
        QCOMPARE(seen.size(), active);
        QVERIFY(!seen.contains(2));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        w.action("Primeiro")->trigger();
        QCOMPARE(w.owners().key().toInt(), 1);
        w.action("Último")->trigger();
        QCOMPARE(w.owners().key().toInt(), seen.last());
        QVERIFY(w.statusText().startsWith(QString("Prop.:%1 - ").arg(seen.last())));
    }

    void anotherTabWaitsForThePendingOwner()
    {
        TfrmPropAnimal &w = open();
        w.appendOwner();
        // "Novo" shows its defaults at once.
        QCOMPARE(static_cast<QComboBox *>(w.control("Tipo_Pessoa"))->currentText(), QString("FÍSICA"));
        QVERIFY(static_cast<QCheckBox *>(w.control("Ind_Endereco_Informado"))->isChecked());
        Messages::Recorder messages;
        QVERIFY(!w.showTab(1));
        QCOMPARE(messages.lastText(), QString("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                              "proprietário antes de prosseguir!"));
        QVERIFY(!w.loadOwner(1));  // the consult's "&OK" loads nothing meanwhile
        w.cancelOwner();
        QVERIFY(w.showTab(1));
    }
};

QTEST_MAIN(TestOwnerRegistration)
#include "tst_owner_registration.moc"
