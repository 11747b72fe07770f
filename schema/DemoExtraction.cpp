/*
 * Rebuilds the flat extraction table from the appointments in the database, one row per
 * appointment. Each row is joined with its owner, its animal, both their addresses, its status,
 * units and users. Four values are added to each row: the appointment's year, its month name, and
 * comma-joined lists of its professionals and of its procedures. The sources table drives both the
 * SELECT list and the insert's columns, so an entry's position there is its position in every row.
 * All rows are gathered in memory before any is inserted.
 */
#include "schema/DemoModel.h"

#include "data/BulkInsert.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QMap>

namespace {

// Each column of the extraction table and the expression it is read from.
struct Source {
    const char *column;
    const char *expression;
};

// Order matters: entry i is read from expression i and written to column i. The sex, appointment
// and date columns are found by name afterwards, so entries may move, but those three column names
// must stay.
const Source sources[] = {
    {"id_prop", "p.Id_Proprietario"}, {"tp_pes", "p.Tipo_Pessoa"}, {"CPF_CNPJ", "p.Num_CPF_CNPJ"},
    {"RG", "p.Num_CI"}, {"prop", "p.Nome"},
    {"P_dist", "pd.Nome"}, {"P_CDArea", "pe.COD_AREA_ABRN"}, {"P_DSArea", "pa.des_area_abrn"},
    {"P_DSBair", "pe.NOM_BAIR"}, {"P_CEP", "pe.NUM_CEP"}, {"P_CDLogr", "pe.NUM_LOGR"}, {"P_TPLogr", "pe.TIP_LOGR"},
    {"P_DSLogr", "pe.NOM_LOGR"}, {"P_NU_Imov", "pe.NUM_IMOV_LOGR"}, {"P_Compl", "pe.DES_CMPL_ENDR"},
    {"P_cooX", "pe.End_X"}, {"P_cooY", "pe.End_Y"},
    {"id_animal", "a.Id_Animal"}, {"animal", "a.Nome"}, {"sexo", "a.Sexo"}, {"pelo", "pl.Descricao"},
    {"porte", "po.Descricao"}, {"raca", "r.Nome"}, {"sinais", "a.Sinais"}, {"cor", "a.Cor"},
    {"esteril", "a.Esterilizado"}, {"especie", "e.Nome"}, {"microc", "a.Num_Microchip"},
    {"pedigree", "a.Num_Pedigree"},
    {"A_dist", "ad.Nome"}, {"A_CDArea", "ae.COD_AREA_ABRN"}, {"A_DSArea", "aa.des_area_abrn"},
    {"A_DSBair", "ae.NOM_BAIR"}, {"A_CEP", "ae.NUM_CEP"}, {"A_CDLogr", "ae.NUM_LOGR"}, {"A_TPLogr", "ae.TIP_LOGR"},
    {"A_DSLogr", "ae.NOM_LOGR"}, {"A_NU_Imov", "ae.NUM_IMOV_LOGR"}, {"A_Compl", "ae.DES_CMPL_ENDR"},
    {"A_cooX", "ae.End_X"}, {"A_cooY", "ae.End_Y"},
    {"id_atend", "t.Id_Atendimento"}, {"st_atend", "st.Nome"}, {"td_atend", "t.Data_Hora_Atendimento"},
    {"aut_ciru", "t.Ind_Autoriza_Cirurgia"}, {"uni_marc", "um.Nome"}, {"uni_real", "ur.Nome"},
    {"CUS_inse", "t.Inserido_Por"}, {"NUS_inse", "ui.Nome"}, {"Dt_inse", "t.Inserido_Em"},
    {"CUS_mod", "t.Modificado_Por"}, {"NUS_mod", "uo.Nome"}, {"DT_mod", "t.Modificado_Em"},
    {"Dt_nasc", "a.Data_Nascimento"},
};

// Every join is LEFT, so an appointment is kept even when its owner, animal or a looked-up name is
// missing. The animal's address is the one among its links with the highest Id_Endereco, and area
// names come from padrao.areaAbrang.
const char *joins =
    " FROM atendimento t"
    " LEFT JOIN proprietario p ON p.Id_Proprietario = t.Id_Proprietario"
    " LEFT JOIN endereco pe ON pe.Id_Endereco = p.Id_Endereco"
    " LEFT JOIN distrito pd ON pd.Id_Distrito = pe.Id_Distrito"
    " LEFT JOIN padrao.areaAbrang pa ON pa.cod_area_abrn = pe.COD_AREA_ABRN"
    " LEFT JOIN animal a ON a.Id_Animal = t.Id_Animal"
    " LEFT JOIN pelo pl ON pl.Id_pelo = a.Id_Pelo"
    " LEFT JOIN porte po ON po.Id_porte = a.Id_Porte"
    " LEFT JOIN raca r ON r.Id_Raca = a.Id_Raca"
    " LEFT JOIN especie e ON e.Id_Especie = a.Id_Especie"
    " LEFT JOIN endereco_animal ea ON ea.Id_Animal = a.Id_Animal AND ea.Id_Endereco ="
    "   (SELECT max(z.Id_Endereco) FROM endereco_animal z WHERE z.Id_Animal = a.Id_Animal)"
    " LEFT JOIN endereco ae ON ae.Id_Endereco = ea.Id_Endereco"
    " LEFT JOIN distrito ad ON ad.Id_Distrito = ae.Id_Distrito"
    " LEFT JOIN padrao.areaAbrang aa ON aa.cod_area_abrn = ae.COD_AREA_ABRN"
    " LEFT JOIN Atendimento_status st ON st.Id_Atendimento_Status = t.Id_Atendimento_Status"
    " LEFT JOIN unidade_trabalho um ON um.Id_Unidade_Trabalho = t.Id_Unidade_Trabalho"
    " LEFT JOIN unidade_trabalho ur ON ur.Id_Unidade_Trabalho = t.Id_Unidade_Agendada"
    " LEFT JOIN usuario ui ON ui.Id_Usuario = t.Inserido_Por"
    " LEFT JOIN usuario uo ON uo.Id_Usuario = t.Modificado_Por";

// The names an appointment lists (professionals, procedures), joined by ", ".
QMap<qint64, QString> namesByAppointment(Transaction &tx, const QString &sql)
{
    // The query must give the appointment id first and the name second. Names for one id are
    // appended in the order the query returns them: names A then B for appointment 7 give "A, B".
    QMap<qint64, QString> names;
    Statement q(tx.connection(), sql);
    q.exec();
    while (q.next()) {
        QString &list = names[q.value(0).toLongLong()];
        list += (list.isEmpty() ? "" : ", ") + q.value(1).toString();
    }
    return names;
}

QString monthName(int month)
{
    // Index 0 is January, so month 1..12 reads entry month-1; a month out of range gives an empty
    // string from value().
    static const QStringList names = QString::fromUtf8(
        "JANEIRO|FEVEREIRO|MARÇO|ABRIL|MAIO|JUNHO|JULHO|AGOSTO|SETEMBRO|OUTUBRO|NOVEMBRO|DEZEMBRO").split('|');
    return names.value(month - 1);
}

} // namespace

void Demo::refreshExtraction(Transaction &tx)
{
    // Professionals are listed by name, procedures in the order of their own ids.
    const QMap<qint64, QString> professionals = namesByAppointment(
        tx, "SELECT ap.Id_Atendimento, pr.Nome FROM atendimento_profissional ap"
            " JOIN profissional pr ON pr.Id_Profissional = ap.Id_Profissional"
            " ORDER BY ap.Id_Atendimento, pr.Nome");
    const QMap<qint64, QString> procedures = namesByAppointment(
        tx, "SELECT pc.Id_Atendimento, tp.Nome FROM procedimento pc"
            " JOIN tipo_Procedimento tp ON tp.Id_Tipo_Procedimento = pc.Id_Tipo_Procedimento"
            " ORDER BY pc.Id_Atendimento, pc.Id_Procedimento");

    QStringList columns, expressions;
    for (const Source &s : sources) {
        columns << s.column;
        expressions << s.expression;
    }
    // Positions of the three columns rewritten or read below, looked up by name so they follow any
    // reordering of the sources table.
    const int sexIndex = int(columns.indexOf("sexo"));
    const int appointmentIndex = int(columns.indexOf("id_atend"));
    const int dateIndex = int(columns.indexOf("td_atend"));

    QList<QVariantList> extracted;
    Statement q(tx.connection(), "SELECT " + expressions.join(", ") + joins + " ORDER BY t.Id_Atendimento");
    q.exec();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        // Only "F" becomes FÊMEA; any other value, null included, becomes MACHO.
        row[sexIndex] = QString::fromUtf8(row[sexIndex].toString() == "F" ? "FÊMEA" : "MACHO");
        const QDate day = q.dateTime(dateIndex).date();
        const qint64 appointment = row[appointmentIndex].toLongLong();
        // Four extra values, matching the four extra column names of the insert; both name lists
        // are cut to 255 characters.
        row << QString::number(day.year()) << monthName(day.month())
            << professionals.value(appointment).left(255) << procedures.value(appointment).left(255);
        extracted << row;
    }
    // The select is finished before the insert starts, so the two statements are not open on the
    // connection at the same time.
    q.finish();

    BulkInsert rows(tx, "Exportacao2", columns + QStringList{"AnoAtent", "MesAtent", "profi", "proce"});
    for (const QVariantList &row : extracted)
        rows.add(row);
}
