/*
 * A small window that turns an age typed in years and months into a birth date, counted back from
 * the server's date. On OK it hands that date to the animal tab it was opened for. calculate fills
 * m_result and the read-only date box. accept passes on only a valid m_result and then closes, and
 * the window deletes itself once closed.
 */
#include "registry/TfrmCalcula_Idade.h"

#include "data/DbError.h"
#include "data/ServerClock.h"
#include "data/TdtmPrincipal.h"
#include "registry/AnimalTab.h"
#include "widgets/EnterAsTab.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace {

QLineEdit *wholeNumberBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    // Allows an optional minus and up to four digits, so a box holds values from -9999 to 9999.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d{0,4}"), box));
    return box;
}

int wholeNumber(const QString &text)
{
    return text.trimmed().toInt();  // a lone minus sign counts as nothing
}

} // namespace

TfrmCalcula_Idade::TfrmCalcula_Idade(TdtmPrincipal &module, AnimalTab *animalTab)
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint), m_module(module),
      m_animalTab(animalTab)
{
    // Closing through accept or the close button frees the window, so its pointer is dangling
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calcula Idade"));
    m_years = wholeNumberBox(this);
    m_months = wholeNumberBox(this);
    m_birth = new QLineEdit(this);
    m_birth->setReadOnly(true);
    m_birth->setEnabled(false);
    m_birth->setFocusPolicy(Qt::NoFocus);
    auto *calculateButton = new QPushButton(QStringLiteral("&Calcular"), this);
    auto *okButton = new QPushButton(QStringLiteral("&OK"), this);
    connect(calculateButton, &QPushButton::clicked, this, &TfrmCalcula_Idade::calculate);
    connect(okButton, &QPushButton::clicked, this, &TfrmCalcula_Idade::accept);

    auto *grid = new QGridLayout(this);
    FieldRows::add(grid, 0, 0, QStringLiteral("Ano :"), m_years);
    FieldRows::add(grid, 1, 0, QStringLiteral("Mêses :"), m_months);
    FieldRows::add(grid, 2, 0, QStringLiteral("Data de Nascimanto :"), m_birth);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calculateButton);
    buttons->addWidget(okButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    EnterAsTab::install(this);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_years->setFocus();
}

QString TfrmCalcula_Idade::resultText() const
{
    return m_birth->text();
}

QDate TfrmCalcula_Idade::birthDate(const QDate &today, const QString &years, const QString &months)
{
    // Years "1" and months "2" go back 14 months; years "-1" with empty months goes 12 months
    // forward.
    return today.addMonths(-(wholeNumber(years) * 12 + wholeNumber(months)));
}

void TfrmCalcula_Idade::calculate()
{
    try {
        // The server's date, not the workstation's, is the reference. A DbError shows a message
        // and leaves m_result and the date box unchanged.
        const QDate today = ServerClock::now(m_module.orva()).date();
        m_result = birthDate(today, m_years->text(), m_months->text());
        m_birth->setText(m_result.toString("dd/MM/yyyy"));
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

void TfrmCalcula_Idade::accept()
{
    // m_animalTab is a QPointer, so a tab closed in the meantime reads as null and gets nothing.
    // Before any calculation m_result is invalid and OK only closes.
    if (m_result.isValid() && m_animalTab)
        m_animalTab->setBirthDate(m_result);
    close();
}
