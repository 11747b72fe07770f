/*
 * Describes the Exportacao2 extraction through a single column table. That table gives the select
 * list, the grid's titled columns, the dBase columns and the data-dictionary lines, all in the
 * same order. query filters the table by a date range and an optional status. exportQuery turns
 * that filter into a statement ordered by appointment. The dictionary is written beside the dBase
 * file under the same name with ".txt", encoded the same way.
 */
#include "export/ExtractionTable.h"

#include "data/Dialect.h"
#include "data/SchemaDefinition.h"
#include "export/DbfWriter.h"
#include "export/FileTarget.h"
#include "widgets/RecordSetModel.h"

#include <QSaveFile>

namespace {

const QString table = QStringLiteral("Exportacao2");

// field is both the schema column and the source of the dBase field name. Every field here has at
// most ten characters and none collide once upper-cased, so fieldNames shortens none.
struct Column {
    const char *field;
    const char *title;    // in the grid; none for a column the grid leaves out
    const char *meaning;  // its data-dictionary line
};

// In the table's order, which is also the grid's and the dictionary's.
const Column columns[] = {
    {"id_prop", "Identificador do proprietário",
     "Id_prop: Identificador do proprietário, serve como chave primário para identificar o proprietário de forma unica."},
    {"tp_pes", "Tp pessoa",
     "Tp_pes: Identifica se o proprietário é pessoa física ou jurídica."},
    {"CPF_CNPJ", "Nº CPF/CNPJ",
     "CPF_CNPJ: Número de identificação da pessoa física ou jurídica."},
    {"RG", "Nº RG",
     "RG: Número da carteira de identidade."},
    {"prop", "Nome proprietário",
     "Prop: nome do proprietário."},
    {"P_dist", "Dist. prop.",
     "P_dist: Distrito do proprietário."},
    {"P_CDArea", "cód. área",
     "P_CDArea: código da área de abrangência."},
    {"P_DSArea", "Desc. área",
     "P_DSArea: Descrição ou nome da área de abrangência."},
    {"P_DSBair", "Bairro",
     "P_DSBair: Descrição ou nome do bairro."},
    {"P_CEP", "CEP",
     "P_CEP: número do CEP do proprietário."},
    {"P_CDLogr", "Cód. Logad.",
     "P_CDLogr: Código do lougradouro do proprietário."},
    {"P_TPLogr", "Tipo lograd.",
     "P_TPLogr: Tipo de logradouro do proprietário."},
    {"P_DSLogr", "Logradouro",
     "P_DSLogr: Descrição do lougradouro no proprietário."},
    {"P_NU_Imov", "Nº imóvel",
     "P_NU_Imov: Número do imóvel."},
    {"P_Compl", "Complemento",
     "P_Compl: Complemento do endereço do proprietário."},
    {"P_cooX", "P_cooX",
     "P_cooX: Coordenadas X do endereço do proprietário."},
    {"P_cooY", "P_cooY",
     "P_cooY: Coordenadas Y do endereço do proprietário."},
    {"id_animal", "Ident. animal",
     "Id_animal: Código identificador do animal."},
    {"animal", "Nome do animal",
     "Animal: Nome do animal."},
    {"sexo", "Sexo",
     "Sexo: Sexo do animal."},
    {"pelo", "Pelo",
     "Pelo: Tamanho do pelo do animal."},
    {"porte", "Porte",
     "Porte: Porte do animal."},
    {"raca", "Raça",
     "Raca: Raça do animal."},
    {"sinais", "Sinais/caracteristica do animal",
     "Sinais: Sinais, características do animal."},
    {"cor", "Cor",
     "Cor: Cor da animal."},
    {"esteril", "Esterilizado?",
     "Esteril: Informação se o animal é esterilizado ou não."},
    {"especie", "Especie",
     "Especie: Especie do animal."},
    {"microc", "Nº Microchipe",
     "Microc: Número do microchip do animal."},
    {"pedigree", "Pedigree",
     "Pedigree: Número do pedigree do animal."},
    {"A_dist", "Distrito(animal)",
     "A_dist: Distrito em que o animal reside."},
    {"A_CDArea", "Cód. área(animal)",
     "A_CDArea: Área de abrangência em que o animal reside."},
    {"A_DSArea", "Área(animal)",
     "A_DSArea: Descrição da área de abrangência em que o animal reside."},
    {"A_DSBair", "Bairro(animal)",
     "A_DSBair: Descrição do bairro em que o animal reside."},
    {"A_CEP", "CEP(animal)",
     "A_CEP: Número do CEF que o animal reside."},
    {"A_CDLogr", "Cód. lograd.(animal)",
     "A_CDLogr: Código do logradouro em que o animal reside."},
    {"A_TPLogr", "Tipo lograd.(animal)",
     "A_TPLogr: Tipo de logradouro em que o animal reside."},
    {"A_DSLogr", "Lograd.(animal)",
     "A_DSLogr: Descrição do logradouro do animal."},
    {"A_NU_Imov", "Nº imovel(animal)",
     "A_NU_Imov: Número do imóvel."},
    {"A_Compl", "Complemento(animal)",
     "A_Compl: Complemento do endereço do animal."},
    {"A_cooX", "A_cooX",
     "A_cooX: Coordenada X do endereço do animal."},
    {"A_cooY", "A_cooY",
     "A_cooY: Coordenada Y do endereço do animal."},
    {"id_atend", "Id. atendimento",
     "Id_atend: Número do atendimento."},
    {"st_atend", "Status atendimento",
     "St_atend: Status do atendimento."},
    {"td_atend", "Data atendimento",
     "Td_atend: Data do atendimento."},
    {"AnoAtent", "Ano atendimeto",
     "AnoAtent: Ano do atendimento, baseado na data do atendimento."},
    {"MesAtent", "Mês atendimento",
     "MesAtent: Mês que ocorreu o atendimento."},
    {"aut_ciru", "Autorização cirurgia",
     "Aut_ciru: Informa se o proprietário autorizou a cirurgia."},
    {"uni_marc", "Unidade que agendou",
     "Uni_marc: Unidade que marcou o atendimento."},
    {"uni_real", "Unidade executora",
     "Uni_real: Unidade que realizou ou irá realizar a cirurgia."},
    {"CUS_inse", "Cód. usuário inseriu reg.",
     "CUS_inse: Código do usuário que inseriu o registro."},
    {"NUS_inse", "Nome usuário inseriu reg.",
     "NUS_inse: Nome do usuário que inseriu o registro."},
    {"Dt_inse", "Data da inserção reg.",
     "Dt_inse: Data de inserção do registro."},
    {"CUS_mod", "Cód. usuário mod. reg.",
     "CUS_mod: Código do usuário que modificou o registro."},
    {"NUS_mod", "Nome usuário mod. reg.",
     "NUS_mod: Nome do usuário que modificou o registro."},
    {"DT_mod", "Data última mod.",
     "DT_mod: Data em que o ultimo usuário alterou o registro."},
    {"profi", "Prof. realiz. atendimento",
     "Profi: Lista dos profissionais que realizou o atendimento."},
    {"proce", "Proc. realizados",
     "Proce: Lista dos procedimentos realizados no atendimento"},
    {"Dt_nasc", nullptr,
     "DT_Nasc: Data de nascimento do animal."},
};

// The dictionary's title, and the headings of its sections, each written
// before the section's first column.
const char *const dictionaryTitle = "----------------- Dicionário de dados---------------";
// A heading is written only where a column's field equals firstField exactly, case included.
const struct {
    const char *firstField;
    const char *heading;
} sections[] = {{"id_animal", "--Dados do animal--"}, {"id_atend", "--Dados do atendimento---"}};

QString fieldList()
{
    QStringList fields;
    for (const Column &c : columns)
        fields << QString::fromLatin1(c.field);
    // The fields joined in table order, e.g. "id_prop, tp_pes, CPF_CNPJ, ...", which the grid and
    // the export both select.
    return fields.join(QStringLiteral(", "));
}

} // namespace

PagedListModel::Query ExtractionTable::query(const ExtractionSearch &search)
{
    // The range applies either to the appointment date or to the date the record was inserted.
    const QString dateColumn = search.byAppointmentDate ? QStringLiteral("td_atend") : QStringLiteral("Dt_inse");
    PagedListModel::Query q;
    q.select = fieldList();
    q.from = table;
    // The range is half-open, so times on the last day count.
    q.where = dateColumn + " >= :dataInicia AND " + dateColumn + " < :dataFim";
    q.bound = {{QStringLiteral(":dataInicia"), Dialect::wallClock(search.from, QTime(0, 0))},
               {QStringLiteral(":dataFim"), Dialect::wallClock(search.to.addDays(1), QTime(0, 0))}};
    // A blank status adds no filter, so every status is returned.
    if (!search.status.isEmpty()) {
        q.where += QStringLiteral(" AND st_atend = :status");
        q.bound.append({QStringLiteral(":status"), search.status});
    }
    // The appointment, which the grid is ordered by, tells the rows apart on its own.
    q.key = {};
    return q;
}

ExportQuery ExtractionTable::exportQuery(const PagedListModel::Query &query)
{
    // No countSql is given, so run counts by wrapping this whole statement.
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY id_atend").arg(query.select, query.from, query.where),
            query.bound};
}

QList<PagedListModel::Column> ExtractionTable::gridColumns(const Dialect &dialect)
{
    const TableDef &definition = tableDefinition(table);
    QList<PagedListModel::Column> grid;
    for (const Column &c : columns) {
        // Columns without a title, here only Dt_nasc, are exported but not shown.
        if (!c.title)
            continue;
        const QString field = QString::fromLatin1(c.field);
        const ColumnDef *type = definition.column(field);
        PagedListModel::Column shown{QString::fromUtf8(c.title), field};
        // The lambda keeps a reference to dialect, so that Dialect must outlive the returned
        // columns. Each cell converts the stored value through the column's schema type before
        // display.
        shown.compute = [&dialect, type, field](const PagedListModel &rows, int row) {
            return RecordSetModel::display(dialect.fromStored(type, rows.value(row, field)));
        };
        // Only the appointment column can be sorted.
        if (field == QLatin1String("id_atend"))
            shown.sortBy = field;
        grid << shown;
    }
    return grid;
}

int ExtractionTable::appointmentColumn()
{
    // Computed once and then cached. It counts only titled columns before id_atend; with every
    // earlier column titled, the result is 41. It is -1 if id_atend were ever absent.
    static const int column = [] {
        int shown = 0;
        for (const Column &c : columns) {
            if (qstrcmp(c.field, "id_atend") == 0)
                return shown;
            if (c.title)
                ++shown;
        }
        return -1;
    }();
    return column;
}

QList<DbfColumn> ExtractionTable::exportColumns()
{
    QList<DbfColumn> exported;
    // Every column is exported, Dt_nasc included. fromSchema throws DbfError if the schema lacks
    // one.
    for (const Column &c : columns)
        exported << DbfColumn::fromSchema(table, QString::fromLatin1(c.field));
    return exported;
}

QStringList ExtractionTable::dictionaryLines()
{
    QStringList lines{QString::fromUtf8(dictionaryTitle)};
    for (const Column &c : columns) {
        // The headings come before the meanings of id_animal and id_atend. The owner columns
        // follow the title directly.
        for (const auto &section : sections)
            if (qstrcmp(c.field, section.firstField) == 0)
                lines << QString::fromUtf8(section.heading);
        lines << QString::fromUtf8(c.meaning);
    }
    return lines;
}

QString ExtractionTable::dictionaryPath(const QString &chosenPath)
{
    const QString dbf = DbfWriter::withExtension(chosenPath);
    // withExtension guarantees a four-character ".dbf" ending in any case, so "saida" and
    // "saida.DBF" give "saida.txt".
    return dbf.left(dbf.size() - 4) + QStringLiteral(".txt");
}

bool ExtractionTable::writeDictionary(const QString &path)
{
    QByteArray text;
    for (const QString &line : dictionaryLines())
        text += DbfWriter::windows1252(line) + "\r\n";
    QString refused;
    const QString target = FileTarget::resolve(path, &refused);
    // A target FileTarget refuses yields false; the refusal text is not passed on.
    if (target.isEmpty())
        return false;
    QSaveFile file(target);
    // QSaveFile writes elsewhere and replaces the file only on commit, so any failed step returns
    // false and leaves an existing dictionary as it was.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
