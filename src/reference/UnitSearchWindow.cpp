/*
 * Provides a search window for work units. A combo picks the code or name column, typing moves the
 * grid to the first row starting with the text, and clicking a header reloads the rows sorted. The
 * grid and a RecordSet follow each other's current row. Each change of that row loads the unit
 * into the opening maintenance window, unless that window is editing. Database errors while
 * loading, sorting or showing are swallowed.
 */
#include "reference/UnitSearchWindow.h"

#include "data/DbError.h"
#include "data/RecordSet.h"
#include "widgets/ChildWindows.h"
#include "widgets/FieldRows.h"
#include "widgets/MaintenanceWindow.h"
#include "widgets/ReadOnlyGrid.h"
#include "widgets/RecordSetModel.h"
#include "widgets/UpperCaseEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

namespace {
// Each load and sort starts from this query, and sortBy appends its ORDER BY clause.
const QString allUnits = QStringLiteral("SELECT Id_Unidade_Trabalho, Nome FROM unidade_trabalho");
}

UnitSearchWindow::UnitSearchWindow(TdtmPrincipal &module, MaintenanceWindow &opener, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint), m_opener(&opener),
      m_field(new QComboBox), m_text(UpperCaseEntry::create(100)), m_grid(new QTableView),
      m_units(new RecordSet(module, "unidade_trabalho", this))
{
    setWindowTitle(QStringLiteral("Consultar"));
    m_field->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    // The search starts on the name column.
    m_field->setCurrentIndex(1);
    ReadOnlyGrid::setUp(m_grid, new RecordSetModel(*m_units, {{"Código", "Id_Unidade_Trabalho"}, {"Nome", "Nome"}}, this));

    auto *layout = new QGridLayout(this);
    FieldRows::add(layout, 0, 0, QStringLiteral("&Selecione:"), m_field);
    FieldRows::add(layout, 1, 0, QStringLiteral("&Texto:"), m_text);
    layout->addWidget(m_grid, 2, 0, 1, 2);
    resize(440, 340);

    // showInOpener is called here as well as through currentChanged, so the opener is refreshed
    // even when the typed text leaves the current row where it was.
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        moveToTyped();
        showInOpener();
    });
    connect(m_units, &RecordSet::currentChanged, this, [this] {
        if (m_units->currentIndex() >= 0)
            m_grid->selectRow(m_units->currentIndex());
        showInOpener();
    });
    // Clicking a grid row moves the record set, which reselects that row and refreshes the opener.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_units->setCurrentIndex(current.row()); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &UnitSearchWindow::sortBy);
    try {
        m_units->open(allUnits);
    } catch (const DbError &) {
        // The grid stays empty; the window still opens.
    }
}

UnitSearchWindow::~UnitSearchWindow() = default;

UnitSearchWindow *UnitSearchWindow::open(TdtmPrincipal &module, MaintenanceWindow &opener)
{
    auto *search = new UnitSearchWindow(module, opener);
    ChildWindows::showBeside(&opener, search);
    // A frame of the workspace takes the buttons of the window it holds.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(search->parentWidget())) {
        // setWindowFlags hides the frame and can move it, so the geometry is saved first, restored
        // afterwards, and the frame shown again.
        const QRect placed = frame->geometry();
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | (search->windowFlags() & ~Qt::WindowType_Mask));
        frame->setGeometry(placed);
        frame->show();
    }
    return search;
}

// The first row whose code or name begins with the text, letter case counting.
void UnitSearchWindow::moveToTyped()
{
    // Index 0 of the combo is "Código". Any other index searches the name.
    const QString column = m_field->currentIndex() == 0 ? "Id_Unidade_Trabalho" : "Nome";
    const QString text = m_text->text();
    // An empty text matches the first row, because every string starts with it. When nothing
    // matches, the current row stays. For example, "CEN" finds "CENTRO" but not "Centro".
    for (int row = 0; row < m_units->rowCount(); ++row) {
        if (m_units->valueAt(row, column).toString().startsWith(text, Qt::CaseSensitive)) {
            m_units->setCurrentIndex(row);
            return;
        }
    }
}

void UnitSearchWindow::showInOpener()
{
    // m_opener is a QPointer, so a closed unit window reads as null here. A row the opener is
    // editing is never replaced.
    if (!m_opener || m_units->currentIndex() < 0 || m_opener->rows().isEditing())
        return;
    try {
        m_opener->openList("SELECT * FROM unidade_trabalho WHERE Id_Unidade_Trabalho = :id",
                           {{":id", m_units->value("Id_Unidade_Trabalho")}});
    } catch (const DbError &) {
        // Any failure here leaves the unit window as it was.
    }
}

void UnitSearchWindow::sortBy(int column)
{
    try {
        // Grid column 0 sorts by code and any other column by name. A failed reload is ignored.
        m_units->open(allUnits + (column == 0 ? " ORDER BY Id_Unidade_Trabalho" : " ORDER BY Nome"));
    } catch (const DbError &) {
    }
}
