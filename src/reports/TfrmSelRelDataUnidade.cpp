/*
 * A window for the work unit and the period of the report it was opened for. The constructor
 * builds the unit list, the two date pickers and the buttons, then fills the units from the
 * database. Visualizar reads the choice through selection(), which rests on unitOf, then checks
 * the report against ReportCatalogue and opens it modally through ReportOpener. unitOf is static
 * and also reads the professional in the professional agenda window.
 */
#include "reports/TfrmSelRelDataUnidade.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "reports/ReportOpener.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelRelDataUnidade::TfrmSelRelDataUnidade(TdtmPrincipal &module, const QString &report, QWidget *parent)
    : QWidget(parent), m_module(module), m_report(report), m_unit(new QComboBox),
      m_from(datePicker(QDate(2000, 1, 1))), m_to(datePicker(QDate(2020, 12, 31)))
{
    setWindowTitle(QStringLiteral("Seleção de relatório."));
    m_unit->setEditable(true);
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    m_unit->setMinimumWidth(320);

    auto *period = new QGroupBox(QStringLiteral(" Periodo "));
    auto *dates = new QFormLayout(period);
    FieldRows::add(dates, QStringLiteral("&Inicio:"), m_from);
    FieldRows::add(dates, QStringLiteral("&Fim:"), m_to);

    auto *show = new QPushButton(QStringLiteral("&Visualizar impr."));
    auto *leave = new QPushButton(QStringLiteral("&Sair"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(show);
    buttons->addWidget(leave);

    auto *unitRow = new QFormLayout;
    FieldRows::add(unitRow, QStringLiteral("&Unidade :"), m_unit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(unitRow);
    layout->addWidget(period);
    layout->addLayout(buttons);

    connect(show, &QPushButton::clicked, this, &TfrmSelRelDataUnidade::showReport);
    connect(leave, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    // fillUnits reports a database error itself instead of throwing it, so the window still opens.
    fillUnits();
}

void TfrmSelRelDataUnidade::fillUnits()
{
    // The all-units entry is added before the query, so it remains even when the query fails.
    m_unit->addItem(QStringLiteral("0 - Todos"));
    try {
        Statement units(m_module.orva(),
                        "select id_unidade_trabalho, nome from unidade_trabalho  where ind_status = 'ATIVO'");
        units.exec();
        while (units.next())
            m_unit->addItem(units.value(0).toString() + " - " + units.value(1).toString());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // With index -1 nothing is chosen, so Visualizar refuses until a unit is picked or typed.
    m_unit->setCurrentIndex(-1);
}

std::optional<int> TfrmSelRelDataUnidade::unitOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const int unit = trimmed.section(" - ", 0, 0).trimmed().toInt(&ok);
    // Negative numbers are refused just like unreadable text.
    if (!ok || unit < 0)
        return std::nullopt;
    return unit;
}

std::optional<ReportParameters> TfrmSelRelDataUnidade::selection() const
{
    const std::optional<int> unit = unitOf(m_unit->currentText());
    if (!unit)
        return std::nullopt;
    return ReportParameters{*unit, m_from->date(), m_to->date()};
}

void TfrmSelRelDataUnidade::showReport()
{
    const std::optional<ReportParameters> parameters = selection();
    if (!parameters) {
        Messages::information(QStringLiteral("Falta selecionar a unidade!"));
        return;
    }
    // The unit is checked before the report, so a missing unit is reported first.
    if (!ReportCatalogue::contains(m_report)) {
        Messages::information(QStringLiteral("Função ainda não disponível nesta versão."));
        return;
    }
    if (ReportOpener::showModal(m_module, m_report, *parameters, this))
        ChildWindows::closeOwnWindow(this);
}
