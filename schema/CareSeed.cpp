/*
 * Seeds the fixed rows that the care screens read: the seven weekdays, the guidance text sent with
 * appointment notices, the standard post-operative prescription and three vaccine catalogues.
 * SchemaParts::seedCare calls each seeder in turn on the caller's transaction. Every row goes
 * through seedRow with an id set here, so the ids are fixed by this code and not generated by the
 * database.
 */
#include "schema/SchemaParts.h"

namespace {

// The professional window finds a weekday by these names, "Sebado" included.
void seedWeekdays(Transaction &tx)
{
    // The ids run from 1 to 7 and names[day - 1] gives each its name, so id 1 is Domingo and id 7
    // is the last entry.
    const char *names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sebado"};
    for (int day = 1; day <= 7; ++day)
        seedRow(tx, "dia_semana", {{"Id_Dia_Semana", day}, {"Nome", QString::fromUtf8(names[day - 1])}});
}

// Sent with every appointment notice; "<br>" marks a line break.
void seedGuidance(Transaction &tx)
{
    // The literal is UTF-8 and fromUtf8 decodes it, which keeps the accented letters intact in the
    // stored text.
    const char *text =
        "Compareça com 15 minutos de antecedência, trazendo documento de identidade com foto e "
        "comprovante de residência.<br>\n"
        "O animal deve estar em jejum de 8 horas de alimento e de 4 horas de água.<br>\n"
        "Cães devem vir com coleira e guia; gatos, em caixa de transporte.<br>\n"
        "Fêmeas no cio, prenhes ou amamentando e animais doentes não serão operados.";
    // The table holds a single row, always with id 1.
    seedRow(tx, "Orientacao_Padrao_Atend",
            {{"Id_Orientacao_Padrao_Atend", 1}, {"Texto_padrao_orientacao", QString::fromUtf8(text)}});
}

void seedStandardPrescription(Transaction &tx)
{
    const char *text =
        "CUIDADOS PÓS-OPERATÓRIOS\n\n"
        "1. Manter o animal em local limpo, seco e arejado, longe de outros animais, por 10 dias.\n"
        "2. Usar a roupa cirúrgica ou o colar elizabetano até a retirada dos pontos.\n"
        "3. Limpar a ferida cirúrgica duas vezes ao dia com soro fisiológico e gaze.\n"
        "4. Oferecer água à vontade após 4 horas e alimento leve após 6 horas da cirurgia.\n"
        "5. Retornar à unidade para retirada dos pontos em 10 dias, ou antes em caso de sangramento, "
        "inchaço ou secreção.";
    seedRow(tx, "receituario_Padrao", {{"Id_Receituario_padrao", 1}, {"descricao", QString::fromUtf8(text)}});
}

// Each catalogue starts with its "Não se aplica" row, chosen in the two lists
// that a vaccination record does not use.
void seedVaccineCatalogue(Transaction &tx, const QString &table, const QString &key, const QStringList &names)
{
    int id = 0;
    // The counter is raised before each row, so "Não se aplica" always gets id 1 and the given
    // names follow from 2. In tipo_vacina, for example, ANTIRRÁBICA is 2 and QUÁDRUPLA FELINA (V4)
    // is 6.
    for (const QString &name : QStringList{QString::fromUtf8("Não se aplica")} + names)
        seedRow(tx, table, {{key, ++id}, {"Nome", name}});
}

// Decodes each UTF-8 literal in order, so the catalogue ids follow the order in which the names
// are written.
QStringList utf8(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

void SchemaParts::seedCare(Transaction &tx)
{
    seedWeekdays(tx);
    seedGuidance(tx);
    seedStandardPrescription(tx);
    // Each catalogue numbers its own rows from 1, so the three tables share the same id range
    // without any clash.
    seedVaccineCatalogue(tx, "tipo_vacina", "Id_tipo_vacina",
                         utf8({"ANTIRRÁBICA", "V8 (ÓCTUPLA)", "V10 (DÉCTUPLA)", "TRÍPLICE FELINA (V3)",
                               "QUÁDRUPLA FELINA (V4)"}));
    seedVaccineCatalogue(tx, "tipo_motivo_nao_vacina", "Id_tipo_motivo_nao_vacina",
                         utf8({"ANIMAL DOENTE", "FÊMEA PRENHE OU AMAMENTANDO", "VACINADO HÁ MENOS DE UM ANO",
                               "ANIMAL COM MENOS DE TRÊS MESES", "RECUSA DO PROPRIETÁRIO"}));
    seedVaccineCatalogue(tx, "tipo_vacina_ocorrencia", "Id_tipo_vacina_ocorrencia",
                         utf8({"DOR OU INCHAÇO NO LOCAL", "FEBRE", "REAÇÃO ALÉRGICA", "VÔMITO",
                               "ÓBITO APÓS VACINAÇÃO"}));
}
