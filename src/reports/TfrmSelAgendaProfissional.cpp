/*
 * A small window for choosing a professional and a period for the professionals' agenda report,
 * report "040". The constructor fills the professional list and lays out the fields and buttons.
 * Visualizar reads the choice into ReportParameters and passes it to ReportOpener, which returns a
 * preview or nullptr. Cancelar closes the window, and so does a preview that was shown.
 */
#include "reports/TfrmSelAgendaProfissional.h"

#include "reports/AgendaReports.h"
#include "reports/ReportOpener.h"
#include "reports/ReportPreview.h"
#include "reports/TfrmSelRelDataUnidade.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The two date pickers start on the whole of 2010, from the first of January to the last of
// December.
TfrmSelAgendaProfissional::TfrmSelAgendaProfissional(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_professional(new QComboBox), m_from(datePicker(QDate(2010, 1, 1))),
      m_to(datePicker(QDate(2010, 12, 31)))
{
    setWindowTitle(QStringLiteral("Agenda profissional."));
    AgendaReports::fillWithEveryone(m_professional, module, " select id_profissional, nome from profissional  ");
    m_professional->setMinimumWidth(320);

    auto *fields = new QFormLayout;
    FieldRows::add(fields, QStringLiteral("&Profissional:"), m_professional);
    FieldRows::add(fields, QStringLiteral("&Inicial:"), m_from);
    FieldRows::add(fields, QStringLiteral("&Final:"), m_to);

    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"));
    auto *show = new QPushButton(QStringLiteral("&Visualizar..."));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(show);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(show, &QPushButton::clicked, this, &TfrmSelAgendaProfissional::showReport);
    connect(cancel, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
}

// The preview stays open on its own once the dialog has closed.
void TfrmSelAgendaProfissional::showReport()
{
    ReportParameters parameters;
    parameters.professional = TfrmSelRelDataUnidade::unitOf(m_professional->currentText()).value_or(0);
    parameters.from = m_from->date();
    parameters.to = m_to->date();
    ReportPreview *preview = ReportOpener::preview(m_module, QStringLiteral("040"), parameters);
    // With no preview, this window stays open so the choice can be changed and tried again.
    if (!preview)
        return;
    // WA_DeleteOnClose makes the preview delete itself when the user closes it.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    ChildWindows::closeOwnWindow(this);
}
