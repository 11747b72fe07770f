/*
 * Manages the prepared texts of the prescription tab. The weight list is filled only once it is
 * first used, through an event filter on its combo box. Both insert paths check first that the
 * prescription record set is editing, then put a text in front of its Descricao column and copy
 * the result into the text box. Database errors are shown as messages here, except in weightTexts,
 * which throws them to its caller. print builds the report from the values passed in and opens it
 * in a modeless preview.
 */
#include "documents/PrescriptionComposer.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportPreview.h"
#include "widgets/DecimalText.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>

namespace {

// The one column putInFront reads and writes. The text box is refreshed from the same joined
// value, so the box and the record stay equal.
const QString textColumn = QStringLiteral("Descricao");

} // namespace

PrescriptionComposer::PrescriptionComposer(TdtmPrincipal &module, RecordSet &prescriptions, QPlainTextEdit *text,
                                           QComboBox *weights, QObject *parent)
    : QObject(parent), m_module(module), m_prescriptions(prescriptions), m_text(text), m_weightList(weights)
{
    // The filter lets eventFilter fill the list on first focus or click, so no query runs until
    // the list is used.
    m_weightList->installEventFilter(this);
}

QList<WeightText> PrescriptionComposer::weightTexts(TdtmPrincipal &module)
{
    // Key order keeps each combo index equal to its position in m_weights. There is no where
    // clause, so rows of any Ind_Status are returned.
    Statement q(module.orva(), QStringLiteral("select Id_Receituario_texto_Peso, Peso, Texto from receituario_texto_peso "
                                              "order by Id_Receituario_texto_Peso"));
    q.exec();
    QList<WeightText> texts;
    while (q.next())
        texts.append({q.value(0), q.value(1).toDouble(), q.value(2).toString()});
    return texts;
}

void PrescriptionComposer::loadWeights()
{
    // m_weightsLoaded is set only after a successful query, so a failed load is tried again on the
    // next focus or click. A destroyed combo leaves the QPointer null and skips loading.
    if (m_weightsLoaded || !m_weightList)
        return;
    try {
        m_weights = weightTexts(m_module);
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_weightsLoaded = true;
    // Blocking signals keeps clearing and refilling from emitting index changes to listeners.
    const QSignalBlocker quiet(m_weightList);
    m_weightList->clear();
    for (const WeightText &w : m_weights)
        m_weightList->addItem(DecimalText::show(w.weight), w.key);
    // Index -1 leaves nothing chosen, so insertWeightText returns false until the user picks a
    // weight.
    m_weightList->setCurrentIndex(-1);
}

bool PrescriptionComposer::eventFilter(QObject *watched, QEvent *event)
{
    // After the first success, loadWeights returns at once, so repeated focus and press events
    // cost nothing.
    if (watched == m_weightList && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        loadWeights();
    // The base result is passed on, so the combo box still handles the event as usual.
    return QObject::eventFilter(watched, event);
}

bool PrescriptionComposer::mayInsert() const
{
    if (m_prescriptions.isEditing())
        return true;
    Messages::information(QStringLiteral(
        "Click em \"Novo\" para inserir um novo texto ou \"Alterar\" para alterar o texto atual!"));
    return false;
}

void PrescriptionComposer::putInFront(const QString &text)
{
    // The new text goes in front with no separator: text "A" with stored "B" gives "AB".
    const QString joined = text + m_prescriptions.value(textColumn).toString();
    m_prescriptions.setValue(textColumn, joined);
    if (m_text) {
        // Signals are blocked while the box is set, because the record already holds the joined
        // value.
        const QSignalBlocker quiet(m_text);
        m_text->setPlainText(joined);
    }
}

bool PrescriptionComposer::insertWeightText()
{
    if (!mayInsert())
        return false;
    const int chosen = m_weightList ? m_weightList->currentIndex() : -1;
    // This check also covers a list never loaded (m_weights is empty) and a null combo (chosen is
    // -1).
    if (chosen < 0 || chosen >= m_weights.size())
        return false;
    putInFront(m_weights.at(chosen).text);
    return true;
}

bool PrescriptionComposer::insertStandardText()
{
    if (!mayInsert())
        return false;
    try {
        // The standard text is always row 1 of receituario_Padrao, the row TfrmReceituarioPadrao
        // maintains.
        Statement q(m_module.orva(),
                    QStringLiteral("select descricao from receituario_Padrao where Id_Receituario_padrao = 1"));
        putInFront(q.scalar().toString());
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

bool PrescriptionComposer::mayCreateFor(const QVariant &appointmentKey)
{
    // A key counts only if it is non-null and non-blank after trimming, so a whitespace-only key
    // is refused.
    if (!appointmentKey.isNull() && !appointmentKey.toString().trimmed().isEmpty())
        return true;
    Messages::information(QString::fromUtf8("Registro não reconhecido.\rReceituário não pode ser criado."));
    return false;
}

ReportPreview *PrescriptionComposer::print(const PrescriptionPrint &values, QWidget *parent)
{
    try {
        // PrescriptionReports::prescription may throw DbError, which is caught below. On success
        // the shown preview is handed to the caller.
        auto *preview = new ReportPreview(PrescriptionReports::prescription(m_module, values), parent);
        preview->show();
        return preview;
    } catch (const DbError &e) {
        Messages::error(e.message());
        return nullptr;
    }
}
