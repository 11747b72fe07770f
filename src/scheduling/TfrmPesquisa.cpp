/*
 * Owner search dialog. The user picks CPF/CNPJ or name and types a value, and search opens a paged
 * query on proprietario into the grid. choose copies the current row's key, name and CPF/CNPJ into
 * a Choice kept in lastChoice's function-local static, then accepts. That static outlives each
 * dialog, and if no row is chosen the previous value stays.
 */
#include "scheduling/TfrmPesquisa.h"

#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UserAction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// search also compares the combo's text with this to pick the exact-number filter, so it must
// match the entry added to the combo.
const QString byTaxNumber = QStringLiteral("CPF/CNPJ");
const QString byName = QStringLiteral("Nome");
}

TfrmPesquisa::Choice &TfrmPesquisa::lastChoice()
{
    // One value shared by every dialog instance, created on the first call.
    static Choice choice;
    return choice;
}

TfrmPesquisa::TfrmPesquisa(TdtmPrincipal &module, QWidget *parent)
    : QDialog(parent), m_module(module), m_option(new QComboBox), m_text(new QLineEdit), m_grid(new QTableView),
      m_owners(new PagedListModel(module.orva(), {{"Nome", "nome", "coalesce(Nome, '')", {}, 40},
                                                  {"Tipo pessoa", "tipo_pessoa", {}, {}, 10},
                                                  {"CPF/CNPJ", "cpf", {}, {}, 15},
                                                  {"E-mail", "email", {}, {}, 30}},
                                  this))
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    m_option->addItems({byTaxNumber, byName});
    // No option starts chosen, so search refuses until one is picked.
    m_option->setCurrentIndex(-1);
    m_text->setMaxLength(50);
    auto *searchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    auto *criteria = new QHBoxLayout;
    criteria->addWidget(FieldRows::caption(QStringLiteral("Selecione:"), m_option));
    criteria->addWidget(m_option);
    criteria->addWidget(FieldRows::caption(QStringLiteral("Dados:"), m_text));
    criteria->addWidget(m_text, 1);
    criteria->addWidget(searchButton);
    ReadOnlyGrid::setUp(m_grid, m_owners);
    m_owners->sizeColumns(m_grid);
    m_grid->setMinimumSize(820, 320);
    // Enter in the grid chooses, just as OK does.
    ReadOnlyGrid::onEnter(m_grid, [this] { choose(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(searchButton, &QPushButton::clicked, this, &TfrmPesquisa::search);
    connect(ok, &QPushButton::clicked, this, &TfrmPesquisa::choose);
    // Load failures reported by the model are shown as error messages.
    connect(m_owners, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void TfrmPesquisa::refuse(const QString &message)
{
    // Marks the option list even when the missing piece is the typed text.
    m_option->setStyleSheet(QStringLiteral("background-color: yellow;"));
    m_option->setFocus();
    Messages::information(message);
}

void TfrmPesquisa::search()
{
    if (m_option->currentIndex() < 0)
        return refuse(QStringLiteral("Falta selecionar uma opção de pesquisa."));
    // The message names the chosen option, e.g. "Falta digitar o Nome.".
    if (m_text->text().isEmpty())
        return refuse("Falta digitar o " + m_option->currentText() + ".");
    m_option->setStyleSheet({});
    PagedListModel::Query q;
    // chave carries the owner id for choose; it is selected but not a listed column.
    q.select = "Nome AS nome, Tipo_Pessoa AS tipo_pessoa, Num_CPF_CNPJ AS cpf, Email_Proprietario AS email, "
               "Id_Proprietario AS chave";
    q.from = "proprietario";
    const bool byNumber = m_option->currentText() == byTaxNumber;
    // A number must match exactly; a name goes through the dialect's prefix match on Nome.
    q.where = byNumber ? "Num_CPF_CNPJ = :typed" : m_module.dialect().prefixMatch("Nome", ":typed");
    // The number is bound as typed. The name is upper-cased, passed through Dialect::prefixPattern
    // and given a leading %.
    q.bound = {{":typed", byNumber ? m_text->text() : "%" + Dialect::prefixPattern(m_text->text().toUpper())}};
    q.key = {"Id_Proprietario"};
    // Columns are refitted only when the open succeeded and found rows.
    if (UserAction::run([&] { m_owners->open(q, 0); }) && m_owners->rowCount() > 0)
        ReadOnlyGrid::fitColumns(m_grid);
}

void TfrmPesquisa::choose()
{
    const int row = m_grid->currentIndex().row();
    // With no open result or no current row, the previous choice stays, but the dialog still
    // accepts.
    if (m_owners->isOpen() && row >= 0)
        lastChoice() = {m_owners->value(row, "chave").toLongLong(), m_owners->value(row, "nome").toString(),
                        m_owners->value(row, "cpf").toString()};
    accept();
}
