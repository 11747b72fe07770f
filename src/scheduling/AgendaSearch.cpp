/*
 * Finds the appointments of active owners by one chosen criterion in the "Localizar" dialog and
 * returns the key the user picks. The combo box lists the entries of options() in order, so its
 * current index selects an Option. search() turns that option and the trimmed text into a
 * PagedListModel::Query through searchFor and opens it in the paged model behind the read-only
 * grid. Header clicks re-sort through the same model, and the model's loadFailed signal shows the
 * same error message. confirm() stores the current row's Id_Atendimento and accepts, and pick()
 * reads it through chosen(), which stays 0 unless confirm() ran.
 */
#include "scheduling/AgendaSearch.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/TdtmPrincipal.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <optional>

namespace {

// The search criteria; each value selects one condition in searchFor.
enum class Option { OwnerName, AnimalName, AppointmentCode, TaxNumber, IdentityCard, Microchip, OwnerCode, AnimalCode };

struct OptionItem {
    QString title;
    Option option;
};

// Built once, on the first call. An index into this list is the combo box's current index, so
// reordering entries changes which option each title runs.
const QList<OptionItem> &options()
{
    static const QList<OptionItem> list{
        {QStringLiteral("Nome Propriet."), Option::OwnerName},
        {QStringLiteral("Nome animal"), Option::AnimalName},
        {QStringLiteral("Código atendimento"), Option::AppointmentCode},
        {QStringLiteral("CPF/CNPJ"), Option::TaxNumber},
        {QStringLiteral("Identidade"), Option::IdentityCard},
        {QStringLiteral("Microchip"), Option::Microchip},
        {QStringLiteral("Cód. Proprietário"), Option::OwnerCode},
        {QStringLiteral("Cód. Animal"), Option::AnimalCode},
    };
    return list;
}

// Shown by search() when nothing valid is selected or the text is only blanks.
const QString missingCriterion =
    QStringLiteral("Falta selecionar o campo de pesquisa ou digitar o texto a ser localizado.");
// Shown for a code that is not a whole number, for a DbError while opening or sorting, and on the
// model's loadFailed signal.
const QString queryError =
    QStringLiteral("Um erro ocorreu durante a execução da consulta, verifique o texto digitado!");

// Every search selects these columns; the aliases nome_proprietario and nome_animal are the field
// names gridColumns reads.
const QString selectList = QStringLiteral(
    "b.Nome AS nome_proprietario, c.Nome AS nome_animal, a.Id_Proprietario, a.Id_Animal, a.Id_Atendimento, "
    "b.Num_CPF_CNPJ, b.Num_CI, c.Num_Microchip");

// Each column's second element must be a name that selectList returns. The third element uses
// coalesce to give '' or 0 instead of null, which happens when the left-joined animal is missing.
QList<PagedListModel::Column> gridColumns()
{
    return {
        {QStringLiteral("Nº Atendimento"), "Id_Atendimento", "a.Id_Atendimento", {}, 10},
        {QStringLiteral("Proprietário"), "nome_proprietario", "coalesce(b.Nome, '')", {}, 34},
        {QStringLiteral("Cód.Prop."), "Id_Proprietario", "coalesce(a.Id_Proprietario, 0)", {}, 8},
        {QStringLiteral("Animal"), "nome_animal", "coalesce(c.Nome, '')", {}, 18},
        {QStringLiteral("Cód.Animal"), "Id_Animal", "coalesce(a.Id_Animal, 0)", {}, 8},
        {QStringLiteral("CPF / CNPJ"), "Num_CPF_CNPJ", "coalesce(b.Num_CPF_CNPJ, '')", {}, 17},
        {QStringLiteral("Identidade"), "Num_CI", "coalesce(b.Num_CI, '')", {}, 14},
        {QStringLiteral("Microchip"), "Num_Microchip", "coalesce(c.Num_Microchip, '')", {}, 19},
    };
}

// The characters of `typed` that a stored document number can hold: digits,
// and for a CNPJ capital letters as well.
QString documentNumber(const QString &typed, bool withLetters)
{
    QString number;
    // The text is upper-cased first, so typed lowercase letters count as capitals. For example,
    // "123.456.789-09" with withLetters false gives "12345678909".
    for (const QChar c : typed.toUpper()) {
        if ((c >= u'0' && c <= u'9') || (withLetters && c >= u'A' && c <= u'Z'))
            number += c;
    }
    return number;
}

// The search for one option and the trimmed text; none when the text cannot
// be what the option compares with (a code that is not a whole number).
std::optional<PagedListModel::Query> searchFor(const Dialect &dialect, Option option, const QString &text)
{
    // Builds the query in order: select and join, the :active binding, then one condition whose
    // values are appended to q.bound.
    PagedListModel::Query q;
    q.select = selectList;
    // The side that holds the condition is joined first, so its index leads.
    const bool byAnimal = option == Option::AnimalName || option == Option::Microchip;
    // An animal-side search uses an inner JOIN, which drops appointments without an animal; the
    // other searches use LEFT JOIN, so c's columns come back null for them.
    q.from = QStringLiteral("atendimento a JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario ")
             + (byAnimal ? "JOIN" : "LEFT JOIN") + " animal c ON c.Id_Animal = a.Id_Animal";
    q.key = {QStringLiteral("a.Id_Atendimento")};
    // The where clause built at the end uses :active, so only owners whose Status_Registro is
    // ATIVO are listed.
    q.bound = {{":active", QStringLiteral("ATIVO")}};
    // Each helper appends its own :text binding, and searchFor calls exactly one of them per
    // option.
    auto equals = [&](const QString &column, const QVariant &value) {
        q.bound.append({":text", value});
        return column + " = :text";
    };
    // The text is upper-cased and turned into a pattern by Dialect::prefixPattern, and the dialect
    // writes the comparison. For example, "rex" searches for names that begin with "REX".
    auto startsWith = [&](const QString &column) {
        q.bound.append({":text", Dialect::prefixPattern(text.toUpper())});
        return dialect.prefixMatch(column, ":text");
    };
    QString condition;
    switch (option) {
    case Option::OwnerName: condition = startsWith("b.Nome"); break;
    case Option::AnimalName: condition = startsWith("c.Nome"); break;
    // CPF/CNPJ keeps only digits and capital letters, so "12.345.678/0001-90" is compared as
    // "12345678000190".
    case Option::TaxNumber: condition = equals("b.Num_CPF_CNPJ", documentNumber(text, true)); break;
    case Option::IdentityCard:
        // Its digits, or the number as typed when it was stored with its
        // state letters and punctuation.
        q.bound.append({":typed", text.toUpper()});
        // For example, "mg-12.345" binds :text to "12345" and :typed to "MG-12.345", and either
        // stored form matches.
        condition = "(" + equals("b.Num_CI", documentNumber(text, false)) + " OR b.Num_CI = :typed)";
        break;
    case Option::Microchip: {
        // Anywhere in the number, blanks left out on both sides. The animals
        // are found by the compact column alone, then joined; its lower bound
        // (every number passes it) lets the engine read the column's index
        // instead of the whole table.
        QString chip = text;
        // Unlike the name searches, the chip text is not upper-cased; only its blanks are removed,
        // so "982 000" looks for "982000".
        chip.remove(u' ');
        q.bound.append({":text", "%" + Dialect::prefixPattern(chip)});
        condition = "a.Id_Animal IN (SELECT Id_Animal FROM animal WHERE Num_Microchip_Compacto >= '' AND "
                    + dialect.prefixMatch("Num_Microchip_Compacto", ":text") + ")";
        break;
    }
    case Option::AppointmentCode:
    case Option::OwnerCode:
    case Option::AnimalCode: {
        bool whole = false;
        // The whole text must convert, so "12a" or "1.5" returns none and search() shows the query
        // error without running a query.
        const qint64 code = text.toLongLong(&whole);
        if (!whole)
            return std::nullopt;
        const QString column = option == Option::AppointmentCode ? "a.Id_Atendimento"
                               : option == Option::OwnerCode     ? "a.Id_Proprietario"
                                                                 : "a.Id_Animal";
        // The code is bound as a qint64, not as text.
        condition = equals(column, code);
        break;
    }
    }
    // Every option's condition is joined with the owner's active-status test.
    q.where = "b.Status_Registro = :active AND " + condition;
    return q;
}

} // namespace

namespace AgendaSearch {

// The dialog lives on the stack, so chosen() is read after exec() returns and before the dialog is
// destroyed.
qint64 pick(TdtmPrincipal &module, QWidget *agenda)
{
    Dialog dialog(module, agenda);
    dialog.exec();
    return dialog.chosen();
}

Dialog::Dialog(TdtmPrincipal &module, QWidget *parent)
    : QDialog(parent), m_module(module), m_option(new QComboBox), m_text(new QLineEdit), m_grid(new QTableView),
      m_rows(new PagedListModel(module.orva(), gridColumns(), this))
{
    setWindowTitle(QStringLiteral("Localizar"));
    for (const OptionItem &item : options())
        m_option->addItem(item.title);
    // This blank last entry gives an index equal to options().size(), which search() rejects as a
    // missing criterion.
    m_option->addItem(QString());
    UpperCaseEntry::apply(m_text, 100);
    ReadOnlyGrid::setUp(m_grid, m_rows);
    m_rows->sizeColumns(m_grid);
    // Enter on the grid confirms, like "&OK" and a double click.
    ReadOnlyGrid::onEnter(m_grid, [this] { confirm(); });

    auto *searchButton = new QPushButton(QStringLiteral("&Pesquisar"));
    auto *okButton = new QPushButton(QStringLiteral("&OK"));
    // Enter in the text searches; in the grid it is "&OK".
    searchButton->setDefault(true);
    // With autoDefault off, focusing OK does not make it the default, so Enter in the text field
    // stays with "&Pesquisar".
    okButton->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selecione:"), m_option);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(searchButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    resize(1120, 440);

    connect(searchButton, &QPushButton::clicked, this, &Dialog::search);
    connect(okButton, &QPushButton::clicked, this, &Dialog::confirm);
    connect(m_grid, &QTableView::doubleClicked, this, &Dialog::confirm);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Dialog::sortByTitle);
    // Errors the model reports by itself show the same message as errors caught here.
    connect(m_rows, &PagedListModel::loadFailed, this, &Dialog::showQueryError);
}

void Dialog::search()
{
    const int option = m_option->currentIndex();
    const QString text = m_text->text().trimmed();
    // An index of -1 (nothing selected), the blank last entry, or blank text stops here with a
    // message.
    if (option < 0 || option >= options().size() || text.isEmpty()) {
        Messages::information(missingCriterion);
        return;
    }
    const std::optional<PagedListModel::Query> query = searchFor(m_module.dialect(), options().at(option).option, text);
    if (!query) {
        // Clearing first keeps rows of an earlier search from showing next to the error.
        m_rows->clear();
        showQueryError();
        return;
    }
    try {
        // Loading starts at row 0. On a DbError only the message is shown, and the rows below are
        // not touched.
        m_rows->open(*query, 0);
    } catch (const DbError &) {
        showQueryError();
        return;
    }
    if (m_rows->rowCount() == 0) {
        // The message repeats the option title and the trimmed text, e.g. "… pesquisa: Microchip =
        // 982000".
        Messages::information("Nenhum atendimento encontrado na pesquisa: " + m_option->currentText() + " = " + text);
        return;
    }
    // The first row is selected and the grid focused, so a single Enter then confirms it.
    m_grid->setCurrentIndex(m_rows->index(0, 0));
    m_grid->setFocus();
}

// The cursor moves back to the first row only when the model reports a re-sort and has rows; a
// DbError while sorting shows the query error.
void Dialog::sortByTitle(int column)
{
    try {
        if (m_rows->sortBy(column) && m_rows->rowCount() > 0)
            m_grid->setCurrentIndex(m_rows->index(0, 0));
    } catch (const DbError &) {
        showQueryError();
    }
}

void Dialog::showQueryError()
{
    Messages::error(queryError);
}

void Dialog::confirm()
{
    // Reads Id_Atendimento of the grid's current row from the model before accepting, so pick()
    // returns that key.
    m_chosen = m_rows->value(m_grid->currentIndex().row(), "Id_Atendimento").toLongLong();
    accept();
}

} // namespace AgendaSearch
