/*
 * A read-only dialog shows MonthlySummary's text for the server's current month. The text is
 * fetched again each time the dialog is shown.
 */
#include "scheduling/TfrmInformacaoMes.h"

#include "data/ServerClock.h"
#include "data/TdtmPrincipal.h"
#include "scheduling/MonthlySummary.h"
#include "widgets/UserAction.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInformacaoMes::TfrmInformacaoMes(TdtmPrincipal &module, QWidget *parent)
    : QDialog(parent), m_module(module), m_text(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("Informação do mês"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font and no wrapping keep each line of the summary text exactly as it is laid
    // out.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setMinimumSize(900, 520);
    // The system's "&Sair" here has no action; the window closes from its frame.
    auto *leave = new QPushButton(QStringLiteral("&Sair"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(leave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

void TfrmInformacaoMes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The data is read after the base show, on every show, and the month comes from the server's
    // clock rather than the local clock.
    UserAction::run([this] {
        const QDate today = ServerClock::now(m_module.orva()).date();
        m_text->setPlainText(MonthlySummary::text(MonthlySummary::rows(m_module, today)));
    });
}
