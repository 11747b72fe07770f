/*
 * Finds owners for identification cards. The user picks a search by owner name or by code and
 * types a text. locate then loads a paged grid with one row per owner and animal, plus the
 * address. The print buttons take the animal of the current row, build its card in the chosen
 * layout, show it in a modeless preview and close this window. The preview is parented to the
 * enclosing top-level window, if any, so it stays open after this one closes. Load failures of the
 * paged model reach the user through its loadFailed signal.
 */
#include "documents/TfrmSelRelCarteirinha.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "documents/IdentificationCard.h"
#include "reports/ReportPreview.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// These combo texts are also the search-kind values that locate compares against.
const QString byName = QStringLiteral("Nome proprietário");
const QString byCode = QStringLiteral("Cód. proprietário");
const QString ownerNotFound = QStringLiteral("Proprietário não encontrado!");

QList<PagedListModel::Column> gridColumns()
{
    // Only the owner column has an expression of its own, a coalesce that turns a null a.Nome into
    // an empty string.
    return {
        {QStringLiteral("Animal"), "Nome_animal", {}, {}, 20},
        {QStringLiteral("Proprietário"), "Nome_Prop", "coalesce(a.Nome, '')", {}, 30},
        {QStringLiteral("Tipo"), "TIP_LOGR", {}, {}, 6},
        {QStringLiteral("Logradouro"), "NOM_LOGR", {}, {}, 32},
        {QStringLiteral("Nº"), "NUM_IMOV_LOGR", {}, {}, 5},
        {QStringLiteral("Complemento"), "DES_CMPL_ENDR", {}, {}, 12},
        {QStringLiteral("Bairro"), "NOM_BAIR", {}, {}, 22},
        {QStringLiteral("Identidade"), "Num_CI", {}, {}, 14},
        {QStringLiteral("CPF / CNPJ"), "Num_CPF_CNPJ", {}, {}, 14},
        {QStringLiteral("CEP"), "NUM_CEP", {}, {}, 9},
    };
}

// Each owner with every one of its animals, or once without an animal.
PagedListModel::Query ownersAndAnimals()
{
    PagedListModel::Query q;
    // The ids are selected but not shown, so printCard can read Id_Animal from the chosen row.
    q.select = "a.Id_Proprietario, a.Nome as Nome_Prop, a.Num_CPF_CNPJ, a.Num_CI, b.Id_Animal, "
               "b.Nome as Nome_animal, c.Id_Endereco, c.TIP_LOGR, c.NOM_LOGR, c.NUM_IMOV_LOGR, c.DES_CMPL_ENDR, "
               "c.NOM_BAIR, c.NUM_CEP";
    q.from = "proprietario a left join animal b on (a.id_proprietario = b.id_proprietario) "
             "left join endereco c on (a.id_endereco = c.id_endereco)";
    // The paging key is owner plus animal. An owner without animals has a null b.Id_Animal, which
    // coalesce turns into 0, so each row still has a key.
    q.key = {"a.Id_Proprietario", "coalesce(b.Id_Animal, 0)"};
    return q;
}

// The window that holds the preview once this one has closed.
QWidget *previewOwner(QWidget *window)
{
    // window() returns the widget itself when it is top-level. In that case there is no outer
    // window and the preview gets no parent.
    QWidget *top = window->window();
    return top == window ? nullptr : top;
}

} // namespace

TfrmSelRelCarteirinha::TfrmSelRelCarteirinha(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_kind(new QComboBox), m_text(UpperCaseEntry::create(50)),
      m_grid(new QTableView), m_rows(new PagedListModel(module.orva(), gridColumns(), this)),
      m_portrait(new QPushButton(QStringLiteral("Imp. &Horizontal..."))),
      m_landscape(new QPushButton(QStringLiteral("&Imp. &Verdical...")))
{
    setWindowTitle(QStringLiteral("Impressão de carteira de identificação..."));
    m_kind->addItems({byName, byCode});
    // Index -1 leaves no kind chosen, so locate asks for one first.
    m_kind->setCurrentIndex(-1);
    m_text->setMinimumWidth(320);
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);

    auto *locateButton = new QPushButton(QStringLiteral("&Localizar"));
    auto *leave = new QPushButton(QStringLiteral("&Sair"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_portrait);
    buttons->addWidget(m_landscape);
    buttons->addWidget(leave);

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("Selecione:"), m_kind);
    FieldRows::add(layout, 1, 0, QStringLiteral("Texto:"), m_text);
    layout->addWidget(locateButton, 1, 2);
    layout->setColumnStretch(3, 1);
    layout->addWidget(m_grid, 2, 0, 1, 4);
    layout->addLayout(buttons, 3, 0, 1, 4);
    resize(sizeHint());

    connect(locateButton, &QPushButton::clicked, this, &TfrmSelRelCarteirinha::locate);
    connect(m_portrait, &QPushButton::clicked, this, [this] { printCard(CardLayout::Portrait); });
    connect(m_landscape, &QPushButton::clicked, this, [this] { printCard(CardLayout::Landscape); });
    connect(leave, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
}

void TfrmSelRelCarteirinha::locate()
{
    const QString kind = m_kind->currentText();
    if (kind != byName && kind != byCode) {
        Messages::information(QStringLiteral("Falta selecionar o tipo de consulta!"));
        m_kind->setFocus();
        return;
    }
    const QString typed = m_text->text();
    if (typed.trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Falta digitar o texto a ser consultado!"));
        m_text->setFocus();
        return;
    }
    PagedListModel::Query q = ownersAndAnimals();
    // A code search needs a whole number. "12a" fails toLongLong, so the grid is cleared and "not
    // found" is reported without a query.
    if (kind == byCode) {
        bool isNumber = false;
        const qint64 owner = typed.trimmed().toLongLong(&isNumber);
        if (!isNumber) {
            m_rows->clear();
            Messages::information(ownerNotFound);
            return;
        }
        q.where = "a.id_proprietario = :owner";
        q.bound = {{":owner", owner}};
    } else {
        // A name search is a prefix match whose SQL form comes from the database dialect. The
        // typed text is bound, never put into the SQL.
        q.where = m_module.dialect().prefixMatch("a.nome", ":name");
        q.bound = {{":name", Dialect::prefixPattern(typed)}};
    }
    try {
        // A DbError here only empties the grid. The row-count check below then reports the owner
        // as not found.
        m_rows->open(q, 1);
    } catch (const DbError &) {
        m_rows->clear();
    }
    if (m_rows->rowCount() == 0) {
        Messages::information(ownerNotFound);
        return;
    }
    // The first row becomes current, so the print buttons work without a click.
    m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void TfrmSelRelCarteirinha::printCard(CardLayout layout)
{
    const QVariant animal = m_rows->value(m_grid->currentIndex().row(), "Id_Animal");
    // Id_Animal is null on the row of an owner with no animals, because of the left join.
    if (animal.isNull()) {
        Messages::information(QStringLiteral("Animal não encontrado."));
        return;
    }
    std::optional<PageModel> card;
    try {
        card = IdentificationCard::print(m_module, layout, animal.toLongLong());
    } catch (const DbError &e) {
        Messages::error(e.message());
        return;
    }
    // An empty optional means the card query found no animal for that id.
    if (!card) {
        Messages::information(QStringLiteral("Animal não encontrado."));
        return;
    }
    // The preview is shown before this window closes. Its parent is outside this window, so
    // closing does not take it along.
    auto *preview = new ReportPreview(*card, previewOwner(this));
    preview->show();
    ChildWindows::closeOwnWindow(this);
}
