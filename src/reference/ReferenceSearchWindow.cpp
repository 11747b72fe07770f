/*
 * Implements a search window that queries the same table and key column as the MaintenanceWindow
 * that opened it. runSearch builds the SELECT from the key, the table and the current order, fills
 * a two-column model and applies the Options rules on missing input and first-row selection.
 * showInOpener hands a chosen key to the opener's openList, either at once on each current-row
 * change (followsCurrentRow) or when confirm is pressed. confirm then closes the window.
 */
#include "reference/ReferenceSearchWindow.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/SchemaDefinition.h"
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
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

// The table and key column are read from the opener's record set when the window is built. m_rows
// is parented to the window, and the other widgets are handed to the layout.
ReferenceSearchWindow::ReferenceSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, const Options &options,
                                             QWidget *parent)
    : QWidget(parent), m_module(module), m_opener(&opener), m_options(options),
      m_table(opener.rows().table().name), m_key(opener.rows().table().keyColumn()), m_order(options.order),
      m_field(new QComboBox), m_text(UpperCaseEntry::create(100)), m_search(new QPushButton(options.buttonCaption)),
      m_ok(new QPushButton(QStringLiteral("&OK"))), m_grid(new QTableView), m_rows(new QStandardItemModel(this))
{
    setWindowTitle(options.caption);
    m_field->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    // No field is chosen at first, so a search stays refused until the user picks "Código" or
    // "Nome".
    m_field->setCurrentIndex(-1);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    ReadOnlyGrid::setUp(m_grid, m_rows);

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selecione:"), m_field);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(m_search, 1, 2);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->addWidget(m_ok, 3, 2);
    resize(440, 330);

    connect(m_search, &QPushButton::clicked, this, &ReferenceSearchWindow::runSearch);
    connect(m_ok, &QPushButton::clicked, this, &ReferenceSearchWindow::confirm);
    // With followsCurrentRow, every row that becomes current is shown in the opener, including the
    // one made current by selectsFirstRow.
    if (options.followsCurrentRow) {
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { showInOpener(current.row()); });
    }
    // Clicking a column title reruns the search ordered by that column (see sortBy).
    if (options.sortableGrid)
        connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ReferenceSearchWindow::sortBy);
}

int ReferenceSearchWindow::resultCount() const
{
    return m_rows->rowCount();
}

QString ReferenceSearchWindow::resultCell(int row, int column) const
{
    // The item must exist, so row and column must be within the model's rows and its two columns.
    return m_rows->item(row, column)->text();
}

// An empty field or text said, when the window asks for them; true when the
// search stops there.
bool ReferenceSearchWindow::refusedForMissing(const QString &text)
{
    if (m_options.asksForFieldAndText && m_field->currentIndex() < 0) {
        Messages::information(m_options.noFieldMessage);
        m_field->setFocus();
        return true;
    }
    if (m_options.asksForFieldAndText && text.isEmpty()) {
        Messages::information(m_options.noTextMessage);
        if (m_options.focusesEmptyText)
            m_text->setFocus();
        else
            m_field->setFocus();
        return true;
    }
    // Without asksForFieldAndText, a missing field still stops the search, silently. An empty text
    // is let through.
    return m_field->currentIndex() < 0;
}

// A code is a whole number, never SQL; a name is a prefix whose "%", "_" and
// apostrophes are matched as themselves.
void ReferenceSearchWindow::runSearch()
{
    // Without trimsText, a name prefix keeps its leading and trailing blanks.
    const QString text = m_options.trimsText ? m_text->text().trimmed() : m_text->text();
    if (refusedForMissing(text))
        return;
    const bool byCode = m_field->currentIndex() == 0;
    const Dialect &dialect = m_module.dialect();
    QString sql = QString("SELECT %1, Nome FROM %2 WHERE ").arg(m_key, m_table);
    // By code, the key is compared for equality. By name, the engine's dialect builds the prefix
    // test on Nome.
    sql += byCode ? m_key + " = :text" : dialect.prefixMatch("Nome", ":text");
    // With an empty order, the engine decides the row order.
    if (!m_order.isEmpty())
        sql += " ORDER BY " + m_order;
    bool isNumber = false;
    // The code is parsed from the trimmed text even without trimsText, so " 12 " searches for 12.
    const qint64 code = text.trimmed().toLongLong(&isNumber);
    // The grid is cleared before the early return, so a code such as "12a" leaves an empty grid
    // rather than the previous results.
    m_rows->removeRows(0, m_rows->rowCount());
    if (byCode && !isNumber)
        return;  // no code is written that way
    try {
        Statement q(m_module.orva(), sql);
        // The text is always bound, never formatted into the SQL. A name is turned into an escaped
        // prefix pattern by Dialect::prefixPattern.
        q.bind(":text", byCode ? QVariant(code) : QVariant(Dialect::prefixPattern(text)));
        q.exec();
        while (q.next()) {
            m_rows->appendRow({new QStandardItem(q.value(0).toString()),
                               new QStandardItem(q.value(1).toString().toUpper())});
        }
    } catch (const DbError &e) {
        // After an error, the grid keeps whatever rows were read before it.
        Messages::error(e.message());
    }
    if (m_options.selectsFirstRow && m_rows->rowCount() > 0)
        m_grid->selectRow(0);
}

void ReferenceSearchWindow::sortBy(int column)
{
    // Column 0 orders by the key and any other column by Nome. The new order replaces
    // Options::order for every later search.
    m_order = column == 0 ? m_key : QStringLiteral("Nome");
    runSearch();
}

// False when the opener could not show the row (it was said).
bool ReferenceSearchWindow::showInOpener(int row)
{
    // Returns true when there is nothing to show: the opener is gone (m_opener becomes null), the
    // row is out of range, or the opener is editing. In those cases confirm may still close.
    if (!m_opener || row < 0 || row >= m_rows->rowCount() || m_opener->rows().isEditing())
        return true;
    try {
        // The key is taken from the text in column 0, so the opener's list becomes just that one
        // row.
        m_opener->openList(QString("SELECT * FROM %1 WHERE %2 = :id").arg(m_table, m_key),
                           {{":id", m_rows->item(row, 0)->text().toLongLong()}});
    } catch (const DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

void ReferenceSearchWindow::confirm()
{
    // The checks run in order. A missing row keeps the window open only with needsRowToClose. A
    // row while the opener edits is refused only when a message is set. With followsCurrentRow,
    // the row was already shown, so the window just closes.
    const int row = m_grid->currentIndex().row();
    const bool hasRow = row >= 0 && row < m_rows->rowCount();
    if (!hasRow && m_options.needsRowToClose)
        return;
    if (hasRow && m_opener && m_opener->rows().isEditing() && !m_options.openerEditingMessage.isEmpty()) {
        Messages::information(m_options.openerEditingMessage);
        return;
    }
    // With no row and no needsRowToClose, showInOpener(-1) returns true and the window closes
    // without changing the opener.
    if (!m_options.followsCurrentRow && !showInOpener(row))
        return;
    ChildWindows::closeOwnWindow(this);
}
