/*
 * A search window tied to a MaintenanceWindow. It reads that window's table and key column and
 * queries by key or by name prefix into its own grid. On confirmation it makes the opener reload
 * its list with just the chosen key. The opener is held through a QPointer, so confirm leaves it
 * alone once it has been destroyed. Options.columns must start with the key, because confirm reads
 * the key from the grid's first column.
 */
#include "shell/LocateSearchWindow.h"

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
#include "widgets/RecordSetModel.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

LocateSearchWindow::LocateSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, const Options &options,
                                       QWidget *parent)
    : QWidget(parent), m_module(module), m_opener(&opener), m_options(options),
      m_table(opener.rows().table().name), m_key(opener.rows().table().keyColumn()), m_field(new QComboBox),
      m_text(new QLineEdit), m_grid(new QTableView), m_rows(new QStandardItemModel(this)), m_status(new QLabel)
{
    setWindowTitle(options.caption);
    m_field->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    // No field is selected at first, so locate refuses until the user picks Código or Nome.
    m_field->setCurrentIndex(-1);
    if (options.upperCaseText)
        UpperCaseEntry::apply(m_text, 100);
    m_rows->setHorizontalHeaderLabels(options.titles);
    ReadOnlyGrid::setUp(m_grid, m_rows);
    ReadOnlyGrid::onEnter(m_grid, [this] { confirm(); });
    m_status->setFrameShape(QFrame::StyledPanel);

    auto *locateButton = new QPushButton(QStringLiteral("&Localizar"));
    auto *okButton = new QPushButton(QStringLiteral("&OK"));
    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("Selecione:"), m_field);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(locateButton, 1, 2);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->addWidget(okButton, 3, 2);
    layout->addWidget(m_status, 4, 0, 1, 3);
    resize(560, 360);

    connect(locateButton, &QPushButton::clicked, this, &LocateSearchWindow::locate);
    connect(okButton, &QPushButton::clicked, this, &LocateSearchWindow::confirm);
    connect(m_grid, &QTableView::doubleClicked, this, &LocateSearchWindow::confirm);
}

QString LocateSearchWindow::statusText() const
{
    return m_status->text();
}

void LocateSearchWindow::locate()
{
    const QString text = m_text->text();
    if (m_field->currentIndex() < 0 || text.trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Falta selecionar o campo ou o texto para a pesquisa. "));
        return;
    }
    // Index 0 ("Código") compares the key column, and index 1 ("Nome") uses the dialect's prefix
    // match on Nome.
    const bool byCode = m_field->currentIndex() == 0;
    QString sql = QString("SELECT %1 FROM %2 WHERE ").arg(m_options.columns.join(", "), m_table);
    sql += byCode ? m_key + " = :text" : m_module.dialect().prefixMatch("Nome", ":text");
    // The grid is cleared before the query, so a refused code or a database error leaves it empty
    // and the count reads 0.
    m_rows->removeRows(0, m_rows->rowCount());
    bool isNumber = false;
    // Example: " 42 " trims to 42 and binds as a number, while "4x" is not a number, so no query
    // runs.
    const qint64 code = text.trimmed().toLongLong(&isNumber);
    try {
        if (!byCode || isNumber) {  // a code that is not a number matches nothing
            Statement q(m_module.orva(), sql);
            q.bind(":text", byCode ? QVariant(code) : QVariant(Dialect::prefixPattern(text)));
            q.exec();
            while (q.next()) {
                QList<QStandardItem *> cells;
                for (int i = 0; i < m_options.columns.size(); ++i)
                    cells << new QStandardItem(RecordSetModel::display(q.value(i)));
                m_rows->appendRow(cells);
            }
        }
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    // The count is set even after an error, e.g. "3 registros encontrado.".
    m_status->setText(QString::number(m_rows->rowCount()) + " registros encontrado.");
}

void LocateSearchWindow::confirm()
{
    // The row is -1 when the grid has no current index, such as after a search that found nothing.
    const int row = m_grid->currentIndex().row();
    if (row < 0) {
        Messages::information(QStringLiteral("Nenhum registro localizado!"));
    } else if (m_opener && !m_opener->rows().isEditing()) {
        try {
            // Reloads the opener's list with only the chosen record, using the key from column 0.
            m_opener->openList(QString("SELECT * FROM %1 WHERE %2 = :id").arg(m_table, m_key),
                               {{":id", m_rows->item(row, 0)->text().toLongLong()}});
        } catch (const DbError &e) {
            Messages::error(e.message());
        }
    }
    // Closes on every path, including when nothing was chosen.
    ChildWindows::closeOwnWindow(this);
}
