#include "reference/ProfessionalSearchWindow.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/Messages.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

ProfessionalSearchWindow::ProfessionalSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent)
    : QWidget(parent), m_module(module), m_opener(&opener), m_kind(new QComboBox), m_text(UpperCaseEntry::create(100)),
      m_grid(new QTableView), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("ProfessionalSearchWindow"));
    setWindowTitle(QStringLiteral("Pesquisa profissional."));
    m_kind->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    m_kind->setCurrentIndex(-1);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    ReadOnlyGrid::setUp(m_grid, m_rows);

    auto *search = new QPushButton(QStringLiteral("&Pesquisa"));
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selecione:"), m_kind);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(search, 1, 2);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->addWidget(ok, 3, 2);
    resize(460, 340);

    connect(search, &QPushButton::clicked, this, &ProfessionalSearchWindow::runSearch);
    connect(ok, &QPushButton::clicked, this, &ProfessionalSearchWindow::confirm);
}

ProfessionalSearchWindow *ProfessionalSearchWindow::open(TdtmPrincipal &module, MaintenanceWindow &opener)
{
    auto *search = new ProfessionalSearchWindow(module, opener);
    ChildWindows::showBeside(&opener, search);
    return search;
}

int ProfessionalSearchWindow::resultCount() const
{
    return m_rows->rowCount();
}

QString ProfessionalSearchWindow::resultCell(int row, int column) const
{
    return m_rows->item(row, column)->text();
}

// A code is a whole number, never SQL; a name is a prefix whose "%", "_" and
// apostrophes are matched as themselves.
void ProfessionalSearchWindow::runSearch()
{
    if (m_kind->currentIndex() < 0) {
        Messages::information(QStringLiteral("Falta selecionar o tipo de procura!"));
        m_kind->setFocus();
        return;
    }
    const QString text = m_text->text();
    if (text.isEmpty()) {
        Messages::information(QStringLiteral("Falta digitar o texto para realizar a procura!"));
        m_text->setFocus();
        return;
    }
    m_rows->removeRows(0, m_rows->rowCount());
    const bool byCode = m_kind->currentIndex() == 0;
    bool isNumber = false;
    const qint64 code = text.trimmed().toLongLong(&isNumber);
    if (byCode && !isNumber)
        return;
    const QString condition = byCode ? QStringLiteral("Id_Profissional = :text")
                                     : m_module.dialect().prefixMatch("Nome", ":text");
    try {
        Statement q(m_module.orva(), "SELECT Id_Profissional, Nome FROM profissional WHERE " + condition
                                         + " ORDER BY Nome, Id_Profissional");
        q.bind(":text", byCode ? QVariant(code) : QVariant(Dialect::prefixPattern(text)));
        q.exec();
        while (q.next())
            m_rows->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString())});
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    if (m_rows->rowCount() > 0)
        m_grid->selectRow(0);
}

void ProfessionalSearchWindow::confirm()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_rows->rowCount())
        return;
    if (m_opener && m_opener->rows().isEditing()) {
        // Another professional would take the place of the one being typed.
        Messages::information(QStringLiteral("Você deve gravar ou cancelar a operação em andamento no cadastro do "
                                             "profissional antes de prosseguir!"));
        return;
    }
    if (m_opener) {
        try {
            m_opener->openList("SELECT * FROM profissional WHERE Id_Profissional = :id",
                               {{":id", m_rows->item(row, 0)->text().toLongLong()}});
        } catch (const DbError &e) {
            Messages::error(e.message());
            return;
        }
    }
    ChildWindows::closeOwnWindow(this);
}
