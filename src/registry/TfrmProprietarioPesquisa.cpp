/*
 * A search window fills a PagedListModel from one query that searchFor builds from the chosen
 * field and the typed text. Each change of the grid's current row calls handOver, which passes the
 * side, the owner key, name and the text from addressText to the receiver; confirm hands over the
 * current row and closes the window. The opener is held in a QPointer, so the receiver is no
 * longer called once the opener is destroyed.
 */
#include "registry/TfrmProprietarioPesquisa.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "registry/TaxNumber.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// The cut applied at the end of addressText.
const int addressLimit = 200;

// The address column has no source field; addressText builds its text from the joined address
// columns.
QList<PagedListModel::Column> gridColumns()
{
    return {
        {QStringLiteral("Cód. prop."), "Id_Proprietario", "a.Id_Proprietario", {}, 8},
        {QStringLiteral("Nome"), "Nome", {}, {}, 30},
        {QStringLiteral("Identidade"), "Num_CI", {}, {}, 12},
        {QStringLiteral("Endereço"), {}, {}, &TfrmProprietarioPesquisa::addressText, 50},
    };
}

PagedListModel::Query searchFor(const Dialect &dialect, const QString &field, const QString &typed)
{
    PagedListModel::Query q;
    q.select = QStringLiteral(
        "a.Id_Proprietario, a.Nome, a.Num_CPF_CNPJ, b.NOM_LOGR, b.TIP_LOGR, b.NUM_IMOV_LOGR, b.DES_CMPL_ENDR, "
        "a.Num_CI, a.Id_Endereco, b.Id_Endereco AS endereco_lido, b.NOM_BAIR");
    q.from = QStringLiteral("proprietario a LEFT JOIN endereco b ON b.Id_Endereco = a.Id_Endereco");
    q.key = {"a.Id_Proprietario"};
    const QString trimmed = typed.trimmed();
    if (field == QStringLiteral("Código")) {
        bool isNumber = false;
        const qint64 code = trimmed.toLongLong(&isNumber);
        // Non-numeric text such as "12a" gives the always-false condition: an empty list, not an
        // error.
        q.where = isNumber ? QStringLiteral("a.Id_Proprietario = :code") : QStringLiteral("1 = 0");
        if (isNumber)
            q.bound = {{":code", code}};
    } else if (field == QStringLiteral("Nome")) {
        // Name and street use the dialect's prefix match with a pattern made from the trimmed
        // text.
        q.where = dialect.prefixMatch("a.Nome", ":text");
        q.bound = {{":text", Dialect::prefixPattern(trimmed)}};
    } else if (field == QStringLiteral("CPF/CNPJ")) {
        q.where = QStringLiteral("a.Num_CPF_CNPJ = :tax");
        // The typed number is compared in the stored form that the owner window also writes.
        q.bound = {{":tax", TaxNumber::storedForm(trimmed)}};
    } else if (field == QStringLiteral("Logradouro")) {
        q.where = dialect.prefixMatch("b.NOM_LOGR", ":text");
        q.bound = {{":text", Dialect::prefixPattern(trimmed)}};
    }
    return q;
}

}

TfrmProprietarioPesquisa::TfrmProprietarioPesquisa(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_field(new QComboBox), m_text(new QLineEdit), m_grid(new QTableView),
      m_rows(new PagedListModel(module.orva(), gridColumns(), this))
{
    setWindowTitle(QStringLiteral("Pesquisa prorietário."));
    m_field->setEditable(true);
    m_field->addItems({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CPF/CNPJ"),
                       QStringLiteral("Logradouro")});
    // No field is chosen at first, so search() asks for one.
    m_field->setCurrentIndex(-1);
    UpperCaseEntry::apply(m_text, 100);  // names and streets are kept in capitals
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // Enter on the grid confirms the current row, like a double-click or "&OK".
    ReadOnlyGrid::onEnter(m_grid, [this] { confirm(); });

    auto *searchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    auto *okButton = new QPushButton(QStringLiteral("&OK"));
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selcione:"), m_field);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(searchButton, 1, 2);
    layout->addWidget(okButton, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_grid, 2, 0, 1, 4);
    auto *tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("Pesquisa proprietário"));
    auto *outer = new QGridLayout(this);
    outer->addWidget(tabs, 0, 0);
    resize(820, 420);

    connect(searchButton, &QPushButton::clicked, this, &TfrmProprietarioPesquisa::search);
    connect(okButton, &QPushButton::clicked, this, &TfrmProprietarioPesquisa::confirm);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmProprietarioPesquisa::confirm);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { handOver(current.row()); });
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void TfrmProprietarioPesquisa::setReceiver(QObject *opener, Receiver receiver)
{
    m_receiver = std::move(receiver);
    m_opener = opener;
}

QString TfrmProprietarioPesquisa::addressText(const PagedListModel &rows, int row)
{
    // A null alias means the LEFT JOIN found no address row.
    if (rows.value(row, "endereco_lido").isNull())
        return QStringLiteral("Endereço não encontrado.");
    auto given = [&](const char *field) { return RecordSetModel::display(rows.value(row, field)).trimmed(); };
    // Each part appears only when given. Example: type "RUA", name "A", number "10", no
    // complement, neighbourhood "CENTRO" gives "RUA A nº 10; Bairro: CENTRO".
    QString text;
    if (!given("TIP_LOGR").isEmpty())
        text += given("TIP_LOGR") + " ";
    text += given("NOM_LOGR");
    if (!given("NUM_IMOV_LOGR").isEmpty())
        text += " nº " + given("NUM_IMOV_LOGR") + "; ";
    text += given("DES_CMPL_ENDR");
    if (!given("NOM_BAIR").isEmpty())
        text += "Bairro: " + given("NOM_BAIR");
    return text.left(addressLimit);
}

void TfrmProprietarioPesquisa::search()
{
    const QString field = m_field->currentText();
    // The message names the first thing missing, and focus returns to the field list in both
    // cases.
    if (field.isEmpty() || m_text->text().trimmed().isEmpty()) {
        Messages::information(field.isEmpty() ? QStringLiteral("Selecione o campo a ser pesquisado.")
                                              : QStringLiteral("Digite o texto à ser pesquisado."));
        m_field->setFocus();
        return;
    }
    try {
        // Page 0 is opened; a database error is shown and the grid keeps whatever rows the model
        // still has.
        m_rows->open(searchFor(m_module.dialect(), field, m_text->text()), 0);
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // Making the first row current fires currentRowChanged, so the first owner is handed over at
    // once.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmProprietarioPesquisa::handOver(int row)
{
    const QVariant owner = m_rows->value(row, "Id_Proprietario");
    // Nothing is sent for a row without an owner key, when no receiver is set, or once the opener
    // is gone.
    if (owner.isNull() || !m_receiver || !m_opener)
        return;
    m_receiver(m_side, owner.toLongLong(), m_rows->value(row, "Nome").toString(), addressText(*m_rows, row));
}

void TfrmProprietarioPesquisa::confirm()
{
    // The window closes even when no row is current and nothing was handed over.
    handOver(m_grid->currentIndex().row());
    ChildWindows::closeOwnWindow(this);
}
