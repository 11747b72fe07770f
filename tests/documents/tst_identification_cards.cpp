/*
 * Tests the identification card in five areas: the value each layout prints under each caption of
 * one card row, the two print buttons of the selection window and the pages they produce, the
 * search of owners by name or code, the inputs that print nothing, and saving the card with its
 * emblem. Each test starts from a fresh database holding the small registry described above the
 * class, and ids keeps its keys by name. Window tests drive TfrmSelRelCarteirinha through search,
 * selectRow and a button click. They then read the preview it opens as a top-level widget, which
 * cleanup deletes.
 */
#include "PrintedTexts.h"
#include "TestDatabase.h"

#include "data/Statement.h"
#include "documents/CardTexts.h"
#include "documents/IdentificationCard.h"
#include "documents/TfrmSelRelCarteirinha.h"
#include "reports/PageRenderer.h"
#include "reports/ReportExport.h"
#include "reports/ReportPreview.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(CardLayout)

namespace {

// The value printed under a caption of either side.
QString cardValue(const ReportContext &card, CardLayout layout, const QString &caption)
{
    for (const CardField &field : CardTexts::front() + CardTexts::back()) {
        if (field.caption == caption)
            return field.value(card, layout);
    }
    return QStringLiteral("<no such caption>");
}

// A card statement's row with every item filled.
RowValues fullCard()
{
    RowValues row;
    // Column names are in lower case, as the card statement returns them; the cardTexts rows
    // override single columns of this row.
    const QList<std::pair<QString, QVariant>> values{
        {"id_animal", 1234}, {"nomeanimal", "REX"}, {"nomeespecie", "CANINA"}, {"nomeraca", "SRD"},
        {"sexo", "M"}, {"data_nascimento", QDateTime(QDate(2019, 3, 7), QTime(0, 0))},
        {"num_microchip", "982000123456789"}, {"cor", "CARAMELO"}, {"nomepelo", "CURTO"}, {"esterilizado", "SIM"},
        {"nomeproprietario", "MARIA D'ÁVILA"}, {"num_ci", "MG1234"}, {"num_cpf_cnpj", "11144477735"},
        {"telefone_residencial", "(31)3333-0000"}, {"telefone_celular", "(31)99999-0000"},
        {"telefone_recado", "(31)3222-1111"}, {"id_endereco", 7}, {"tip_logr", "RUA"}, {"nom_logr", "DAS FLORES"},
        {"num_imov_logr", 120}, {"des_cmpl_endr", "APTO 32"}, {"nom_bair", "CENTRO"},
    };
    for (const auto &[column, value] : values)
        row.set(column, value);
    return row;
}

QList<ReportPreview *> shownPreviews()
{
    QList<ReportPreview *> found;
    // Only visible previews count, so a preview that was closed does not look like a second
    // printout.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *preview = qobject_cast<ReportPreview *>(w); preview && preview->isVisible())
            found << preview;
    }
    return found;
}

} // namespace

// A small registry:
//   SILVA D'ÁVILA at RUA: DAS FLORES, 120; APTO 32; B:CENTRO, with REX (no microchip) and MIMI
//   SILVEIRA, no animals
//   SOUZA, only a mobile telephone, no address: BOB
class TestIdentificationCards : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;
    QHash<QString, qint64> ids;  // owners and animals by name

    // Reads the highest key of the table, so it gives the key of a row only when called right
    // after inserting that row.
    qint64 lastKey(const QString &table, const QString &key)
    {
        return Statement(db->orva(), QString("SELECT max(%1) FROM %2").arg(key, table)).scalar().toLongLong();
    }

    void owner(const QString &name, const QVariant &address, const QVariant &home, const QVariant &mobile)
    {
        // The document numbers are the same for every owner; a null QVariant for the address or a
        // telephone stores NULL.
        Statement(db->orva(), "INSERT INTO proprietario (Nome, Num_CPF_CNPJ, Num_CI, Id_Endereco, "
                              "Telefone_Residencial, Telefone_Celular) VALUES (:n, '11144477735', 'MG1234', :e, :h, :m)")
            .bind(":n", name).bind(":e", address).bind(":h", home).bind(":m", mobile)
            .exec();
        ids[name] = lastKey("proprietario", "Id_Proprietario");
    }

    void animal(const QString &ownerName, const QString &name, const QVariant &chip)
    {
        // Species, race and coat 9001 are the rows init inserts before any animal, so init must
        // keep that order. An owner name not yet added gives key 0.
        Statement(db->orva(), "INSERT INTO animal (Id_Proprietario, Nome, Id_Especie, Id_Raca, Id_Pelo, Sexo, "
                              "Data_Nascimento, Esterilizado, Num_Microchip, Cor) "
                              "VALUES (:p, :n, 9001, 9001, 9001, 'F', :b, 'NAO', :c, 'PRETA')")
            .bind(":p", ids.value(ownerName)).bind(":n", name).bind(":b", QDateTime(QDate(2020, 5, 17), QTime(0, 0)))
            .bind(":c", chip)
            .exec();
        ids[name] = lastKey("animal", "Id_Animal");
    }

    void search(TfrmSelRelCarteirinha &w, const QString &kind, const QString &text)
    {
        // The kind is chosen by its shown text; when findText finds nothing it returns -1, which
        // leaves no kind selected.
        w.kindList()->setCurrentIndex(w.kindList()->findText(kind));
        w.textField()->setText(text);
        w.locate();
    }

    // "OWNER/ANIMAL" for each row of the grid, in its order.
    static QStringList rows(const TfrmSelRelCarteirinha &w)
    {
        QStringList list;
        for (int row = 0; row < w.rows()->rowCount(); ++row)
            list << w.rows()->index(row, 1).data().toString() + "/" + w.rows()->index(row, 0).data().toString();
        return list;
    }

    void selectRow(TfrmSelRelCarteirinha &w, const QString &ownerAndAnimal)
    {
        // The row is looked up by its OWNER/ANIMAL text in the grid as it now stands, so the
        // search must have run first.
        const int row = int(rows(w).indexOf(ownerAndAnimal));
        QVERIFY2(row >= 0, qPrintable(ownerAndAnimal));
        w.grid()->setCurrentIndex(w.rows()->index(row, 0));
    }

    // The card of an animal found by owner name and printed in a layout.
    PageModel printFromWindow(const QString &ownerAndAnimal, CardLayout layout)
    {
        TfrmSelRelCarteirinha w(*db);
        w.show();
        // The search text is the owner part, before the slash.
        search(w, "Nome proprietário", ownerAndAnimal.section('/', 0, 0));
        selectRow(w, ownerAndAnimal);
        (layout == CardLayout::Portrait ? w.portraitButton() : w.landscapeButton())->click();
        // Anything but exactly one preview returns an empty model, so the caller's page checks
        // fail rather than reading the wrong preview.
        const QList<ReportPreview *> previews = shownPreviews();
        if (previews.size() != 1)
            return {};
        return previews.first()->model();
    }

private slots:
    void init()
    {
        // Every test gets a fresh database, and ids is cleared so no key from an earlier test is
        // read.
        db = TestDatabase::fresh();
        ids.clear();
        Statement(db->orva(), "INSERT INTO especie (Id_Especie, Nome) VALUES (9001, 'FELINA')").exec();
        Statement(db->orva(), "INSERT INTO raca (Id_Raca, Nome) VALUES (9001, 'SIAMES')").exec();
        Statement(db->orva(), "INSERT INTO pelo (Id_pelo, Descricao) VALUES (9001, 'CURTO')").exec();
        Statement(db->orva(), "INSERT INTO endereco (TIP_LOGR, NOM_LOGR, NUM_IMOV_LOGR, DES_CMPL_ENDR, NOM_BAIR) "
                              "VALUES ('RUA', 'DAS FLORES', 120, 'APTO 32', 'CENTRO')").exec();
        // lastKey, called right after the address insert, gives the address this owner points at.
        owner("SILVA D'ÁVILA", lastKey("endereco", "Id_Endereco"), "(31)3333-0000", QVariant());
        animal("SILVA D'ÁVILA", "REX", QVariant());
        animal("SILVA D'ÁVILA", "MIMI", "982000123456789");
        owner("SILVEIRA", QVariant(), QVariant(), QVariant());
        owner("SOUZA", QVariant(), QVariant(), "(31)99999-0000");
        animal("SOUZA", "BOB", "77");
    }

    void cleanup()
    {
        // Previews are top-level widgets that outlive the window that opened them; deleting them
        // keeps the next test's shownPreviews limited to its own printouts.
        qDeleteAll(shownPreviews());
        db.reset();
    }

    void cardTexts_data()
    {
        QTest::addColumn<CardLayout>("layout");
        QTest::addColumn<QVariantMap>("changed");  // columns of the full card given another value
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        const QVariant none;
        // In portrait these five items print a mark when empty. The landscape rows give them
        // blanks and expect an empty text, so blanks count as empty there.
        const QList<std::pair<QString, QString>> markedItems{{"Microchip", "num_microchip"},
                                                             {"Esterilizado", "esterilizado"},
                                                             {"RG", "num_ci"},
                                                             {"Espécie", "nomeespecie"},
                                                             {"Pêlo", "nomepelo"}};
        for (const auto &[caption, column] : markedItems) {
            // Portrait gets a null value, landscape a value of two blanks.
            QTest::addRow("portrait, empty %s", qPrintable(caption))
                << CardLayout::Portrait << QVariantMap{{column, none}} << caption << "---";
            QTest::addRow("landscape, empty %s", qPrintable(caption))
                << CardLayout::Landscape << QVariantMap{{column, "  "}} << caption << "";
        }
        // Cor is not one of the marked items, so it stays empty even in portrait.
        QTest::newRow("portrait, other empty items stay empty")
            << CardLayout::Portrait << QVariantMap{{"cor", none}} << "Cor" << "";
        // id_animal 1234 in the full card prints as 1234-1234, the key twice joined by a hyphen.
        QTest::newRow("rga") << CardLayout::Portrait << QVariantMap() << "RGA" << "1234-1234";
        QTest::newRow("birth date") << CardLayout::Landscape << QVariantMap() << "Data de Nascimento" << "07/03/2019";
        // The full card has all three telephones and the residential one is printed, so the order
        // is residential, then mobile, then message. As the next rows show, a null or blank one is
        // skipped.
        QTest::newRow("telephone, residential first")
            << CardLayout::Portrait << QVariantMap() << "Telefone" << "(31)3333-0000";
        QTest::newRow("telephone, residential only")
            << CardLayout::Portrait << QVariantMap{{"telefone_celular", none}, {"telefone_recado", none}}
            << "Telefone" << "(31)3333-0000";
        QTest::newRow("telephone, mobile only")
            << CardLayout::Portrait << QVariantMap{{"telefone_residencial", " "}, {"telefone_recado", none}}
            << "Telefone" << "(31)99999-0000";
        QTest::newRow("telephone, message only")
            << CardLayout::Landscape << QVariantMap{{"telefone_residencial", none}, {"telefone_celular", ""}}
            << "Telefone" << "(31)3222-1111";
        QTest::newRow("telephone, none")
            << CardLayout::Portrait
            << QVariantMap{{"telefone_residencial", none}, {"telefone_celular", none}, {"telefone_recado", none}}
            << "Telefone" << "";
        // The full card's address columns join as type and colon, street, comma and number, then
        // complement and neighbourhood after semicolons, with the neighbourhood behind B:.
        QTest::newRow("address") << CardLayout::Portrait << QVariantMap() << "Endereço"
                                 << "RUA: DAS FLORES, 120; APTO 32; B:CENTRO";
        // With every address column null, the caption prints nothing at all, not the separators.
        QTest::newRow("no address")
            << CardLayout::Portrait
            << QVariantMap{{"id_endereco", none}, {"tip_logr", none}, {"nom_logr", none}, {"num_imov_logr", none},
                           {"des_cmpl_endr", none}, {"nom_bair", none}}
            << "Endereço" << "";
        // 1-ADMIN comes from the current user of the module the card context points at, not from
        // the row.
        QTest::newRow("issued by the current user") << CardLayout::Landscape << QVariantMap() << "Emitido por:"
                                                    << "1-ADMIN";
        // The date of issue is the printedAt time set in cardTexts, in day/month/year form.
        QTest::newRow("date of issue") << CardLayout::Portrait << QVariantMap() << "Data da Expedição"
                                       << "02/01/2026";
    }

    void cardTexts()
    {
        QFETCH(CardLayout, layout);
        QFETCH(QVariantMap, changed);
        QFETCH(QString, caption);
        QFETCH(QString, printed);
        // Each data row starts from a fresh full card with its changed columns overwritten; any
        // column not named keeps its full-card value.
        RowValues row = fullCard();
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            row.set(it.key(), it.value());
        ReportContext card;
        // The context holds a pointer to the local row, so the row must outlive the comparison.
        card.row = &row;
        card.module = db.get();
        card.printedAt = QDateTime(QDate(2026, 1, 2), QTime(9, 30));
        QCOMPARE(cardValue(card, layout, caption), printed);
    }

    void theButtonsPrintOnTheirPages_data()
    {
        QTest::addColumn<CardLayout>("layout");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<QString>("microchip");
        // Portrait expects a portrait A4 page with no margins and marks the empty microchip.
        // Landscape expects a landscape page with a 68 mm left margin and leaves the microchip
        // empty.
        QTest::newRow("Imp. Horizontal") << CardLayout::Portrait << QPageLayout::Portrait << QMarginsF(0, 0, 0, 0)
                                         << "---";
        QTest::newRow("Imp. Verdical") << CardLayout::Landscape << QPageLayout::Landscape << QMarginsF(68, 0, 0, 0)
                                       << "";
    }

    void theButtonsPrintOnTheirPages()
    {
        QFETCH(CardLayout, layout);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QMarginsF, margins);
        QFETCH(QString, microchip);
        // The layout's definition is checked first; a card printed through the window must then
        // carry the same paper and orientation.
        const ReportDefinition definition = IdentificationCard::definition(layout, 1);
        QCOMPARE(definition.paper, QPageSize::A4);
        QCOMPARE(definition.orientation, orientation);
        QCOMPARE(definition.margins, margins);

        // REX has no microchip.
        const PageModel card = printFromWindow("SILVA D'ÁVILA/REX", layout);
        QCOMPARE(card.pageCount(), 1);
        QCOMPARE(card.paper, QPageSize::A4);
        QCOMPARE(card.orientation, orientation);
        const QList<PageElement> &page = card.pages.first();
        // The leftmost element of the page gives the card's left edge; with a 68 mm margin it must
        // be at 78.
        double left = 1e9;
        for (const PageElement &e : page)
            left = std::min(left, e.rect.left());
        QCOMPARE(left, margins.left() + 10);  // the card stands 10 mm in from the margin
        // The value is taken as the element right after the Microchip caption in page order, so
        // both must be on the page.
        const auto caption = std::find_if(page.cbegin(), page.cend(),
                                          [](const PageElement &e) { return e.text == "Microchip"; });
        QVERIFY(caption != page.cend() && caption + 1 != page.cend());
        QCOMPARE((caption + 1)->text, microchip);
    }

    void theCardPrintsBothSidesFromItsOwnStatement_data()
    {
        QTest::addColumn<QString>("change");  // what happens between the search and the printing
        QTest::addColumn<QString>("owner");
        QTest::newRow("as found") << "" << "SILVA D'ÁVILA";
        // The animal changes owner after the search and before the click. The card must show the
        // new owner, so it has to read the animal again rather than use the grid's row.
        QTest::newRow("animal transferred since") << "UPDATE animal SET Id_Proprietario = :souza WHERE Id_Animal = :mimi"
                                                  << "SOUZA";
    }

    void theCardPrintsBothSidesFromItsOwnStatement()
    {
        QFETCH(QString, change);
        QFETCH(QString, owner);
        TfrmSelRelCarteirinha w(*db);
        w.show();
        search(w, "Nome proprietário", "SIL");
        selectRow(w, "SILVA D'ÁVILA/MIMI");
        // Keys are bound from ids, since the database assigns them.
        if (!change.isEmpty())
            Statement(db->orva(), change).bind(":souza", ids.value("SOUZA")).bind(":mimi", ids.value("MIMI")).exec();
        Messages::Recorder messages;
        w.portraitButton()->click();
        // Any message on printing means the card was refused; its text becomes the failure
        // message.
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        // A successful print closes the selection window.
        QVERIFY(!w.isVisible());
        QCOMPARE(shownPreviews().size(), 1);
        const PageModel card = shownPreviews().first()->model();
        QCOMPARE(card.lines.size(), 1);  // one band holds both sides
        const QStringList texts = card.lines.first();
        const QString mimi = QString::number(ids.value("MIMI"));
        // mimi + "-" + mimi is the RGA text: the animal key twice, as in the rga row of cardTexts.
        for (const QString &expected : {QStringLiteral("PREFEITURA MUNICIPAL DE MARANDIBA "), mimi + "-" + mimi,
                                        QStringLiteral("982000123456789"), QStringLiteral("MIMI"),
                                        QStringLiteral("FELINA"), QStringLiteral("SIAMES"), QStringLiteral("CURTO"),
                                        QStringLiteral("17/05/2020"), owner, QStringLiteral("1-ADMIN")})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // The unit heading appears once on each side, so two copies in the one band show that both
        // sides were printed.
        QCOMPARE(texts.count("UNIDADE DE CONTROLE DE ZOONOSES"), 2);
        // The band holds two pictures, one emblem per side.
        QCOMPARE(card.linePictures.value(0).size(), 2);  // the emblem on each side
    }

    void theSearchFindsOwnersByNameOrCode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // SIL finds both owners whose names hold it: one row per animal, plus one row with no
        // animal for the owner without any. SOUZA is not found.
        QTest::newRow("name, every animal and an owner without any")
            << "Nome proprietário" << "SIL" << QStringList{"SILVA D'ÁVILA/REX", "SILVA D'ÁVILA/MIMI", "SILVEIRA/"};
        QTest::newRow("name with an apostrophe")
            << "Nome proprietário" << "SILVA D'ÁVILA" << QStringList{"SILVA D'ÁVILA/REX", "SILVA D'ÁVILA/MIMI"};
        QTest::newRow("name matching nothing") << "Nome proprietário" << "XAVIER" << QStringList();
        // A percent sign is searched as plain text, so it matches no owner.
        QTest::newRow("name wildcard is itself") << "Nome proprietário" << "%" << QStringList();
        QTest::newRow("code") << "Cód. proprietário" << "#SOUZA" << QStringList{"SOUZA/BOB"};
        // A code that is not a whole number finds nothing.
        QTest::newRow("code that is not a whole number") << "Cód. proprietário" << "1 OR 1=1" << QStringList();
    }

    void theSearchFindsOwnersByNameOrCode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // #NAME becomes the key saved in ids under NAME, since keys are only known after init
        // inserts the rows.
        if (text.startsWith('#'))
            text = QString::number(ids.value(text.mid(1)));
        Messages::Recorder messages;
        TfrmSelRelCarteirinha w(*db);
        search(w, kind, text);
        QCOMPARE(rows(w), found);
        // Only an empty result shows the not-found message; a search that finds rows shows none.
        QCOMPARE(messages.lastText(), found.isEmpty() ? QString("Proprietário não encontrado!") : QString());
    }

    void theSearchLoadsLazily()
    {
        // 25 more owners whose names start with SIL, numbered 00 to 24.
        for (int i = 0; i < 25; ++i)
            owner(QString("SILVINO %1").arg(i, 2, 10, QChar('0')), QVariant(), QVariant(), QVariant());
        TfrmSelRelCarteirinha w(*db);
        w.rows()->setPageSize(10);
        search(w, "Nome proprietário", "SIL");
        // 28 rows match: the 25 new owners, the two animals of the first owner and the owner
        // without animals. With a page size of 10, only the first 10 are loaded.
        QCOMPARE(w.rows()->totalCount(), 28);
        QCOMPARE(w.rows()->rowCount(), 10);
    }

    void badInputPrintsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("row");  // chosen before printing
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("focused");
        // The two empty-input cases show their own warning followed by the not-found one, and put
        // the focus on the field that is missing.
        QTest::newRow("no search kind") << "" << "SIL" << ""
                                        << QStringList{"Falta selecionar o tipo de consulta!", "Animal não encontrado."}
                                        << "kind";
        QTest::newRow("empty text")
            << "Nome proprietário" << "   " << ""
            << QStringList{"Falta digitar o texto a ser consultado!", "Animal não encontrado."} << "text";
        QTest::newRow("owner without animals") << "Nome proprietário" << "SIL" << "SILVEIRA/"
                                               << QStringList{"Animal não encontrado."} << "";
        // REX is deleted after it was selected, so the print must find the animal gone.
        QTest::newRow("animal deleted since the search")
            << "Nome proprietário" << "SIL" << "SILVA D'ÁVILA/REX" << QStringList{"Animal não encontrado."} << "";
    }

    void badInputPrintsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, row);
        QFETCH(QStringList, said);
        QFETCH(QString, focused);
        Messages::Recorder messages;
        TfrmSelRelCarteirinha w(*db);
        w.show();
        search(w, kind, text);
        if (!row.isEmpty())
            selectRow(w, row);
        if (row.endsWith("/REX")) {
            Statement(db->orva(), "DELETE FROM animal WHERE Id_Animal = :a").bind(":a", ids.value("REX")).exec();
        }
        // The search itself warns and moves the focus to the missing field, so focus is checked
        // before the click; the click then adds the not-found message.
        if (focused == "kind")
            QCOMPARE(w.focusWidget(), w.kindList());
        if (focused == "text")
            QCOMPARE(w.focusWidget(), w.textField());
        w.landscapeButton()->click();
        QStringList texts;
        for (const Messages::Shown &shown : messages.shown())
            texts << shown.text;
        QCOMPARE(texts, said);
        // Nothing is printed: there is no preview and the window stays open, unlike after a
        // successful print.
        QVERIFY(shownPreviews().isEmpty());
        QVERIFY(w.isVisible());
    }

    void theCardIsSavedWithItsEmblem()
    {
        // Prints MIMI's card straight from its key, without the window; an empty optional would
        // mean no card.
        const std::optional<PageModel> card = IdentificationCard::print(*db, CardLayout::Landscape, ids.value("MIMI"));
        QVERIFY(card);
        QTemporaryDir dir;
        ReportPreview preview(*card);
        Messages::Recorder messages;
        QVERIFY(preview.saveAs(dir.filePath("cartao.htm")));
        QVERIFY(preview.saveAs(dir.filePath("cartao.pdf")));
        QVERIFY(preview.saveAs(dir.filePath("cartao.csv")));

        QFile html(dir.filePath("cartao.htm"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        // The HTML holds both emblems as embedded base64 PNG images and the owner's name as a
        // table cell.
        QCOMPARE(page.count("<img "), 2);
        QVERIFY(page.contains("data:image/png;base64,"));
        QVERIFY(page.contains("<td>SILVA D'ÁVILA</td>"));
        QFile pdf(dir.filePath("cartao.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));

        // The emblem is painted where the page places it.
        const PageElement emblem = card->linePictures.value(0).first();
        // An A4 landscape page of 297 by 210 mm at 4 pixels per millimetre. 4000 dots per metre is
        // the same 4 per mm, so page millimetres times 4 give pixel positions.
        QImage painted(QSize(297, 210) * 4, QImage::Format_RGB32);
        painted.setDotsPerMeterX(int(4 * 1000));
        painted.setDotsPerMeterY(int(4 * 1000));
        painted.fill(Qt::white);
        QPainter painter(&painted);
        PageRenderer::paintPage(painter, *card, 0);
        painter.end();
        // The probe point is the emblem's horizontal middle, 15% down from its top, in
        // millimetres; it is then scaled by 4 to pixels.
        const QPoint band = (emblem.rect.topLeft() + QPointF(emblem.rect.width() / 2, emblem.rect.height() * 0.15))
                                .toPoint() * 4;
        // At that point green must exceed red by more than 40, which shows the picture was painted
        // where the page places it.
        QVERIFY(painted.pixelColor(band).green() > painted.pixelColor(band).red() + 40);
    }
};

QTEST_MAIN(TestIdentificationCards)
#include "tst_identification_cards.moc"
