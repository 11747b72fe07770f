/*
 * Tests the prescriptions tab: a PrescriptionComposer working on a record set of prescriptions
 * bound to a text box, with a weight list that is filled on its first focus. Texts picked from the
 * weight list, or the standard text, go in front of what is being written, but only while a row is
 * being inserted or edited. A prescription needs an appointment key. Printing opens a non-modal
 * preview whose text runs over as many A4 pages as it needs.
 */
#include "PrintedTexts.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "app/RegionalFormats.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "documents/PrescriptionComposer.h"
#include "reports/ReportPreview.h"
#include "widgets/FieldBinder.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Shown when a text is inserted while no row is being inserted or edited.
const QString notEditing =
    QStringLiteral("Click em \"Novo\" para inserir um novo texto ou \"Alterar\" para alterar o texto atual!");

} // namespace

class TestPrescriptionTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdtmPrincipal> db;

    // The prescriptions tab as the appointment window lays it out.
    struct Tab {
        // Members are built in declaration order, so text and weights exist before the composer
        // gets their addresses. The record set is opened empty and the text box is bound to
        // Descricao before any test runs.
        Tab(TdtmPrincipal &module) : prescriptions(module, "receituario"), binder(prescriptions),
                                     composer(module, prescriptions, &text, &weights)
        {
            prescriptions.openEmpty();
            binder.bindMemo(&text, "Descricao");
        }
        RecordSet prescriptions;
        FieldBinder binder;
        QPlainTextEdit text;
        QComboBox weights;
        PrescriptionComposer composer;

        void enterWeights()
        {
            // The weight list is read on its first focus-in, so the event is sent by hand.
            QFocusEvent entered(QEvent::FocusIn);
            QApplication::sendEvent(&weights, &entered);
        }
    };

    QVariant scalar(const QString &sql) { return Statement(db->orva(), sql).scalar(); }
    void exec(const QString &sql) { Statement(db->orva(), sql).exec(); }

private slots:
    void initTestCase() { RegionalFormats::apply(); }
    void init()
    {
        db = TestDatabase::fresh();
        exec("DELETE FROM receituario_texto_peso");
        // Keys are inserted out of order and key 3 is inactive, to show that the list goes by key
        // and keeps inactive rows.
        exec("INSERT INTO receituario_texto_peso (Id_Receituario_texto_Peso, Peso, Texto, Ind_Status) "
             "VALUES (3, 12.5, 'INATIVO. ', 'INATIVO'), (1, 5, 'CINCO. ', 'ATIVO'), (2, 40.5, 'QUARENTA. ', 'ATIVO')");
        // The doubled quote stores one apostrophe.
        exec("UPDATE receituario_Padrao SET descricao = 'PADRÃO D''ÁGUA. ' WHERE Id_Receituario_padrao = 1");
    }
    void cleanup() { db.reset(); }

    void theWeightListIsReadOnEnteringItWithEveryRowInKeyOrder()
    {
        Tab tab(*db);
        QCOMPARE(tab.weights.count(), 0);
        tab.enterWeights();
        // Key order 1, 2, 3 gives 5, 40,5 and 12,5, with the decimal comma set by the regional
        // formats.
        const QStringList expected{"5", "40,5", "12,5"};
        QStringList shown;
        for (int i = 0; i < tab.weights.count(); ++i)
            shown << tab.weights.itemText(i);
        QCOMPARE(shown, expected);
        QCOMPARE(tab.weights.currentIndex(), -1);
        exec("DELETE FROM receituario_texto_peso");
        // After the table is emptied the list keeps its three entries, so it is read only once.
        tab.enterWeights();  // read once
        QCOMPARE(tab.weights.count(), 3);
    }

    void textsGoInFrontOfThePrescriptionBeingWritten()
    {
        Tab tab(*db);
        tab.enterWeights();
        // Index 2 is key 3, the inactive text.
        tab.weights.setCurrentIndex(2);
        Messages::Recorder messages;
        // With no row being inserted, both inserts are refused, each with the same message.
        QVERIFY(!tab.composer.insertWeightText());
        QVERIFY(!tab.composer.insertStandardText());
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().at(0).text, notEditing);
        QCOMPARE(messages.shown().at(1).text, notEditing);

        tab.prescriptions.append();
        tab.prescriptions.setValue("Id_Atendimento", 1);
        typeText(&tab.text, "RESTO");
        // Each insert goes in front of the text. RESTO becomes INATIVO. RESTO, then INATIVO.
        // INATIVO. RESTO, and the standard text then goes in front of both.
        QVERIFY(tab.composer.insertWeightText());
        QVERIFY(tab.composer.insertWeightText());
        QVERIFY(tab.composer.insertStandardText());
        const QString composed = "PADRÃO D'ÁGUA. INATIVO. INATIVO. RESTO";
        QCOMPARE(tab.text.toPlainText(), composed);
        // The binder has passed the text to the row's Descricao, so posting stores the same text.
        QCOMPARE(tab.prescriptions.value("Descricao").toString(), composed);
        tab.prescriptions.post();
        QCOMPARE(scalar("SELECT Descricao FROM receituario WHERE Id_Atendimento = 1").toString(), composed);
        // No message was shown after the two refusals.
        QCOMPARE(messages.shown().size(), 2);
    }

    void aPrescriptionNeedsItsAppointment()
    {
        Messages::Recorder messages;
        QVERIFY(!PrescriptionComposer::mayCreateFor(QVariant()));
        // The \r separates the two lines of the message.
        QCOMPARE(messages.lastText(), QString("Registro não reconhecido.\rReceituário não pode ser criado."));
        QVERIFY(PrescriptionComposer::mayCreateFor(QVariant(7)));
        QCOMPARE(messages.shown().size(), 1);
    }

    // What the window shows is printed; a text longer than the first page
    // goes on over the next, whole.
    void thePrescriptionPrintsTheWindowsValuesOverAsManyPagesAsItNeeds()
    {
        QStringList paragraphs;
        for (int i = 1; i <= 60; ++i)
            paragraphs << QString("%1. Tomar o medicamento conforme a orientação do veterinário.").arg(i);
        // A last, long paragraph ends in FIM., so the end of the text can be found on the last
        // page.
        paragraphs << QString("Observação ").repeated(40) + "FIM.";
        const QString text = paragraphs.join('\n');
        const PrescriptionPrint values{7, QDateTime(QDate(2024, 2, 5), QTime(14, 30)), 1, 3, "MARIA D'ÁVILA",
                                       4, "REX", text};
        Tab tab(*db);
        ReportPreview *preview = tab.composer.print(values);
        QVERIFY(preview);
        // The preview is owned here so that it is deleted when the test ends.
        std::unique_ptr<ReportPreview> closing(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());

        const PageModel &model = preview->model();
        QCOMPARE(model.paper, QPageSize::A4);
        QCOMPARE(model.orientation, QPageLayout::Portrait);
        QVERIFY(!model.exportsText);
        QCOMPARE(model.pageCount(), 2);
        const QStringList first = printedTexts(model.pages.at(0));
        const QString unit = scalar("SELECT Nome FROM unidade_trabalho WHERE Id_Unidade_Trabalho = 1").toString();
        const QStringList heading{"Orvalume - ORVA", "REL001", "Receituário", unit,
                                  "Atendimento nº: 7     Data/Hora atend.:05/02/2024 14:30:00",
                                  "Proprietário : 3 - MARIA D'ÁVILA", "Animal: 4 - REX"};
        // The first text is the print time, so only its form is checked; it is printed at 7
        // points.
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$").match(first.at(0)).hasMatch());
        QCOMPARE(model.pages.at(0).first().fontSize, 7.0);
        QCOMPARE(first.mid(1, heading.size()), heading);

        const QStringList second = printedTexts(model.pages.at(1));
        QVERIFY(!second.contains("Orvalume - ORVA"));
        QVERIFY(second.last().endsWith("FIM."));
        // The body is whatever follows the heading on page 1, plus all of page 2. Joined, it must
        // equal the text without line breaks, so nothing was lost or repeated at the page break.
        const QStringList body = first.mid(1 + heading.size()) + second;
        QCOMPARE(body.join(QString()), QString(text).remove('\n'));
        for (const auto &page : model.pages) {
            for (const PageElement &e : page)
                QVERIFY(e.rect.bottom() <= model.pageSizeMm().height() - 10 + 0.01);
        }
    }
};

QTEST_MAIN(TestPrescriptionTab)
#include "tst_prescription_tab.moc"
