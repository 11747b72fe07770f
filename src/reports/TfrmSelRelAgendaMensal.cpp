/*
 * A window for the year, month and work unit of report "051", the monthly procedures per
 * professional. The three lists start with nothing chosen. Gerar relatório passes their texts to
 * AgendaReports::monthlySelection, which returns parameters or nothing. When it returns nothing,
 * the window shows AgendaReports::monthlyRefusal. Otherwise it opens the report modally through
 * ReportOpener and closes itself when that call returns true.
 */
#include "reports/TfrmSelRelAgendaMensal.h"

#include "reports/AgendaReports.h"
#include "reports/ReportOpener.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The month list's entries in calendar order, each being the month's two-digit number, " - " and
// its name.
const char *const monthNames[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
                                  "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
                                  "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};

} // namespace

TfrmSelRelAgendaMensal::TfrmSelRelAgendaMensal(TdtmPrincipal &module, const QString &report, QWidget *parent)
    : QWidget(parent), m_module(module), m_report(report), m_year(new QComboBox), m_month(new QComboBox),
      m_unit(new QComboBox)
{
    // The year can be typed as well as picked. NoInsert keeps a typed year out of the list, while
    // currentText still returns it.
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    // Ten years are offered, 2005 to 2014.
    for (int year = 2005; year <= 2014; ++year)
        m_year->addItem(QString::number(year));
    for (const char *name : monthNames)
        m_month->addItem(QString::fromUtf8(name));
    AgendaReports::fillWithEveryone(m_unit, module, " select id_unidade_trabalho, nome from unidade_trabalho ");
    // Index -1 leaves every list without a choice, so the user must pick each one before the
    // selection can succeed.
    for (QComboBox *list : {m_year, m_month, m_unit})
        list->setCurrentIndex(-1);
    m_unit->setMinimumWidth(320);

    auto *fields = new QFormLayout;
    FieldRows::add(fields, QStringLiteral("&Ano:"), m_year);
    FieldRows::add(fields, QStringLiteral("&Mês:"), m_month);
    FieldRows::add(fields, QStringLiteral("&Unidade:"), m_unit);

    auto *make = new QPushButton(QStringLiteral("&Gerar relatório..."));
    auto *leave = new QPushButton(QStringLiteral("&Sair"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(make);
    buttons->addWidget(leave);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(make, &QPushButton::clicked, this, &TfrmSelRelAgendaMensal::showReport);
    connect(leave, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
}

void TfrmSelRelAgendaMensal::showReport()
{
    // Opened for any report other than "051", the button does nothing at all.
    if (m_report != QLatin1String("051"))
        return;
    const std::optional<ReportParameters> parameters =
        AgendaReports::monthlySelection(m_year->currentText(), m_month->currentText(), m_unit->currentText());
    if (!parameters) {
        Messages::information(AgendaReports::monthlyRefusal());
        return;
    }
    if (ReportOpener::showModal(m_module, m_report, *parameters, this))
        ChildWindows::closeOwnWindow(this);
}
