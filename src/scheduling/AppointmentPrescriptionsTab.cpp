/*
 * Prescription tab of the appointment window: a RecordSet over receituario, bound to a text box
 * through FieldBinder and driven by a toolbar whose actions are kept by caption. showAppointment
 * sets the appointment key and reloads its rows. stateChanged runs on every state, current-row and
 * reset signal of the set; it enables the actions and updates the count. Saving goes through
 * AppointmentWriter::savePrescription, database work is wrapped in UserAction::run, and printing
 * goes through PrescriptionComposer with the values m_printed supplies.
 */
#include "scheduling/AppointmentPrescriptionsTab.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/ReferenceCheck.h"
#include "data/TdtmPrincipal.h"
#include "documents/PrescriptionComposer.h"
#include "scheduling/AppointmentWriter.h"
#include "shell/FunctionLauncher.h"
#include "widgets/ActionButton.h"
#include "widgets/FieldBinder.h"
#include "widgets/FieldRows.h"
#include "widgets/FunctionWindow.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString saved = QStringLiteral("Operação realizada com sucesso!");

} // namespace

AppointmentPrescriptionsTab::AppointmentPrescriptionsTab(TdtmPrincipal &module,
                                                         std::function<PrescriptionPrint()> printed, QWidget *parent)
    : QWidget(parent), m_module(module), m_printed(std::move(printed)),
      m_rows(new RecordSet(module, "receituario", this)), m_binder(new FieldBinder(*m_rows, this))
{
    // The set starts open but empty, the same state reloadRows leaves for a null appointment.
    m_rows->openEmpty();
    buildPage();
    connect(m_rows, &RecordSet::stateChanged, this, &AppointmentPrescriptionsTab::stateChanged);
    connect(m_rows, &RecordSet::currentChanged, this, &AppointmentPrescriptionsTab::stateChanged);
    connect(m_rows, &RecordSet::rowsReset, this, &AppointmentPrescriptionsTab::stateChanged);
    // Called once here because the signals are connected only now, and it needs the actions and
    // count label that buildPage made.
    stateChanged();
}

void AppointmentPrescriptionsTab::buildPage()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<std::pair<QString, std::function<void()>>> entries = {
        {QStringLiteral("Novo"), [this] { append(); }},
        {QStringLiteral("Alterar"), [this] { edit(); }},
        {QStringLiteral("Excluir"), [this] { remove(); }},
        {QStringLiteral("Atualizar"), [this] { refresh(); }},
        {QStringLiteral("Gravar"), [this] { post(); }},
        {QStringLiteral("Cancelar"), [this] { cancel(); }},
        {QStringLiteral("Primeiro"), [this] { m_rows->first(); }},
        {QStringLiteral("Anterior"), [this] { m_rows->prior(); }},
        {QStringLiteral("Próximo"), [this] { m_rows->next(); }},
        {QStringLiteral("Último"), [this] { m_rows->last(); }},
        {QStringLiteral("Imprimir..."), [this] { print(); }}};
    for (const auto &[caption, handler] : entries) {
        // A separator goes before Gravar, Primeiro and Imprimir..., which splits the bar into
        // editing, saving, navigation and printing.
        if (caption == QLatin1String("Gravar") || caption == QLatin1String("Primeiro")
            || caption == QLatin1String("Imprimir..."))
            bar->addSeparator();
        QAction *action = bar->addAction(caption);
        action->setIconText(caption);
        connect(action, &QAction::triggered, this, handler);
        // Actions are keyed by caption, the key stateChanged and action() look them up by.
        m_actions.insert(caption, action);
    }
    layout->addWidget(bar);

    m_text = new QPlainTextEdit(this);
    m_binder->bindMemo(m_text, "Descricao");
    layout->addWidget(m_text, 1);

    auto *texts = new QHBoxLayout;
    m_weights = new QComboBox(this);
    m_weights->setMinimumContentsLength(12);
    m_composer = new PrescriptionComposer(m_module, *m_rows, m_text, m_weights, this);
    auto *weightRow = new QGridLayout;
    FieldRows::add(weightRow, 0, 0, QStringLiteral("Peso:"), m_weights);
    texts->addLayout(weightRow);
    m_actions.insert("Inserir texto por peso.", ActionButton::add(texts, QStringLiteral("Inserir texto por peso."), this,
                                                                   [this] { m_composer->insertWeightText(); }));
    m_actions.insert("&Texto padrão...",
                     ActionButton::add(texts, QStringLiteral("&Texto padrão..."), this, [this] { openStandardText(); }));
    m_actions.insert("&Inserir texto padrão.", ActionButton::add(texts, QStringLiteral("&Inserir texto padrão."), this,
                                                                  [this] { m_composer->insertStandardText(); }));
    texts->addStretch();
    layout->addLayout(texts);

    m_count = new QLabel(this);
    m_count->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_count);
}

void AppointmentPrescriptionsTab::showAppointment(const QVariant &appointment)
{
    // A pending new or changed prescription is dropped rather than kept across appointments.
    if (m_rows->isEditing())
        m_rows->cancel();
    m_appointment = appointment;
    reloadRows();
}

void AppointmentPrescriptionsTab::reloadRows()
{
    if (m_appointment.isNull())
        m_rows->openEmpty();
    else
        m_rows->open("SELECT * FROM receituario WHERE Id_Atendimento = :appointment ORDER BY Id_Receituario",
                     {{":appointment", m_appointment}});
    stateChanged();
}

void AppointmentPrescriptionsTab::stateChanged()
{
    const bool editing = m_rows->isEditing();
    // Editing and deleting need a current row and no pending edit.
    const bool current = m_rows->currentIndex() >= 0 && !editing;
    const auto enable = [this](const QString &caption, bool on) { FunctionWindow::enable(m_actions.value(caption), on); };
    enable("Novo", !editing);
    enable("Alterar", current);
    enable("Excluir", current);
    enable("Atualizar", !editing);
    enable("Gravar", editing);
    enable("Cancelar", editing);
    for (const char *caption : {"Primeiro", "Anterior", "Próximo", "Último"})
        enable(caption, !editing && m_rows->rowCount() > 1);
    // Printing depends on an appointment being shown, not on any prescription existing.
    enable("Imprimir...", !m_appointment.isNull());
    m_count->setText(QStringLiteral("Total de receituário: ") + QString::number(m_rows->rowCount()));
}

bool AppointmentPrescriptionsTab::append()
{
    // A refusal from mayCreateFor stops here, before anything is read.
    if (!PrescriptionComposer::mayCreateFor(m_appointment))
        return false;
    // The rows are reloaded first, so the new one is added after the appointment's current
    // prescriptions; a failed reload starts no row.
    if (!UserAction::run([this] { reloadRows(); }))
        return false;
    m_rows->append();
    // Ties the new row to the shown appointment; savePrescription later holds the appointment by
    // this value.
    m_rows->setValue("Id_Atendimento", m_appointment);
    m_text->setFocus();
    return true;
}

bool AppointmentPrescriptionsTab::edit()
{
    if (m_rows->currentIndex() < 0 || m_rows->isEditing())
        return false;
    m_rows->edit();
    m_text->setFocus();
    return true;
}

bool AppointmentPrescriptionsTab::post()
{
    if (!m_rows->isEditing())
        return false;
    // A failed save returns false before the success message.
    if (!UserAction::run([this] { AppointmentWriter::savePrescription(m_module, *m_rows); }))
        return false;
    Messages::information(saved);
    return true;
}

void AppointmentPrescriptionsTab::cancel()
{
    m_rows->cancel();
}

bool AppointmentPrescriptionsTab::remove()
{
    if (m_rows->currentIndex() < 0 || m_rows->isEditing())
        return false;
    if (!Messages::confirm(QStringLiteral(" Você esta preste a excluir definitivamente um receituario \rDeseja continuar?")))
        return false;
    // The rows are reloaded whether or not the deletion succeeded, so the grid follows the
    // database either way; the result reports only the deletion.
    const bool removed = UserAction::run([this] { m_rows->deleteCurrent(); });
    UserAction::run([this] { reloadRows(); });
    return removed;
}

bool AppointmentPrescriptionsTab::refresh()
{
    return UserAction::run([this] { reloadRows(); });
}

bool AppointmentPrescriptionsTab::print()
{
    if (m_appointment.isNull()) {
        Messages::information(QStringLiteral("Registro não localizado."));
        return false;
    }
    // The appointment values are taken at the moment of printing, but the text is the box's
    // current contents, edits not yet saved included.
    PrescriptionPrint values = m_printed();
    values.text = m_text->toPlainText();
    // True only when the composer returns a printout.
    return m_composer->print(values, this) != nullptr;
}

void AppointmentPrescriptionsTab::openStandardText()
{
    FunctionLauncher::openFrom(this, m_module, QStringLiteral("020"));
}
