/*
 * Builds the "Exportação de tabelas" window. The user picks a table, a period, which date it
 * applies to, and optionally a status. search() checks these, opens the paged grid over
 * ExtractionTable::query and shows the row count. When the count is within
 * ExtractionTable::exportLimit, it keeps the export statement in m_searched and enables Exportar.
 * exportRows() then writes the dBase table through writeTable(), which detaches the grid
 * meanwhile, and writes the data dictionary beside it. Two status-bar labels report each step,
 * coloured by Tone.
 */
#include "export/TfrmExportaTabelas.h"

#include "data/DbError.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "widgets/DateEntry.h"
#include "widgets/FieldRows.h"
#include "widgets/Messages.h"
#include "widgets/PagedListModel.h"
#include "widgets/ReadOnlyGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown as the busy text in both panels, for the search and for the export.
const QString waitForData = QStringLiteral("Agrarde a recuperação dos dados...");
// Every column is at least this wide, and wide enough for its title.
constexpr int gridColumnWidth = 150;

enum class Tone { Normal, Busy, Success, Failure };

// Busy takes the palette's highlight colour. Normal clears the style sheet, so the label returns
// to its default colour.
void showIn(QLabel *panel, const QString &text, Tone tone = Tone::Normal)
{
    QString colour;
    switch (tone) {
    case Tone::Busy:
        colour = panel->palette().color(QPalette::Highlight).name();
        break;
    case Tone::Success:
        colour = QStringLiteral("green");
        break;
    case Tone::Failure:
        colour = QStringLiteral("red");
        break;
    case Tone::Normal:
        break;
    }
    panel->setText(text);
    panel->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour));
    // repaint() paints at once instead of waiting for the event loop, so the busy text shows
    // before the search or export that follows on the same thread.
    panel->repaint();
}

} // namespace

TfrmExportaTabelas::TfrmExportaTabelas(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_table(new QComboBox), m_from(datePicker(QDate(2000, 1, 1))),
      m_to(datePicker(QDate::currentDate())), m_byAppointment(new QRadioButton(QStringLiteral("Dt. atendimento."))),
      m_byCreation(new QRadioButton(QStringLiteral("Dt. criação do reg."))), m_status(new QComboBox),
      m_search(new QPushButton(QStringLiteral("&Pesquisar"))), m_export(new QPushButton(QStringLiteral("&Exportar"))),
      m_tableGroup(new QGroupBox(QStringLiteral("Dados de tabela"))), m_grid(new QTableView),
      m_rows(new PagedListModel(module.orva(), ExtractionTable::gridColumns(module.dialect()), this)),
      m_searchPanel(new QLabel), m_exportPanel(new QLabel)
{
    setWindowTitle(QStringLiteral("Exportação de tabelas"));
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportação de tabelas"), {},
                                            QStringLiteral("DBF (*.dbf)"));
    };
    // Export stays off until a search succeeds within the export limit.
    m_export->setEnabled(false);

    // sizeGrid() runs after the model is set, because it reads the column count and the titles
    // from m_rows.
    ReadOnlyGrid::setUp(m_grid, m_rows);
    sizeGrid();
    auto *tableLayout = new QVBoxLayout(m_tableGroup);
    tableLayout->addWidget(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_tableGroup, 1);
    layout->addWidget(buildStatusLine());

    connect(m_search, &QPushButton::clicked, this, &TfrmExportaTabelas::search);
    connect(m_export, &QPushButton::clicked, this, &TfrmExportaTabelas::exportRows);
    // Errors while the grid later loads a page arrive through loadFailed, not through search().
    connect(m_rows, &PagedListModel::loadFailed, this, [](const QString &message) { Messages::error(message); });
    fillStatuses();
}

QWidget *TfrmExportaTabelas::buildCriteria()
{
    m_table->addItem(QStringLiteral("Animal e atendimento"));
    // No table is current at first, so checkedSearch() refuses to search until one is chosen.
    m_table->setCurrentIndex(-1);
    m_table->setMinimumContentsLength(24);
    m_status->setMinimumContentsLength(24);
    m_byCreation->setChecked(true);

    auto *period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addSpacing(12);
    period->addWidget(FieldRows::caption(QStringLiteral("Dt final:"), m_to));
    period->addWidget(m_to);
    period->addSpacing(12);
    period->addWidget(m_byAppointment);
    period->addWidget(m_byCreation);
    period->addStretch();
    auto *statusAndButtons = new QHBoxLayout;
    statusAndButtons->addWidget(m_status);
    statusAndButtons->addSpacing(12);
    statusAndButtons->addWidget(m_search);
    statusAndButtons->addWidget(m_export);
    statusAndButtons->addStretch();

    auto *criteria = new QWidget;
    auto *grid = new QGridLayout(criteria);
    grid->setContentsMargins(0, 0, 0, 0);
    FieldRows::add(grid, 0, 0, QStringLiteral("Selecionar tabela:"), m_table);
    grid->addWidget(FieldRows::caption(QStringLiteral("Dt inicial:"), m_from), 1, 0);
    grid->addLayout(period, 1, 1, 1, 2);
    grid->addWidget(FieldRows::caption(QStringLiteral("Status do atendimento:"), m_status), 2, 0);
    grid->addLayout(statusAndButtons, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return criteria;
}

QWidget *TfrmExportaTabelas::buildStatusLine()
{
    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    status->addWidget(m_searchPanel, 1);
    status->addWidget(m_exportPanel, 1);
    return status;
}

void TfrmExportaTabelas::fillStatuses()
{
    // The empty first item stands for every status, matching the empty status in ExtractionSearch.
    m_status->addItem(QString());
    try {
        Statement names(m_module.orva(),
                        "select nome, Descricao from Atendimento_Status order by Id_Atendimento_Status");
        names.exec();
        while (names.next())
            m_status->addItem(names.value(0).toString());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
}

// Column widths belong to the header's sections, which a new model resets, so writeTable() calls
// this again after reattaching. For example, a title 180 px wide with an average bold character of
// 7 px gets 180 + 14 = 194 px. A shorter title gets the 150 px floor.
void TfrmExportaTabelas::sizeGrid()
{
    m_grid->setWordWrap(false);
    // Measured bold: the title of the current cell's column is shown so.
    QFont titleFont = m_grid->horizontalHeader()->font();
    titleFont.setBold(true);
    const QFontMetrics titles(titleFont);
    const int padding = 2 * titles.averageCharWidth();
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        const QString title = m_rows->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        m_grid->setColumnWidth(column, qMax(gridColumnWidth, titles.horizontalAdvance(title) + padding));
    }
}

QSize TfrmExportaTabelas::sizeHint() const
{
    return {1100, 640};
}

std::optional<ExtractionSearch> TfrmExportaTabelas::checkedSearch() const
{
    // The table is checked first, then the dates. Equal dates pass and make a search of one day.
    if (m_table->currentIndex() < 0) {
        Messages::notice(QStringLiteral("Falta selecionar uma tabela para pesquisa."));
        return std::nullopt;
    }
    if (m_from->date() > m_to->date()) {
        Messages::notice(QStringLiteral("A data inicial não pode ser maior que a data final."));
        return std::nullopt;
    }
    return ExtractionSearch{m_from->date(), m_to->date(), m_byAppointment->isChecked(), m_status->currentText()};
}

void TfrmExportaTabelas::search()
{
    const std::optional<ExtractionSearch> wanted = checkedSearch();
    if (!wanted)
        return;
    m_export->setEnabled(false);
    m_searched.reset();
    showIn(m_searchPanel, waitForData, Tone::Busy);
    m_tableGroup->setTitle(QStringLiteral("Tabela: ") + m_table->currentText());

    const PagedListModel::Query query = ExtractionTable::query(*wanted);
    try {
        // The grid opens ordered by the appointment column. A database error here leaves the
        // export disabled.
        m_rows->open(query, ExtractionTable::appointmentColumn());
    } catch (const DbError &) {
        showIn(m_searchPanel, QStringLiteral("Erro na pesquisa."), Tone::Failure);
        Messages::error(QStringLiteral("Erro ao pesquisar."));
        return;
    }
    const qint64 count = m_rows->totalCount();
    showIn(m_searchPanel, QStringLiteral("Pesquisa realizada com sucesso. %1 registros").arg(count), Tone::Success);
    // The comparison is strict, so exactly 120,000 rows can still be exported. Above that, the
    // grid still shows the rows but export stays off.
    if (count > ExtractionTable::exportLimit) {
        Messages::warning(QStringLiteral("ATENÇÃO: A quantidade máxima para exportação é de 120 mil registros e sua "
                                         "pesquisa retornou %1 registros, \r é extremamente recomendável refazer a "
                                         "pesquisa para exportação.")
                              .arg(count));
        return;
    }
    // The export statement is derived from the same query the grid opened, so it exports the rows
    // the grid lists.
    m_searched = ExtractionTable::exportQuery(query);
    m_export->setEnabled(true);
}

void TfrmExportaTabelas::exportRows()
{
    // Guards against a call while no qualifying search is kept.
    if (!m_searched)
        return;
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    showIn(m_exportPanel, waitForData, Tone::Busy);
    // On false the panel is simply cleared: writeTable() has already told the user of any error.
    if (!writeTable(path)) {
        showIn(m_exportPanel, QString());
        return;
    }
    showIn(m_exportPanel, QStringLiteral("Exportação realizada com sucesso."), Tone::Success);

    // The dictionary is written only after the table succeeds. If the dictionary fails, the user
    // gets the error message while the table stays written.
    const QString dictionary = ExtractionTable::dictionaryPath(path);
    if (!ExtractionTable::writeDictionary(dictionary)) {
        Messages::error(QStringLiteral("Erro ao exportar dados, entre em contato com o a VELZORA."));
        return;
    }
    Messages::information(QStringLiteral("Exportação concluída.\rUm arquivo com o modelo de dados desta exportação "
                                         "será criado em: ")
                          + QDir::toNativeSeparators(dictionary));
}

bool TfrmExportaTabelas::writeTable(const QString &path)
{
    // Detached, the grid asks for no page while the export reads the connection.
    const int row = m_grid->currentIndex().row();
    m_grid->setModel(nullptr);
    bool written = false;
    bool failed = false;
    try {
        written = DbfExport::run(m_module.orva(), *m_searched, ExtractionTable::exportColumns(), path, this);
    } catch (const DbfError &) {
        failed = true;
    } catch (const DbError &) {
        failed = true;
    }
    m_grid->setModel(m_rows);
    sizeGrid();
    // Only the row is restored. The current column goes back to the first.
    if (row >= 0)
        m_grid->setCurrentIndex(m_rows->index(row, 0));
    if (failed)
        Messages::error(QStringLiteral("Erro ao executar o BatchMove4."));
    return written;
}
