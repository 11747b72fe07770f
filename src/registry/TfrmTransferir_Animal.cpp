/*
 * Builds the transfer window: a date row, two owner sides each with an animal list, a column of
 * move buttons between them and a row of actions below. An owner picker fills a side through
 * fillSide, which reloads that side's animals only when its owner code changes, leaving out
 * animals already shown on the other side. The move buttons only shift items between the two
 * AnimalItemList widgets. transfer checks the two owner codes, refuses a date after the server's
 * today, then hands both sides' current lists to AnimalTransfer::run. Side numbers are 1 and 2
 * throughout and index m_sides as side - 1.
 */
#include "registry/TfrmTransferir_Animal.h"

#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "registry/AnimalItemList.h"
#include "registry/AnimalTransfer.h"
#include "registry/TfrmProprietarioPesquisa.h"
#include "reports/ReportOpener.h"
#include "widgets/ActionButton.h"
#include "widgets/ChildWindows.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/UserAction.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Only 1 maps to 2; every other value maps to 1, so any side number other than 1 is treated as
// side 2.
int otherSide(int side)
{
    return side == 1 ? 2 : 1;
}

// Read-only and disabled, so an owner box can only be filled by fillSide, and transfer reads
// exactly the code fillSide wrote.
QLineEdit *shownOnly()
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setEnabled(false);
    return box;
}

} // namespace

TfrmTransferir_Animal::TfrmTransferir_Animal(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_date(new QDateEdit)
{
    setWindowTitle(QStringLiteral("021 - Transferir animal."));
    m_date->setDisplayFormat("dd/MM/yyyy");
    m_date->setCalendarPopup(true);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(FieldRows::caption(QStringLiteral("Data da transferência:"), m_date));
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    auto *sides = new QHBoxLayout;
    sides->addWidget(buildSide(1, QStringLiteral("Proprietário atual:"),
                               QStringLiteral("Localizar proprietário atual...")), 1);
    sides->addWidget(buildMoveButtons());
    sides->addWidget(buildSide(2, QStringLiteral("Próximo proprietário:"),
                               QStringLiteral("Localizar próximo proprietário...")), 1);

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(dateRow);
    pageLayout->addLayout(sides, 1);
    pageLayout->addLayout(buildBottomButtons());
    auto *tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("Transferir animal"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(tabs);
    m_sides[0].list->offerViewMenu();
}

QWidget *TfrmTransferir_Animal::buildSide(int side, const QString &title, const QString &finder)
{
    // The constructor calls this for side 1 first and side 2 second; each call fills the matching
    // Side entry.
    Side &s = m_sides[side - 1];
    s.code = shownOnly();
    s.name = shownOnly();
    s.address = shownOnly();
    s.list = new AnimalItemList;
    s.list->setMinimumSize(400, 220);

    auto *owner = new QGroupBox(QStringLiteral(" Dados do proprietário "));
    auto *ownerGrid = new QGridLayout(owner);
    FieldRows::add(ownerGrid, 0, 0, QStringLiteral("Código:"), s.code);
    FieldRows::add(ownerGrid, 1, 0, QStringLiteral("Nome:"), s.name);
    FieldRows::add(ownerGrid, 2, 0, QStringLiteral("Endereço:"), s.address);
    s.code->setMaximumWidth(110);
    auto *animals = new QGroupBox(QStringLiteral("Dados do animal "));
    auto *animalsLayout = new QVBoxLayout(animals);
    animalsLayout->addWidget(s.list);

    auto *find = new QPushButton(finder);
    // The side number is captured so the picker's answer comes back through fillSide to the side
    // that asked.
    connect(find, &QPushButton::clicked, this, [this, side] { pickOwner(side); });
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(find);
    layout->addWidget(owner);
    layout->addWidget(animals, 1);
    return group;
}

QWidget *TfrmTransferir_Animal::buildMoveButtons()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->addStretch();
    // Each handler names the receiving side: ">>" and ">" move toward side 2, "<" and "<<" back to
    // side 1.
    const QList<std::pair<QString, std::function<void()>>> moves = {
        {">>", [this] { moveAll(2); }},
        {">", [this] { moveSelected(2); }},
        {"<", [this] { moveSelected(1); }},
        {"<<", [this] { moveAll(1); }}};
    for (const auto &[caption, handler] : moves) {
        auto *button = new QPushButton(caption);
        button->setFixedWidth(44);
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button);
    }
    layout->addStretch();
    return column;
}

QLayout *TfrmTransferir_Animal::buildBottomButtons()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    const QList<std::pair<QString, std::function<void()>>> handlers = {
        {"&Limpar", [this] { clearAll(); }},
        {"&Transferir", [this] { transfer(); }},
        {"&Sair", [this] { ChildWindows::closeOwnWindow(this); }},
        {"Relatório...", [this] { openReport(); }}};
    // Actions are kept by caption, ampersand included, so actionsGatedBy and action() must use the
    // exact caption text.
    for (const auto &[caption, handler] : handlers)
        m_actions.insert(caption, ActionButton::add(row, caption, this, handler));
    // The report action starts hidden; actionsGatedBy hands it out under Flag::Imprimir.
    m_actions.value("Relatório...")->setVisible(false);
    return row;
}

QList<QAction *> TfrmTransferir_Animal::actionsGatedBy(Flag flag) const
{
    // Only "&Transferir" and "Relatório..." are ever gated; "&Limpar" and "&Sair" are returned for
    // no flag.
    if (flag == Flag::Incluir || flag == Flag::Alterar)
        return {m_actions.value("&Transferir")};
    if (flag == Flag::Imprimir)
        return {m_actions.value("Relatório...")};
    return {};
}

void TfrmTransferir_Animal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown limits the reset to the first show, so hiding and showing the window again keeps the
    // chosen owners, lists and date.
    if (m_shown)
        return;
    m_shown = true;
    clearAll();
    // The default is the client's today, while transfer compares the date with the server's today.
    m_date->setDate(QDate::currentDate());
}

// Closed only with "&Sair": the frame of the workspace gets no buttons.
bool TfrmTransferir_Animal::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // ParentChange arrives when the workspace wraps the widget in its QMdiSubWindow; only then
        // is the frame there to adjust, and any other kind of parent is left alone.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            frame->setSystemMenu(nullptr);
        }
    }
    return QWidget::event(event);
}

TfrmProprietarioPesquisa *TfrmTransferir_Animal::pickOwner(int side)
{
    // Each call creates a new picker, told its side so the answer it sends back names that side.
    auto *picker = new TfrmProprietarioPesquisa(m_module);
    picker->setSide(side);
    picker->setReceiver(this, [this](int pickedSide, qint64 ownerId, const QString &name, const QString &address) {
        fillSide(pickedSide, ownerId, name, address);
    });
    ChildWindows::showBeside(this, picker);
    return picker;
}

void TfrmTransferir_Animal::fillSide(int side, qint64 ownerId, const QString &name, const QString &address)
{
    Side &s = m_sides[side - 1];
    const QString code = QString::number(ownerId);
    // Compared as text against the box: if side 1 shows owner 42 and 42 is picked again, only name
    // and address are rewritten and the list keeps any animals moved into it.
    const bool anotherOwner = s.code->text() != code;
    s.code->setText(code);
    s.name->setText(name.trimmed());
    s.address->setText(address);
    if (anotherOwner)
        loadAnimals(side, ownerId);
}

// The owner's animals, except those already moved to the other side's list.
void TfrmTransferir_Animal::loadAnimals(int side, qint64 ownerId)
{
    // Items that arrived here from the other side are discarded with the rest; the other side's
    // list is not refilled.
    AnimalItemList *list = m_sides[side - 1].list;
    const AnimalItemList *other = m_sides[otherSide(side) - 1].list;
    // Collected from the other list before querying, so an animal already shown or moved there is
    // not listed on both sides.
    QSet<qint64> elsewhere;
    for (int row = 0; row < other->count(); ++row)
        elsewhere.insert(other->keyAt(row));
    list->clear();
    UserAction::run([&] {
        // Ordered by Id_Animal, so a freshly loaded list follows key order.
        Statement q(m_module.orva(), "SELECT Id_Animal, Nome, Num_Microchip, Num_Pedigree FROM animal "
                                     "WHERE Id_Proprietario = :owner ORDER BY Id_Animal");
        q.bind(":owner", ownerId).exec();
        while (q.next()) {
            const qint64 key = q.value(0).toLongLong();
            if (!elsewhere.contains(key))
                list->add(key, q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed());
        }
    });
}

void TfrmTransferir_Animal::moveItem(int fromSide, int row)
{
    // take removes the row from the source list and put hands that item to the other list.
    m_sides[otherSide(fromSide) - 1].list->put(m_sides[fromSide - 1].list->take(row));
}

void TfrmTransferir_Animal::moveSelected(int toSide)
{
    const int fromSide = otherSide(toSide);
    AnimalItemList *from = m_sides[fromSide - 1].list;
    // An empty source list returns quietly; with items but no selection, only a move from side 1
    // shows an error, a move back from side 2 stays silent.
    if (from->count() == 0)
        return;
    const int row = from->selectedRow();
    if (row < 0) {
        if (fromSide == 1)
            Messages::error(QStringLiteral("Erro ao tentar transferir."));
        return;
    }
    moveItem(fromSide, row);
}

// The last item goes first, so the items arrive in reverse order.
void TfrmTransferir_Animal::moveAll(int toSide)
{
    const int fromSide = otherSide(toSide);
    // Counting down from the end keeps every remaining row index valid while items are taken.
    for (int last = m_sides[fromSide - 1].list->count() - 1; last >= 0; --last)
        moveItem(fromSide, last);
}

void TfrmTransferir_Animal::clearAll()
{
    // Both sides' boxes and lists are emptied; the date is left as it is.
    for (Side &s : m_sides) {
        s.list->clear();
        for (QLineEdit *box : {s.code, s.name, s.address})
            box->clear();
    }
}

bool TfrmTransferir_Animal::transfer()
{
    // refusal receives the raw code texts, empty boxes included as empty strings; any non-empty
    // message stops before anything is read or written.
    const QString refused = AnimalTransfer::refusal(m_sides[0].code->text(), m_sides[1].code->text());
    if (!refused.isEmpty()) {
        Messages::warning(refused);
        return false;
    }
    // Both sides are sent whole, the owner plus every animal in its list with its caption in list
    // order; which animals change owner is left to AnimalTransfer::run.
    AnimalTransfer::Side sides[2];
    for (int i = 0; i < 2; ++i) {
        sides[i].owner = m_sides[i].code->text().toLongLong();
        for (int row = 0; row < m_sides[i].list->count(); ++row)
            sides[i].animals.append({m_sides[i].list->keyAt(row), m_sides[i].list->captionAt(row)});
    }
    const QDate date = m_date->date();
    bool future = false;
    // A failed date check returns false with no message here; a date later than the server's today
    // is refused, today itself passes.
    if (!UserAction::run([&] { future = isAfterServerToday(date, m_module.orva()); }))
        return false;
    if (future) {
        Messages::warning(QStringLiteral("Data da transferência inválida!"));
        m_date->setFocus();
        return false;
    }
    // Owner boxes and lists are left as they are after a successful transfer.
    if (!UserAction::run([&] { AnimalTransfer::run(m_module, sides[0], sides[1], date); }))
        return false;
    Messages::warning(QStringLiteral("Operação realizada com sucesso!"));
    return true;
}

void TfrmTransferir_Animal::openReport()
{
    // Report "043" opens modally over this window with no parameters.
    ReportOpener::showModal(m_module, QStringLiteral("043"), {}, this);
}
