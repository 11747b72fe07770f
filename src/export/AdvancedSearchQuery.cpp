/*
 * Turns a filled-in advanced search form into a paged query over animals. The query joins owner,
 * latest group entry, species, breed, coat, size and latest address, and this file also supplies
 * the grid columns and the dBase export columns for the results. One table of result columns
 * drives both the select list and the export fields, so the two match in count and order. Each
 * filled criterion adds an AND clause with its own numbered placeholder, and blank criteria add
 * nothing. exportQuery turns the same query into one ordered SELECT for export.
 */
#include "export/AdvancedSearchQuery.h"

#include "data/Dialect.h"
#include "registry/TaxNumber.h"

namespace {

// A column of the result: the expression read, the schema column that types
// it in the dBase table, and the name it has in the result.
struct ResultColumn {
    // SQL expression, qualified by the table alias used in joins().
    const char *expression;
    // Schema table and column that give the dBase field its type. The column's case may differ
    // from the expression's, as with Id_pelo against g.Id_Pelo.
    const char *table;
    const char *column;
    // Alias in the select list. Grid columns and export fields refer to this name.
    const char *name;
};

// The order here is the select-list order and the export field order. Two entries alias to
// Id_Proprietario, one from animal and one from owner, and the inner join makes them equal.
const ResultColumn resultColumns[] = {
    {"a.Id_Animal", "animal", "Id_Animal", "Id_Animal"},
    {"a.Id_Proprietario", "animal", "Id_Proprietario", "Id_Proprietario"},
    {"a.Id_Especie", "animal", "Id_Especie", "Id_Especie"},
    {"a.Id_Raca", "animal", "Id_Raca", "Id_Raca"},
    {"a.Id_Grupo_Animal", "animal", "Id_Grupo_Animal", "Id_Grupo_Animal"},
    {"a.Nome", "animal", "Nome", "nome_animal"},
    {"a.Id_Pelo", "animal", "Id_Pelo", "Id_Pelo"},
    {"a.Sexo", "animal", "Sexo", "Sexo"},
    {"a.Data_Nascimento", "animal", "Data_Nascimento", "Data_Nascimento"},
    {"a.Esterilizado", "animal", "Esterilizado", "Esterilizado"},
    {"a.Id_Porte", "animal", "Id_Porte", "Id_Porte"},
    {"a.Num_Microchip", "animal", "Num_Microchip", "Num_Microchip"},
    {"a.Cor", "animal", "Cor", "Cor"},
    {"a.Sinais", "animal", "Sinais", "Sinais"},
    {"a.Num_Pedigree", "animal", "Num_Pedigree", "Num_Pedigree"},
    {"a.OBS", "animal", "OBS", "Obs_animal"},
    {"a.Ind_End_Animal_Prop", "animal", "Ind_End_Animal_Prop", "Ind_End_Animal_Prop"},
    {"b.Id_Proprietario", "proprietario", "Id_Proprietario", "Id_Proprietario"},
    {"b.Nome", "proprietario", "Nome", "nome_Prop"},
    {"b.Telefone_Residencial", "proprietario", "Telefone_Residencial", "Telefone_Residencial"},
    {"b.Telefone_Celular", "proprietario", "Telefone_Celular", "Telefone_Celular"},
    {"b.Telefone_Recado", "proprietario", "Telefone_Recado", "Telefone_Recado"},
    {"b.Num_CPF_CNPJ", "proprietario", "Num_CPF_CNPJ", "Num_CPF_CNPJ"},
    {"b.Tipo_Pessoa", "proprietario", "Tipo_Pessoa", "Tipo_Pessoa"},
    {"b.Num_CI", "proprietario", "Num_CI", "Num_CI"},
    {"d.Dt_Entrada_Grupo", "grupo_animal_animal", "Dt_Entrada_Grupo", "Dt_Entrada_Grupo"},
    {"e.Id_Especie", "especie", "Id_Especie", "id_especie"},
    {"e.Nome", "especie", "Nome", "nome_especie"},
    {"f.Id_Raca", "raca", "Id_Raca", "id_raca"},
    {"f.Nome", "raca", "Nome", "nome_raca"},
    {"g.Id_Pelo", "pelo", "Id_pelo", "id_pelo"},
    {"g.Descricao", "pelo", "Descricao", "desc_pelo"},
    {"h.Id_Porte", "porte", "Id_porte", "id_porte"},
    {"h.Descricao", "porte", "Descricao", "desc_porte"},
    {"j.Id_Endereco", "endereco", "Id_Endereco", "Id_Endereco"},
    {"j.Id_Distrito", "endereco", "Id_Distrito", "Id_Distrito"},
    {"j.COD_AREA_ABRN", "endereco", "COD_AREA_ABRN", "COD_AREA_ABRN"},
    {"j.NUM_LOGR", "endereco", "NUM_LOGR", "NUM_LOGR"},
    {"j.NUM_SEQU_LOGR", "endereco", "NUM_SEQU_LOGR", "NUM_SEQU_LOGR"},
    {"j.TIP_LOGR", "endereco", "TIP_LOGR", "TIP_LOGR"},
    {"j.NOM_LOGR", "endereco", "NOM_LOGR", "NOM_LOGR"},
    {"j.NUM_IMOV_LOGR", "endereco", "NUM_IMOV_LOGR", "NUM_IMOV_LOGR"},
    {"j.DES_CMPL_ENDR", "endereco", "DES_CMPL_ENDR", "DES_CMPL_ENDR"},
    {"j.NUM_BAIR", "endereco", "NUM_BAIR", "NUM_BAIR"},
    {"j.NOM_BAIR", "endereco", "NOM_BAIR", "NOM_BAIR"},
    {"j.NUM_CEP", "endereco", "NUM_CEP", "NUM_CEP"},
    {"j.num_locl", "endereco", "num_locl", "num_locl"},
    {"j.nom_locl", "endereco", "nom_locl", "nom_locl"},
    {"l.Nome", "distrito", "Nome", "nome_distrito"},
};

QString selectList()
{
    QStringList columns;
    for (const ResultColumn &c : resultColumns)
        columns << QStringLiteral("%1 AS %2").arg(QLatin1String(c.expression), QLatin1String(c.name));
    return columns.join(", ");
}

// The owner is joined inner, so a search may start from any indexed
// criterion. The address joins turn inner when the address is searched.
QString joins(bool addressSearched)
{
    // Inner address joins drop animals with no address, which a search on address fields needs.
    // Otherwise animals without an address still appear.
    const QString addressJoin = addressSearched ? QStringLiteral(" JOIN ") : QStringLiteral(" LEFT JOIN ");
    // The group and address joins match only the highest id found for the animal by their
    // subqueries, so each adds that one entry rather than all of them.
    return QStringLiteral("animal a"
                          " JOIN proprietario b ON b.Id_Proprietario = a.Id_Proprietario"
                          " LEFT JOIN grupo_animal_animal d ON d.Id_Grupo_Animal_Animal ="
                          " (SELECT max(y.Id_Grupo_Animal_Animal) FROM grupo_animal_animal y"
                          " WHERE y.Id_Animal = a.Id_Animal)"
                          " LEFT JOIN especie e ON e.Id_Especie = a.Id_Especie"
                          " LEFT JOIN raca f ON f.Id_Raca = a.Id_Raca"
                          " LEFT JOIN pelo g ON g.Id_Pelo = a.Id_Pelo"
                          " LEFT JOIN porte h ON h.Id_Porte = a.Id_Porte")
           + addressJoin
           + QStringLiteral("endereco_animal i ON i.Id_Animal = a.Id_Animal AND i.Id_Endereco ="
                            " (SELECT max(z.Id_Endereco) FROM endereco_animal z WHERE z.Id_Animal = a.Id_Animal)")
           + addressJoin
           + QStringLiteral("endereco j ON j.Id_Endereco = i.Id_Endereco"
                            " LEFT JOIN distrito l ON l.Id_Distrito = j.Id_Distrito");
}

qint64 wholeNumber(const QString &text)
{
    bool ok = false;
    // The text is trimmed before parsing: " 42 " gives 42, while "4x" throws InvalidCriterion
    // carrying the text.
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw InvalidCriterion(text);
    return number;
}

// A list's choice is the number before its first "-".
qint64 listChoice(const QString &text)
{
    // "12 - X" gives left(dash) = "12 ", which wholeNumber trims to 12. Text without a dash
    // throws.
    const qsizetype dash = text.indexOf('-');
    if (dash < 0)
        throw InvalidCriterion(text);
    return wholeNumber(text.left(dash));
}

// Appends one clause per criterion filled in, binding its value.
class Clauses
{
public:
    // Clauses holds references to the dialect and the query, so it must not outlive either of
    // them.
    Clauses(const Dialect &dialect, PagedListModel::Query &query) : m_dialect(dialect), m_query(query) {}

    // The trimmed text is compared exactly, so case and inner spacing must match the stored value.
    void equals(const QString &column, const QString &typed)
    {
        if (!blank(typed))
            add(column + " = " + bind(typed.trimmed()));
    }
    void number(const QString &column, const QString &typed)
    {
        if (!blank(typed))
            add(column + " = " + bind(wholeNumber(typed)));
    }
    void choice(const QString &column, const QString &typed)
    {
        if (!blank(typed))
            add(column + " = " + bind(listChoice(typed)));
    }
    // The pattern is built from the trimmed text, and the dialect supplies the matching SQL.
    void startsWith(const QString &column, const QString &typed)
    {
        if (!blank(typed))
            add(m_dialect.prefixMatch(column, bind(Dialect::prefixPattern(typed.trimmed()))));
    }
    // The leading % lets the match start anywhere in the column instead of only at its start.
    void contains(const QString &column, const QString &typed)
    {
        if (!blank(typed))
            add(m_dialect.prefixMatch(column, bind("%" + Dialect::prefixPattern(typed.trimmed()))));
    }
    // where always begins with the status clause, so every added clause can start with AND.
    void add(const QString &clause) { m_query.where += " AND " + clause; }
    QString bind(const QVariant &value)
    {
        // Placeholders are numbered by the count of bindings so far. :v0 is the status, so the
        // first criterion gets :v1 and the next one :v2.
        const QString placeholder = QStringLiteral(":v%1").arg(m_query.bound.size());
        m_query.bound.append({placeholder, value});
        return placeholder;
    }
    // Whitespace alone counts as not filled.
    static bool blank(const QString &typed) { return typed.trimmed().isEmpty(); }

private:
    const Dialect &m_dialect;
    PagedListModel::Query &m_query;
};

bool searchesAddress(const AdvancedSearchCriteria &c)
{
    // A filled district, area, neighbourhood, street, house number or complement is enough to make
    // the address joins inner.
    for (const QString *typed : {&c.district, &c.area, &c.neighbourhood, &c.street, &c.houseNumber, &c.complement})
        if (!Clauses::blank(*typed))
            return true;
    return false;
}

PagedListModel::Query everyAnimal(bool addressSearched)
{
    PagedListModel::Query query;
    query.select = selectList();
    query.from = joins(addressSearched);
    // Only owners whose Status_Registro is ATIVO are searched, whatever else is filled in.
    query.where = QStringLiteral("b.Status_Registro = :v0");
    query.bound = {{QStringLiteral(":v0"), QStringLiteral("ATIVO")}};
    // The animal id is the paging key. exportQuery also appends it after the chosen sort.
    query.key = {QStringLiteral("a.Id_Animal")};
    return query;
}

// A column that may be null sorts by a value standing in for null.
QString text(const QString &column)
{
    return QStringLiteral("coalesce(%1, '')").arg(column);
}
QString number(const QString &column)
{
    return QStringLiteral("coalesce(%1, 0)").arg(column);
}
QString date(const QString &column)
{
    // Null dates sort as the earliest date, ahead of every real one.
    return QStringLiteral("coalesce(%1, '0001-01-01')").arg(column);
}

} // namespace

PagedListModel::Query AdvancedSearchQuery::build(const Dialect &dialect, const AdvancedSearchCriteria &c)
{
    // Address searching is decided first, because it changes the joins before any clause is added.
    PagedListModel::Query query = everyAnimal(searchesAddress(c));
    Clauses clauses(dialect, query);
    clauses.equals("a.Esterilizado", c.sterilised);
    clauses.choice("j.Id_Distrito", c.district);
    clauses.choice("j.COD_AREA_ABRN", c.area);
    clauses.choice("j.NUM_BAIR", c.neighbourhood);
    clauses.startsWith("j.NOM_LOGR", c.street);
    clauses.number("j.NUM_IMOV_LOGR", c.houseNumber);
    clauses.contains("j.DES_CMPL_ENDR", c.complement);
    clauses.number("a.Id_Animal", c.animalCode);
    clauses.startsWith("a.Nome", c.animalName);
    clauses.choice("a.Id_Grupo_Animal", c.group);
    clauses.choice("a.Id_Especie", c.species);
    clauses.choice("a.Id_Raca", c.breed);
    clauses.choice("a.Id_Porte", c.size);
    clauses.choice("a.Id_Pelo", c.coat);
    clauses.startsWith("a.Cor", c.colour);
    clauses.contains("a.Sexo", c.sex);
    clauses.equals("a.Num_Pedigree", c.pedigree);
    // Spaces are removed before matching against a.Num_Microchip_Compacto, so "12 34" is searched
    // as "1234".
    if (!Clauses::blank(c.microchip)) {
        QString compact = c.microchip;
        compact.remove(' ');
        clauses.contains("a.Num_Microchip_Compacto", compact);
    }
    clauses.contains("a.Sinais", c.marks);
    clauses.number("b.Id_Proprietario", c.ownerCode);
    clauses.startsWith("b.Nome", c.ownerName);
    clauses.equals("b.Tipo_Pessoa", c.personType);
    if (!Clauses::blank(c.taxNumber)) {
        // Punctuation alone is no number: no owner has it.
        const QString taxNumber = TaxNumber::storedForm(c.taxNumber);
        // An empty stored form adds a clause that is always false, and no value is bound.
        clauses.add(taxNumber.isEmpty() ? QStringLiteral("1 = 0") : "b.Num_CPF_CNPJ = " + clauses.bind(taxNumber));
    }
    clauses.equals("b.Num_CI", c.identityCard);
    // Only exactly SIM or NAO, after trimming, filters. Any other value leaves microchips
    // unfiltered.
    if (c.microchipped.trimmed() == QLatin1String("NAO"))
        clauses.add("(a.Num_Microchip IS NULL OR a.Num_Microchip = '')");
    else if (c.microchipped.trimmed() == QLatin1String("SIM"))
        clauses.add("(a.Num_Microchip IS NOT NULL AND a.Num_Microchip <> '')");
    // The range is half-open: from bornFrom at 00:00 up to, but not including, the day after
    // bornTo at 00:00. Day 1 to day 3 binds day 1 00:00 and day 4 00:00, so all of day 3 is
    // included.
    if (!c.ignoreBirthDates) {
        const QString from = clauses.bind(Dialect::wallClock(c.bornFrom, QTime(0, 0)));
        const QString to = clauses.bind(Dialect::wallClock(c.bornTo.addDays(1), QTime(0, 0)));
        clauses.add(QStringLiteral("a.Data_Nascimento >= %1 AND a.Data_Nascimento < %2").arg(from, to));
    }
    return query;
}

PagedListModel::Query AdvancedSearchQuery::nothingFound(const Dialect &dialect)
{
    // Empty criteria plus an always-false clause keep the full select and joins but return no
    // rows.
    PagedListModel::Query query = build(dialect, {});
    query.where += QStringLiteral(" AND 1 = 0");
    return query;
}

QList<PagedListModel::Column> AdvancedSearchQuery::gridColumns()
{
    // The third field is the sort expression. The helpers above make it null-free, so the order
    // does not depend on how the database sorts nulls.
    return {
        {QStringLiteral("Especie"), "nome_especie", text("e.Nome"), {}, 12},
        {QStringLiteral("Raça"), "nome_raca", text("f.Nome"), {}, 16},
        {QStringLiteral("Animal"), "nome_animal", text("a.Nome"), {}, 18},
        {QStringLiteral("Cód. prop."), "Id_Proprietario", "a.Id_Proprietario", {}, 8},
        {QStringLiteral("Proprietário"), "nome_Prop", text("b.Nome"), {}, 30},
        {QStringLiteral("Pelo"), "desc_pelo", text("g.Descricao"), {}, 10},
        {QStringLiteral("Dt. nasc."), "Data_Nascimento", date("a.Data_Nascimento"), {}, 10},
        {QStringLiteral("Porte"), "desc_porte", text("h.Descricao"), {}, 10},
        {QStringLiteral("Microchip"), "Num_Microchip", text("a.Num_Microchip"), {}, 16},
        {QStringLiteral("Pedigree"), "Num_Pedigree", text("a.Num_Pedigree"), {}, 12},
        {QStringLiteral("Obs animal"), "Obs_animal", text("a.OBS"), {}, 20},
        {QStringLiteral("End. mesmo prop."), "Ind_End_Animal_Prop", text("a.Ind_End_Animal_Prop"), {}, 4},
        {QStringLiteral("Tel. residencial"), "Telefone_Residencial", text("b.Telefone_Residencial"), {}, 14},
        {QStringLiteral("Tel. celular"), "Telefone_Celular", text("b.Telefone_Celular"), {}, 14},
        {QStringLiteral("Tel. recado"), "Telefone_Recado", text("b.Telefone_Recado"), {}, 14},
        {QStringLiteral("Tipo pessoa"), "Tipo_Pessoa", text("b.Tipo_Pessoa"), {}, 8},
        {QStringLiteral("CPF / CNPJ"), "Num_CPF_CNPJ", text("b.Num_CPF_CNPJ"), {}, 15},
        {QStringLiteral("Identidade"), "Num_CI", text("b.Num_CI"), {}, 12},
        {QStringLiteral("Dt. entrada grupo"), "Dt_Entrada_Grupo", date("d.Dt_Entrada_Grupo"), {}, 10},
        {QStringLiteral("Área"), "COD_AREA_ABRN", number("j.COD_AREA_ABRN"), {}, 5},
        {QStringLiteral("Localidade"), "nom_locl", text("j.nom_locl"), {}, 16},
        {QStringLiteral("Distrito de origem"), "nome_distrito", text("l.Nome"), {}, 14},
        {QStringLiteral("Núm. lograd."), "NUM_LOGR", number("j.NUM_LOGR"), {}, 8},
        {QStringLiteral("Tipo lograd."), "TIP_LOGR", text("j.TIP_LOGR"), {}, 6},
        {QStringLiteral("Logradouro"), "NOM_LOGR", text("j.NOM_LOGR"), {}, 30},
        {QStringLiteral("Núm. Imóvel"), "NUM_IMOV_LOGR", number("j.NUM_IMOV_LOGR"), {}, 6},
        {QStringLiteral("Complemento"), "DES_CMPL_ENDR", text("j.DES_CMPL_ENDR"), {}, 16},
        {QStringLiteral("Bairro"), "NOM_BAIR", text("j.NOM_BAIR"), {}, 20},
        {QStringLiteral("CEP"), "NUM_CEP", text("j.NUM_CEP"), {}, 9},
    };
}

// This is the 0-based index of the "Cód. prop." entry in gridColumns, and it must follow any
// reordering of that list.
int AdvancedSearchQuery::ownerCodeColumn()
{
    return 3;
}

QList<DbfColumn> AdvancedSearchQuery::exportColumns()
{
    QList<DbfColumn> columns;
    // One dBase field per result column, typed from its schema column and named by its alias.
    for (const ResultColumn &c : resultColumns)
        columns << DbfColumn::fromSchema(c.table, c.column, c.name);
    return columns;
}

ExportQuery AdvancedSearchQuery::exportQuery(const PagedListModel::Query &query, const QString &orderBy)
{
    // The caller's orderBy comes first and the paging key last, so rows with equal sort values
    // still come out in animal-id order. orderBy is expected to be non-empty.
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                .arg(query.select, query.from, query.where, orderBy + ", " + query.key.join(", ")),
            query.bound};
}
