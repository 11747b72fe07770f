#include "PrintedTexts.h"
#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Statement.h"
#include "reports/ReportPreview.h"
#include "reports/SurgeryAuthorisationForm.h"
#include "schema/DemoData.h"
#include "widgets/Messages.h"

#include <QtTest>

using namespace SurgeryAuthorisationForm;

namespace {

const QString authorises = QString::fromUtf8(
    "Declaro que todas as informações prestadas acima são verdadeiras e autorizo a internação por 3 horas do "
    "animal identificado para que seja realizada a cirurgia de:");

// Appointments of the fixture.
constexpr int complete = 8001;       // every record there, two procedures
constexpr int bookedOnline = 8002;   // its author is not a user; one procedure
constexpr int bareAnimal = 8003;     // an animal without group, breed, species, size or coat; an owner without address
constexpr int inactiveOwner = 8004;

// Every item at least 10 mm from the paper's edges, where any printer reaches.
bool insideThePrintableFrame(const PageModel &model)
{
    const QSizeF paper = model.pageSizeMm();
    const QRectF frame(10, 10, paper.width() - 20, paper.height() - 20);
    for (const QList<PageElement> &page : model.pages) {
        for (const PageElement &e : page) {
            if (e.rect.left() < frame.left() - 0.01 || e.rect.top() < frame.top() - 0.01
                || e.rect.right() > frame.right() + 0.01 || e.rect.bottom() > frame.bottom() + 0.01) {
                qWarning() << "outside the frame:" << e.text << e.rect;
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestSurgeryAuthorisation : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    void exec(const QString &sql, const RowValues &values = {})
    {
        Statement q(db->orva(), sql);
        for (const auto &[placeholder, value] : values.items())
            q.bind(placeholder, value);
        q.exec();
    }

    void addAppointments()
    {
        exec("INSERT INTO endereco (Id_Endereco, TIP_LOGR, NOM_LOGR, NUM_IMOV_LOGR, DES_CMPL_ENDR, NOM_BAIR, NUM_CEP) "
             "VALUES (8001, 'RUA', 'DAS FLORES', 120, 'APTO 3', 'CENTRO', '35500-000')");
        exec("INSERT INTO proprietario (Id_Proprietario, Nome, Telefone_Residencial, Telefone_Celular, "
             "Telefone_Recado, Num_CPF_CNPJ, Num_CI, Id_Endereco, Status_Registro) VALUES "
             "(8001, 'MARIA DA SILVA', '(37)3221-1234', '(37)98765-4321', '3221-0000', '12345678901', 'MG123', "
             " 8001, 'ATIVO'), "
             "(8002, 'JOSÉ SEM ENDEREÇO', NULL, NULL, NULL, NULL, NULL, NULL, 'ATIVO'), "
             "(8003, 'ANTIGO DONO', NULL, NULL, NULL, NULL, NULL, 8001, 'INATIVO')");
        exec("INSERT INTO raca (Id_Raca, Nome, Id_Porte, Id_Pelo, Id_Especie, Ind_Status) "
             "VALUES (8001, 'SRD', 2, 1, 1, 'ATIVO')");
        exec("INSERT INTO animal (Id_Animal, Id_Proprietario, Id_Especie, Id_Raca, Id_Pelo, Id_Porte, Id_Grupo_Animal, "
             "Nome, Sexo, Data_Nascimento, Cor, Sinais) VALUES "
             "(8001, 8001, 1, 8001, 1, 2, 1, 'MEL', 'F', :born, 'CARAMELO', 'CAUDA CURTA'), "
             "(8002, 8002, NULL, NULL, NULL, NULL, NULL, 'SEM DADOS', NULL, NULL, NULL, NULL), "
             "(8003, 8003, 1, 8001, 1, 2, 1, 'REX', 'M', NULL, 'PRETA', NULL)",
             {{":born", Dialect::wallClock(QDate(2020, 2, 1), QTime(0, 0))}});
        exec("INSERT INTO atendimento (Id_Atendimento, Id_Proprietario, Id_Animal, Id_Unidade_Trabalho, "
             "Id_Unidade_Agendada, Data_Hora_Atendimento, Id_Atendimento_Status, Inserido_Por, Ind_Autoriza_Cirurgia) "
             "VALUES (8001, 8001, 8001, 1, 1, :at, 1, 1, 'SIM'), (8002, 8001, 8001, 1, 1, :midnight, 1, 7777, 'SIM'), "
             "(8003, 8002, 8002, 1, 1, :at, 2, 2, 'NAO'), (8004, 8003, 8003, 1, 1, :at, 1, 1, 'SIM')",
             {{":at", Dialect::wallClock(QDate(2026, 3, 9), QTime(9, 30))},
              {":midnight", Dialect::wallClock(QDate(2026, 3, 10), QTime(0, 0))}});
        exec("UPDATE tipo_Procedimento SET Descricao = 'OVARIOSALPINGOHISTERECTOMIA' WHERE Id_Tipo_Procedimento = 12");
        exec("INSERT INTO procedimento (Id_Procedimento, Id_Tipo_Procedimento, Id_Atendimento) VALUES "
             "(8001, 12, 8001), (8002, 1, 8001), (8003, 12, 8002)");
    }

private slots:
    void init() { db = TestDatabase::fresh(); }
    void cleanup() { db.reset(); }

    void theDeclarationNamesTheProcedures_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QList<Procedure>>("procedures");
        QTest::addColumn<QString>("expected");
        const Procedure castration{QString::fromUtf8("CASTRAÇÃO"), "OVH"};
        const Procedure consultation{"CONSULTA", QString()};
        QTest::newRow("no key") << QVariant() << QList<Procedure>{castration}
                                << authorises + " ?????????????!";
        QTest::newRow("blank key") << QVariant(" ") << QList<Procedure>{} << authorises + " ?????????????!";
        QTest::newRow("none") << QVariant(12) << QList<Procedure>{} << "Procedimento não expecificado!";
        QTest::newRow("one") << QVariant(12) << QList<Procedure>{castration} << authorises + "CASTRAÇÃO.OVH";
        QTest::newRow("two") << QVariant("12") << QList<Procedure>{castration, consultation}
                             << authorises + ",( CASTRAÇÃO.OVH),( CONSULTA.)";
    }

    void theDeclarationNamesTheProcedures()
    {
        QFETCH(QVariant, key);
        QFETCH(QList<Procedure>, procedures);
        QFETCH(QString, expected);
        QCOMPARE(declaration(key, procedures), expected);
    }

    void theTelephoneLineTakesNumbersLongerThanTenCharacters_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{"", "", ""} << "Tel.: NÃO INFORMADO.";
        QTest::newRow("ten or fewer, blanks trimmed") << QStringList{"3221-12345", "  3221-1234   ", "99"}
                                                      << "Tel.: NÃO INFORMADO.";
        QTest::newRow("only the message") << QStringList{"3221-1234", "", " (37)3221-0000 "} << "Tel.:(37)3221-0000";
        QTest::newRow("all three") << QStringList{"(37)3221-1234", "(37)98765-4321", "(37)3221-0000"}
                                   << "Tel.:(37)3221-1234, (37)98765-4321, (37)3221-0000";
    }

    void theTelephoneLineTakesNumbersLongerThanTenCharacters()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, expected);
        QCOMPARE(telephoneLine(numbers[0], numbers[1], numbers[2]), expected);
    }

    void theDescriptionLineSaysWhatIsNotSpecified_data()
    {
        QTest::addColumn<RowValues>("animal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("everything") << RowValues{{"nomeEspecie", "CANINA"}, {"Sexo", "F"}, {"nomePorte", "MÉDIO"},
                                                 {"nomePelo", "CURTO"}, {"Sinais", "CAUDA CURTA"}}
                                    << "Espécie:CANINA , Sexo:F, Porte:MÉDIO, Pelo:CURTO, Sinais: CAUDA CURTA";
        QTest::newRow("nothing") << RowValues{{"nomeEspecie", QVariant()}, {"Sexo", " "}}
                                 << "Espécie: (Não especificado)  , Sexo: (Não especificado) , Porte: (Não "
                                    "especificado) , Pelo: (Não especificado) , Sinais: (Não especificado) ";
        QTest::newRow("no size nor coat") << RowValues{{"nomeEspecie", "FELINA"}, {"Sexo", "M"}, {"Sinais", "MANCHA"}}
                                          << "Espécie:FELINA , Sexo:M, Porte: (Não especificado) , "
                                             "Pelo: (Não especificado) , Sinais: MANCHA";
    }

    void theDescriptionLineSaysWhatIsNotSpecified()
    {
        QFETCH(RowValues, animal);
        QFETCH(QString, expected);
        QCOMPARE(descriptionLine(animal), expected);
    }

    void aCompleteAppointmentFillsEveryLine()
    {
        addAppointments();
        const QList<DataLine> expected = {
            {"Atendimento:", "8001 Data/hora do atendimento: 09/03/2026 09:30:00"},
            {"Prop.:", "8001-MARIA DA SILVA, CPF/CNPJ: 12345678901 CI: MG123"},
            {"", "Tel.:(37)3221-1234, (37)98765-4321"},
            {"Endereço prop.:", "RUA DAS FLORES, 120, APTO 3, CEP:35500-000, Bairro:CENTRO"},
            {"Animal:", "8001-MEL , Grupo:DOMICILIADO, Raça:SRD, Data nasc.:01/02/2020"},
            {"", "Espécie:CANINA , Sexo:F, Porte:MÉDIO, Pelo:CURTO, Sinais: CAUDA CURTA"},
            {"", "Cor: CARAMELO"},
        };
        QCOMPARE(dataLines(appointment(*db, complete)), expected);
        QCOMPARE(declaration(complete, procedures(*db, complete)),
                 authorises + ",( CASTRAÇÃO.OVARIOSALPINGOHISTERECTOMIA),( CONSULTA.)");
    }

    // The appointment, its owner and animal are there; whatever else is
    // missing leaves its items empty or not specified.
    void missingRecordsStillFillTheForm_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<DataLine>>("expected");
        QTest::addColumn<QString>("declared");
        QTest::newRow("booked online at midnight")
            << bookedOnline
            << QList<DataLine>{{"Atendimento:", "8002 Data/hora do atendimento: 10/03/2026"},
                               {"Prop.:", "8001-MARIA DA SILVA, CPF/CNPJ: 12345678901 CI: MG123"},
                               {"", "Tel.:(37)3221-1234, (37)98765-4321"},
                               {"Endereço prop.:", "RUA DAS FLORES, 120, APTO 3, CEP:35500-000, Bairro:CENTRO"},
                               {"Animal:", "8001-MEL , Grupo:DOMICILIADO, Raça:SRD, Data nasc.:01/02/2020"},
                               {"", "Espécie:CANINA , Sexo:F, Porte:MÉDIO, Pelo:CURTO, Sinais: CAUDA CURTA"},
                               {"", "Cor: CARAMELO"}}
            << authorises + "CASTRAÇÃO.OVARIOSALPINGOHISTERECTOMIA";
        QTest::newRow("bare animal, owner without address")
            << bareAnimal
            << QList<DataLine>{{"Atendimento:", "8003 Data/hora do atendimento: 09/03/2026 09:30:00"},
                               {"Prop.:", "8002-JOSÉ SEM ENDEREÇO"},
                               {"", "Tel.: NÃO INFORMADO."},
                               {"Endereço prop.:", ""},
                               {"Animal:", "8002-SEM DADOS , Grupo:, Raça:, Data nasc.:"},
                               {"", "Espécie: (Não especificado)  , Sexo: (Não especificado) , Porte: (Não "
                                    "especificado) , Pelo: (Não especificado) , Sinais: (Não especificado) "},
                               {"", "Cor não informada."}}
            << "Procedimento não expecificado!";
    }

    void missingRecordsStillFillTheForm()
    {
        QFETCH(int, key);
        QFETCH(QList<DataLine>, expected);
        QFETCH(QString, declared);
        addAppointments();
        QCOMPARE(dataLines(appointment(*db, key)), expected);

        const PageModel model = form(*db, key);
        QCOMPARE(model.pageCount(), 1);
        const QStringList printed = printedTexts(model.pages[0]);
        QVERIFY(printed.contains(declared));
        for (const DataLine &line : expected)
            QVERIFY2(line.text.isEmpty() || printed.contains(line.text), qPrintable(line.text));
    }

    void theFormPrintsItsHeadingQuestionsConsentAndSignatureOnOneA4Page()
    {
        addAppointments();
        const PageModel model = form(*db, complete);
        QCOMPARE(model.code, QString("Rel:0053"));
        QCOMPARE(model.paper, QPageSize::A4);
        QCOMPARE(model.orientation, QPageLayout::Portrait);
        QCOMPARE(model.pageCount(), 1);
        const QStringList printed = printedTexts(model.pages[0]);
        QVERIFY(QDateTime::fromString(printed.value(0), "dd/MM/yyyy HH:mm:ss").isValid());
        QCOMPARE(printed.mid(1, 4), QStringList({"Velzora", "Rel:0053",
                                                 "CADASTRO E TERMO DE AUTORIZAÇÃO DE CASTRAÇÃO DE ANIMAIS",
                                                 "Tezvomar - Tezvo"}));
        QCOMPARE(printed.count("QUAL? "), 4);
        QCOMPARE(printed.count("SIM"), 10);
        QCOMPARE(printed.count("Não"), 10);
        for (const QString &text :
             {QString(100, '_'), QString(49, '_'), QString("Observações relevantes:"),
              QString("Se fêmea, data último cio: ____________data último parto_____________, presença de corrimento? "),
              QString("Marandiba,_____de_____________________________de_________"),
              QString("Assinatura do proprietário ou responsável pelo animal")})
            QVERIFY2(printed.contains(text), qPrintable(text));
        const qsizetype declared = printed.indexOf(authorises + ",( CASTRAÇÃO.OVARIOSALPINGOHISTERECTOMIA),( CONSULTA.)");
        QVERIFY(declared > printed.indexOf("Observações relevantes:"));
        QVERIFY(printed.value(declared + 1).startsWith("Declaro ainda que o animal está em jejum"));

        QVERIFY(insideThePrintableFrame(model));
    }

    void aLongFormGoesOnOverASecondPageInsideTheFrame()
    {
        addAppointments();
        exec("UPDATE animal SET Sinais = :marks WHERE Id_Animal = 8001",
             {{":marks", QString("CAUDA CURTA ").repeated(21).left(250)}});
        exec("UPDATE tipo_Procedimento SET Descricao = :text",
             {{":text", QString("ANESTESIA GERAL ").repeated(16).left(250)}});
        const PageModel model = form(*db, complete);
        QCOMPARE(model.pageCount(), 2);
        QVERIFY(insideThePrintableFrame(model));
        const QStringList second = printedTexts(model.pages[1]);
        QVERIFY(second.value(0).startsWith(authorises + ",( CASTRAÇÃO.ANESTESIA GERAL"));
        QCOMPARE(second.last(), QString("Assinatura do proprietário ou responsável pelo animal"));
    }

    void theDemoHasAnAppointmentThatFillsTheWholeForm()
    {
        DemoData::load(*db);
        Statement q(db->orva(),
                    "SELECT a.Id_Atendimento FROM atendimento a "
                    " JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario "
                    " JOIN endereco m ON m.Id_Endereco = b.Id_Endereco JOIN animal c ON c.Id_Animal = a.Id_Animal "
                    " WHERE b.Num_CI IS NOT NULL AND b.Telefone_Recado IS NOT NULL AND m.DES_CMPL_ENDR IS NOT NULL "
                    " AND c.Sinais IS NOT NULL AND EXISTS (SELECT 1 FROM procedimento p "
                    "   WHERE p.Id_Atendimento = a.Id_Atendimento) "
                    " ORDER BY a.Id_Atendimento");
        const QVariant key = q.scalar();
        QVERIFY(!key.isNull());
        for (const DataLine &line : dataLines(appointment(*db, key))) {
            QVERIFY2(!line.text.isEmpty() && !line.text.contains("Não especificado")
                         && !line.text.contains("NÃO INFORMADO") && !line.text.contains("não informada")
                         && !line.text.endsWith(":"),
                     qPrintable(line.text));
        }
        QVERIFY(declaration(key, procedures(*db, key)).startsWith(authorises));
    }

    void nothingIsPrintedForAnAppointmentNotFound_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::newRow("no key") << QVariant();
        QTest::newRow("not a number") << QVariant("12a");
        QTest::newRow("deleted") << QVariant(9999);
        QTest::newRow("owner inactive") << QVariant(inactiveOwner);
    }

    void nothingIsPrintedForAnAppointmentNotFound()
    {
        QFETCH(QVariant, key);
        addAppointments();
        Messages::Recorder messages;
        QCOMPARE(preview(*db, key), nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, Messages::Kind::Information);
        QCOMPARE(messages.lastText(), QString("Registro não localizado."));
    }

    void thePreviewShowsTheForm()
    {
        addAppointments();
        Messages::Recorder messages;
        std::unique_ptr<ReportPreview> shown(preview(*db, QString::number(complete)));
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(printedTexts(shown->model().pages[0]).contains("8001-MARIA DA SILVA, CPF/CNPJ: 12345678901 CI: MG123"));
    }
};

QTEST_MAIN(TestSurgeryAuthorisation)
#include "tst_surgery_authorisation.moc"
