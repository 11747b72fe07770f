/*
 * Shows one checklist row per entry of `entries` and exports the ticked entries of every animal to
 * a file the user chooses. query() and columns() both walk tickedEntries() in table order, so the
 * select list's aliases and the dBase columns stay in step. exportData() refuses an empty choice,
 * tries the statement, then asks for the file and runs the export. Every failure shows the same
 * exportFailed message.
 */
#include "export/TfrmExportarDados.h"

#include "data/DbError.h"
#include "data/TdtmPrincipal.h"
#include "export/DbfExport.h"
#include "widgets/ChildWindows.h"
#include "widgets/Messages.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An entry of the checklist: its name and description, the expression
// exported, the schema column that types it, and its name in the table.
struct Entry {
    // Shown in the checklist and matched exactly by setTicked().
    const char *name;
    const char *description;
    // Written against the aliases of animalsStatement: a animal, b proprietario, c especie, d
    // raca, e pelo, f porte, h endereco, i grupo_animal_animal, j grupo_Animal.
    const char *expression;
    // Together with `column`, names the schema column from which fromSchema takes the dBase type.
    const char *table;
    const char *column;
    // Used both as the SQL alias and as the dBase field name, so each row's value lands in its own
    // field.
    const char *exportedAs;
};

// A checklist row's index is its entry's index here. Names and descriptions hold accented text and
// are read as UTF-8, while expressions and aliases are ASCII and read as Latin-1.
const Entry entries[] = {
    {"id_Proprietario", "Código do Proprietário.", "a.Id_Proprietario", "animal", "Id_Proprietario",
     "id_Proprietario"},
    {"Nome_Proprietario", "Nome do proprietário.", "b.Nome", "proprietario", "Nome", "nome_Prop"},
    {"Telefone_Residencial", "Número do telefone residencial.", "b.Telefone_Residencial", "proprietario",
     "Telefone_Residencial", "Telefone_Residencial"},
    {"Telefone_Celular", "Número do telefone celular.", "b.Telefone_Celular", "proprietario", "Telefone_Celular",
     "Telefone_Celular"},
    {"Telefone_Recado", "Número do  telefone para recado.", "b.Telefone_Recado", "proprietario", "Telefone_Recado",
     "Telefone_Recado"},
    {"Num_CPF_CNPJ", "Número do CPF ou CNPJ.", "b.Num_CPF_CNPJ", "proprietario", "Num_CPF_CNPJ", "Num_CPF_CNPJ"},
    {"Tipo_Pessoa", "Tipo de pessoa, física ou jurídica.", "b.Tipo_Pessoa", "proprietario", "Tipo_Pessoa",
     "Tipo_Pessoa"},
    {"Num_CI", "Número da carteira de identidade.", "b.Num_CI", "proprietario", "Num_CI", "Num_CI"},
    {"End_X", "Coordenada X.", "h.End_X", "endereco", "End_X", "End_X"},
    {"End_Y", "Coordenada Y.", "h.End_Y", "endereco", "End_Y", "End_Y"},
    {"NUM_LOGR", "Código do logradouro.", "h.NUM_LOGR", "endereco", "NUM_LOGR", "NUM_LOGR"},
    {"NUM_SEQU_LOGR", "Seqüência do logradouro.", "h.NUM_SEQU_LOGR", "endereco", "NUM_SEQU_LOGR", "NUM_SEQU_LOGR"},
    {"TIP_LOGR", "Tipo do logradouro.", "h.TIP_LOGR", "endereco", "TIP_LOGR", "TIP_LOGR"},
    {"NOM_LOGR", "Descrição do logradouro.", "h.NOM_LOGR", "endereco", "NOM_LOGR", "NOM_LOGR"},
    {"NUM_IMOV_LOGR", "Número do imóvel.", "h.NUM_IMOV_LOGR", "endereco", "NUM_IMOV_LOGR", "NUM_IMOV_LOGR"},
    {"DES_CMPL_ENDR", "Complemento do imóvel.", "h.DES_CMPL_ENDR", "endereco", "DES_CMPL_ENDR", "DES_CMPL_ENDR"},
    {"NUM_BAIR", "Código do bairro.", "h.NUM_BAIR", "endereco", "NUM_BAIR", "NUM_BAIR"},
    {"NOM_BAIR", "Descrição do bairro. ", "h.NOM_BAIR", "endereco", "NOM_BAIR", "NOM_BAIR"},
    {"NUM_CEP", "Número do CEP.", "h.NUM_CEP", "endereco", "NUM_CEP", "NUM_CEP"},
    {"Id_Animal", "Código do animal.", "a.Id_Animal", "animal", "Id_Animal", "Id_Animal"},
    {"Id_Especie", "Código da espécie. ", "a.Id_Especie", "animal", "Id_Especie", "Id_Especie"},
    {"Espécie", "Espécie", "c.Nome", "especie", "Nome", "nome_especie"},
    {"Id_Raca", "Código da  raça.", "a.Id_Raca", "animal", "Id_Raca", "Id_Raca"},
    {"Raca", "Raça", "d.Nome", "raca", "Nome", "nome_raca"},
    {"Id_Grupo_Animais", "Código da categoria.", "i.Id_Grupo_Animal", "grupo_animal_animal", "Id_Grupo_Animal",
     "Id_Grupo_Animal"},
    {"Grupo_Animal", "Grupo do animal.", "j.Nome", "grupo_Animal", "Nome", "nome_grupo"},
    {"Nome_Animal", "Nome do animal.", "a.Nome", "animal", "Nome", "nome_animal"},
    {"Id_Pelo", "Código do tipo do pelo do animal.", "a.Id_Pelo", "animal", "Id_Pelo", "Id_Pelo"},
    {"Pelo", "Pelo", "e.Descricao", "pelo", "Descricao", "desc_pelo"},
    {"Sexo", "Sexo do animal, F para feminino ou M para masculino.", "a.Sexo", "animal", "Sexo", "Sexo"},
    {"Data_Nascimento", "Data de nascimento do animal.", "a.Data_Nascimento", "animal", "Data_Nascimento",
     "Data_Nascimento"},
    {"Esterilizado",
     "Informação que indica se o animal foi esterilizado ou não, SIM para esterilizado ou NAO para não "
     "esterilizado.",
     "a.Esterilizado", "animal", "Esterilizado", "Esterilizado"},
    {"Id_Porte", "Código do porte do animal.", "a.Id_Porte", "animal", "Id_Porte", "Id_Porte"},
    {"Porte", "Porte do animal", "f.Descricao", "porte", "Descricao", "nome_porte"},
    {"Num_Microchip", "Número do microchip.", "a.Num_Microchip", "animal", "Num_Microchip", "Num_Microchip"},
    {"Cor", "Descrição da cor do animal.", "a.Cor", "animal", "Cor", "Cor"},
    {"Sinais", "Características fisicas que podem ajudar a identificar o animal.", "a.Sinais", "animal", "Sinais",
     "Sinais"},
    {"Num_Pedigree", "Número do pedigree do animal.", "a.Num_Pedigree", "animal", "Num_Pedigree", "Num_Pedigree"},
    {"OBS", "Observação atribuída ao animal.", "a.OBS", "animal", "OBS", "Obs_animal"},
};

// Every animal with its owner, its names, its current address (the highest
// Id_Endereco) and its current group (the highest Id_Grupo_Animal_Animal).
const char *const animalsStatement =
    " FROM animal a"
    " LEFT JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario"
    " LEFT JOIN especie c ON c.Id_Especie = a.Id_Especie"
    " LEFT JOIN raca d ON d.Id_Raca = a.Id_Raca"
    " LEFT JOIN pelo e ON e.Id_Pelo = a.Id_Pelo"
    " LEFT JOIN porte f ON f.Id_Porte = a.Id_Porte"
    " LEFT JOIN endereco h ON h.Id_Endereco ="
    " (SELECT max(w.Id_Endereco) FROM endereco_animal w WHERE w.Id_Animal = a.Id_Animal)"
    " LEFT JOIN grupo_animal_animal i ON i.Id_Grupo_Animal_Animal ="
    " (SELECT max(y.Id_Grupo_Animal_Animal) FROM grupo_animal_animal y WHERE y.Id_Animal = a.Id_Animal)"
    " LEFT JOIN grupo_Animal j ON j.Id_Grupo_Animal = i.Id_Grupo_Animal"
    " ORDER BY a.Id_Animal";

// One text covers an empty choice, a failed trial and a failed export alike.
const QString exportFailed = QStringLiteral(
    "Um erro ocorreu durante a tentativa de exportação.'Verifique se tem algum campo selecionada para ser "
    "exportado ou entre em contato com a equipe de  desenvolvimento de sistema da Velzora.");

QTableWidgetItem *readOnlyItem(const QString &text)
{
    // Enabled and selectable but never editable. The constructor adds checkability to the name
    // cells only.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TfrmExportarDados::TfrmExportarDados(TdtmPrincipal &module, QWidget *parent)
    : QWidget(parent), m_module(module), m_checklist(new QTableWidget(int(std::size(entries)), 2)),
      m_selectAll(new QCheckBox(QStringLiteral("Selecionar todos."))),
      m_export(new QPushButton(QStringLiteral("&Exportar dados...")))
{
    setWindowTitle(QStringLiteral("044 - Exportação de dados."));
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportação de dados"), {},
                                            QStringLiteral("Texto (*.txt);;DBF (*.dbf)"));
    };

    m_checklist->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Descrição")});
    m_checklist->setShowGrid(true);
    m_checklist->verticalHeader()->hide();
    m_checklist->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_checklist->setWordWrap(false);
    for (int row = 0; row < int(std::size(entries)); ++row) {
        // Only the name cell carries the check state, and tickedEntries() reads it there.
        QTableWidgetItem *entry = readOnlyItem(QString::fromUtf8(entries[row].name));
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
        m_checklist->setItem(row, 0, entry);
        m_checklist->setItem(row, 1, readOnlyItem(QString::fromUtf8(entries[row].description)));
    }
    // Columns are sized to their contents before the last one is set to stretch, so the
    // description column takes the remaining width.
    m_checklist->resizeColumnsToContents();
    m_checklist->horizontalHeader()->setStretchLastSection(true);
    m_checklist->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_checklist->resizeRowsToContents();
    m_checklist->setMinimumSize(760, 520);

    auto *close = new QPushButton(QStringLiteral("&Fechar"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_export);
    top->addWidget(close);
    top->addSpacing(16);
    top->addWidget(m_selectAll);
    top->addStretch();
    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_checklist, 1);
    layout->addWidget(status);

    connect(m_export, &QPushButton::clicked, this, &TfrmExportarDados::exportData);
    connect(close, &QPushButton::clicked, this, [this] { ChildWindows::closeOwnWindow(this); });
    // Ticking or unticking this box sets every row alike, overriding rows ticked one by one.
    // Ticking a row by hand leaves the box as it was.
    connect(m_selectAll, &QCheckBox::toggled, this, [this](bool all) {
        for (int row = 0; row < m_checklist->rowCount(); ++row)
            m_checklist->item(row, 0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    });
}

void TfrmExportarDados::setTicked(const QString &entry, bool ticked)
{
    // Every row whose name equals `entry` is set. An unknown name changes nothing.
    for (int row = 0; row < m_checklist->rowCount(); ++row)
        if (m_checklist->item(row, 0)->text() == entry)
            m_checklist->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QList<int> TfrmExportarDados::tickedEntries() const
{
    QList<int> ticked;
    for (int row = 0; row < m_checklist->rowCount(); ++row)
        if (m_checklist->item(row, 0)->checkState() == Qt::Checked)
            ticked << row;
    return ticked;
}

// The ticked expressions are prefixed to the FROM clause. Ticking Sexo and Cor gives "SELECT
// a.Sexo AS Sexo, a.Cor AS Cor FROM animal a …". With nothing ticked the list would be empty,
// which exportData() prevents. The statement binds no values.
ExportQuery TfrmExportarDados::query() const
{
    QStringList columns;
    for (int row : tickedEntries())
        columns << QStringLiteral("%1 AS %2").arg(QLatin1String(entries[row].expression),
                                                  QLatin1String(entries[row].exportedAs));
    // Every join looks up one row at most, so the animals are the rows.
    return {"SELECT " + columns.join(", ") + QLatin1String(animalsStatement), {},
            QStringLiteral("SELECT count(*) FROM animal")};
}

QList<DbfColumn> TfrmExportarDados::columns() const
{
    QList<DbfColumn> columns;
    // Built in the same order as query()'s select list, one column for each ticked entry.
    for (int row : tickedEntries())
        columns << DbfColumn::fromSchema(entries[row].table, entries[row].column, entries[row].exportedAs);
    return columns;
}

void TfrmExportarDados::exportData()
{
    // Nothing ticked would make "SELECT  FROM …", so it is refused before any statement runs.
    if (tickedEntries().isEmpty()) {
        Messages::information(exportFailed);
        return;
    }
    try {
        // Tried before the file dialog opens, so a statement error is reported before a file is
        // chosen.
        DbfExport::tryOut(m_module.orva(), query());
    } catch (const DbError &) {
        Messages::information(exportFailed);
        return;
    }
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    try {
        // run's result is not checked, so no success message is shown. The statement and columns
        // are rebuilt from the ticks as they stand now.
        DbfExport::run(m_module.orva(), query(), columns(), path, this);
    } catch (const DbfError &) {
        Messages::information(exportFailed);
    } catch (const DbError &) {
        Messages::information(exportFailed);
    }
}
