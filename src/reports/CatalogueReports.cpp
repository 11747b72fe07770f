/*
 * Builds simple catalogue-table reports from a fixed table of CatalogueList entries, each keyed by
 * a report name. An entry gives the statement, the key and name columns and some optional texts.
 * catalogueBlock turns an entry into one framed, shaded detail band whose cell widths depend on
 * which optional parts are set. build wraps that band with a common heading, a count summary and a
 * page-number footer. The table is built once, on first use, and is looked up by name.
 */
#include "reports/CatalogueReports.h"

#include "reports/ReportLayouts.h"
#include "widgets/DecimalText.h"

#include <QHash>

namespace {

// lists() sets these fields positionally by brace initialisation, in declaration order: code,
// title, sql, key, name, description, statusPrefix, summaryLabel, margins. Reordering or inserting
// a field silently shifts those values.
struct CatalogueList {
    QString code;
    QString title;
    QString sql;
    QString key;
    QString name = QStringLiteral("nome");
    QString description = QStringLiteral("descricao");
    // This text goes before the trimmed ind_status on the first line.
    QString statusPrefix = {};
    QString summaryLabel = QStringLiteral("Total de grupos:");
    // One value is used for all four page margins.
    double margins = 10;
    bool exportsText = true;
    ReportText extraLine = {};   // between the first line and the description
    ReportText extraItem = {};   // after the status on the first line
    bool upperCaseName = false;
    ReportText nameText = {};    // printed in place of the name column
};

ReportBand catalogueBlock(const CatalogueList &list, double w)
{
    ReportBand band;
    band.framed = true;
    band.shade = QColor(235, 235, 235);
    // With an extra item, the status narrows from 45 to 30 and the name gives up another 35, so
    // the first line's cells stay edge to edge. Example with w of 190: without an extra item, the
    // name spans 19–144 and the status 144–189. With one, the name spans 19–124, the extra item
    // 124–159 and the status 159–189.
    const double statusWidth = list.extraItem ? 30 : 45;
    band.items = {
        ReportItem::column(QRectF(1, 0.5, 14, 4.5), list.key, 8, false, Qt::AlignRight | Qt::AlignVCenter),
        ReportItem::label(QRectF(15, 0.5, 4, 4.5), " - "),
        ReportItem::field(QRectF(19, 0.5, w - 20 - statusWidth - (list.extraItem ? 35 : 0), 4.5),
                          list.nameText ? list.nameText
                                        : [column = list.name, upper = list.upperCaseName](const ReportContext &c) {
                                              const QString name = c.text(column).trimmed();
                                              return upper ? name.toUpper() : name;
                                          },
                          8, true),
        ReportItem::field(QRectF(w - statusWidth - 1, 0.5, statusWidth, 4.5),
                          [prefix = list.statusPrefix](const ReportContext &c) {
                              return prefix + c.text("ind_status").trimmed();
                          },
                          8, false, Qt::AlignRight | Qt::AlignVCenter),
    };
    if (list.extraItem)
        band.items.append(ReportItem::field(QRectF(w - statusWidth - 36, 0.5, 35, 4.5), list.extraItem));
    // The first line ends at 5, and each optional line adds 4 below it.
    double y = 5;
    if (list.extraLine) {
        band.items.append(ReportItem::field(QRectF(1, y, w - 2, 4), list.extraLine));
        y += 4;
    }
    // An empty description column name, as in 031 and 032, drops this line. Otherwise the
    // description stretches, so long text grows the block.
    if (!list.description.isEmpty()) {
        ReportItem description = ReportItem::column(QRectF(1, y, w - 2, 4), list.description);
        description.stretches = true;
        band.items.append(description);
        y += 4;
    }
    // Example: breeds have both optional lines, so y reaches 13 and the band is 13.5 high. Entry
    // 031 has neither line and is 5.5 high.
    band.height = y + 0.5;
    return band;
}

QHash<QString, CatalogueList> lists()
{
    // This is the shared tail for tables whose columns are named nome, descricao and ind_status.
    const QString withStatus = QStringLiteral(", descricao, ind_status from ");
    QHash<QString, CatalogueList> all;
    // The values after the key are, in order: name, description, status prefix, summary label and
    // a margin of 2.6.
    all.insert("025", {"REL025", "Unidade de Trabalho",
                       "select id_unidade_trabalho, nome, descricao, ind_status from unidade_trabalho",
                       "id_unidade_trabalho", "nome", "descricao", " Registro: ", "Total de registro:", 2.6});
    all.insert("028", {"REL028", "Grupo de animais",
                       " select Id_Grupo_Animal, nome, descricao, Ind_Status  from Grupo_Animal ", "id_grupo_animal"});
    all.insert("029", {"REL029", "Espécies de Animais", "select Id_especie, nome, descricao, Ind_Status from especie",
                       "id_especie"});
    CatalogueList breeds{"REL030", "Raças de Animais",
                         "select a.id_raca, upper(a.nome) as nome , a.descricao as desc_raca, b.descricao as desc_porte, "
                         "c.descricao as desc_pelo, a.ind_status from raca a "
                         "left join porte b on (a.id_porte = b.id_porte) left join pelo c on (a.id_pelo = c.id_pelo)",
                         "id_raca", "nome", "desc_raca"};
    breeds.extraLine = [](const ReportContext &c) {
        return "Pelo: " + c.text("desc_pelo").trimmed() + " - Porte: " + c.text("desc_porte").trimmed();
    };
    // SQLite's upper() leaves accented letters alone; the name is capitalised here.
    breeds.upperCaseName = true;
    all.insert("030", breeds);
    // The {} empties the description, so these lists print no description line.
    all.insert("031", {"REL031", "Tipo de Pelo dos Animais", "select id_pelo, descricao, ind_status from pelo", "id_pelo",
                       "descricao", {}});
    all.insert("032", {"REL032", "Porte de Animal", "select id_porte, descricao, ind_status from porte", "id_porte",
                       "descricao", {}});
    all.insert("033", {"REL033", "Status do Atendimento",
                       "select id_atendimento_status, nome" + withStatus + "Atendimento_status", "id_atendimento_status"});
    all.insert("035", {"REL035", "Unidade de Medida", "select id_unidade_medida, nome" + withStatus + "unidade_medida",
                       "id_unidade_medida"});
    all.insert("036", {"REL036", "Medicamentos Cadastrados", "select id_medicamento, nome" + withStatus + "medicamento",
                       "id_medicamento"});
    CatalogueList procedures{"REL001", "Procedimentos Médico",
                             "select id_tipo_procedimento, nome" + withStatus + "tipo_procedimento",
                             "id_tipo_procedimento"};
    procedures.exportsText = false;
    // Three entries share the code REL001 and differ in key and title. All three turn off text
    // export.
    all.insert("TfrmRelTipoProcedimento", procedures);
    CatalogueList occurrenceTypes{"REL001", "Tipo de Ocorrência",
                                  "select id_tipo_ocorrencia, nome, descricao, ind_status, ind_finaliza_caso "
                                  "from tipo_ocorrencia",
                                  "id_tipo_ocorrencia", "nome", "descricao", "Aqrivo : ", "Total de registro:"};
    occurrenceTypes.exportsText = false;
    occurrenceTypes.extraItem = [](const ReportContext &c) {
        return "Finaliza caso: " + c.text("ind_finaliza_caso").trimmed();
    };
    all.insert("TfrmRelTipoOcorrencia", occurrenceTypes);
    CatalogueList weightTexts{"REL001", "Relação peso e texto para o receituário",
                              "select id_receituario_texto_peso, peso, texto, ind_status  from receituario_texto_peso",
                              "id_receituario_texto_peso", "peso", "texto", "Registro: ", "Total de registro:"};
    weightTexts.exportsText = false;
    // The peso column is read as a number and printed through DecimalText with a unit suffix, not
    // as raw column text.
    weightTexts.nameText = [](const ReportContext &c) {
        return "Peso: " + DecimalText::show(c.value("peso").toDouble()) + " kilo(s)";
    };
    all.insert("TfrmRelTextoPeso", weightTexts);
    return all;
}

const QHash<QString, CatalogueList> &catalogue()
{
    // The hash is built on the first call; later calls return the same one.
    static const QHash<QString, CatalogueList> all = lists();
    return all;
}

} // namespace

QStringList CatalogueReports::names()
{
    // The names come out in hash order, which is neither sorted nor insertion order.
    return catalogue().keys();
}

ReportDefinition CatalogueReports::build(const QString &name)
{
    // An unknown name yields a default CatalogueList. Its code, title, statement and key are
    // empty, while the margins and labels keep their defaults.
    const CatalogueList list = catalogue().value(name);
    ReportDefinition report;
    report.code = list.code;
    report.title = list.title;
    report.sql = list.sql;
    report.margins = QMarginsF(list.margins, list.margins, list.margins, list.margins);
    report.exportsText = list.exportsText;
    report.titleBand = ReportLayouts::commonHeading(report);
    // The band is laid out against the width the margins just set leave free, so the margins must
    // be assigned first.
    report.detail = catalogueBlock(list, report.usableWidth());
    report.summary = ReportLayouts::countSummary(list.summaryLabel);
    report.pageFooter = ReportLayouts::pageNumberFooter(report);
    return report;
}
