/*
 * Builds the report definition of the identification card and prints it through ReportRunner.
 * definition chooses A4 portrait or landscape and sets the card statement with the animal id. It
 * fills one detail band with two card sides next to each other. Each side is a framed box holding
 * the emblem, three heading lines and a rule, then a caption and a stretching value field for each
 * CardField, placed at the Slot with the same index. print loads the rows first and lays out pages
 * only when the statement found the animal.
 */
#include "documents/IdentificationCard.h"

#include "reports/ReportRunner.h"

namespace {

// Millimetres. The card stands this far from the page's printable corner.
constexpr double inset = 10;
// The back side starts sideWidth + sideGap = 98 mm to the right of the front side.
constexpr double sideWidth = 92;
constexpr double sideHeight = 63;
constexpr double sideGap = 6;
// The rule under the heading sits 17 mm below the side's top; the first slot row starts at 19 mm,
// just below it.
constexpr double headingHeight = 17;
constexpr double captionHeight = 3;
// A caption of 3 mm plus a value of 7 mm fill 10 mm of the 10.5 mm between slot rows (19, 29.5,
// 40, 50.5). The last row ends at 60.5 mm, inside the 63 mm side.
constexpr double valueHeight = 7;  // room for a value on two lines

// Where an item sits on its side, by the caption's top left corner.
struct Slot {
    // Offsets are relative to the side's own left and top, not to the page.
    double x;
    double y;
    double width;
};

// In the order of CardTexts::front() and back().
const QList<Slot> frontSlots{
    {2, 19, 26}, {30, 19, 36}, {68, 19, 22},        // RGA, Microchip, Esterilizado
    {2, 29.5, 56}, {60, 29.5, 30},                  // Nome do Animal, Espécie
    {2, 40, 12}, {16, 40, 42}, {60, 40, 30},        // Sexo, Raça, Cor
    {2, 50.5, 42}, {46, 50.5, 44},                  // Pêlo, Data de Nascimento
};
// This list and frontSlots must have at least as many entries as the field list they are paired
// with, because sideItems reads places.at(i) for every field.
const QList<Slot> backSlots{
    {2, 19, 88},                                    // Proprietário
    {2, 29.5, 26}, {30, 29.5, 30}, {62, 29.5, 28},  // RG, CPF/CNPJ, Telefone
    {2, 40, 88},                                    // Endereço
    {2, 50.5, 58}, {62, 50.5, 28},                  // Emitido por:, Data da Expedição
};

const QStringList headingLines{
    QStringLiteral("PREFEITURA MUNICIPAL DE MARANDIBA "),
    QStringLiteral("SECRETÁRIA MUNICIPAL DE SAÚDE"),
    QStringLiteral("UNIDADE DE CONTROLE DE ZOONOSES"),
};

// The query of the card: the animal, its owner and the owner's address.
const QString cardSql = QStringLiteral(
    " SELECT a.id_Proprietario, b.nome as nomeProprietario, a.id_Animal, a.nome as nomeAnimal, a.id_Especie , "
    " c.nome as nomeEspecie , a.id_Raca, d.nome as nomeRaca , a.Sexo, a.Data_Nascimento, "
    " a.Num_Microchip, a.Cor ,f.descricao as nomePelo, a.Esterilizado, a.id_grupo_animal, e.nome as NomeGrupoAnimal, "
    " a.id_pelo, b.Telefone_Residencial, b.Telefone_Celular, b.Telefone_Recado, "
    " g.Id_Endereco, g.Id_Distrito, g.TIP_LOGR, g.NOM_LOGR, g.NUM_IMOV_LOGR, g.DES_CMPL_ENDR,g.NOM_BAIR,b.num_cpf_cnpj, b.Num_ci "
    " FROM Animal a "
    " left join Proprietario b on(a.id_Proprietario = b.id_Proprietario) "
    " left join especie c on(a.id_especie = c.id_especie) "
    " left join raca d on(a.id_raca = d.id_raca) "
    " left join grupo_animal e on(a.id_grupo_animal = e.id_grupo_animal) "
    " left join pelo f on(a.id_pelo = f.id_Pelo) "
    " left join endereco g on(b.id_endereco = g.id_endereco) "
    " where a.id_animal = :animal");

// The frame, the emblem beside the three heading lines, and a rule under them.
QList<ReportItem> sideHeading(double left, double top)
{
    ReportItem frame;
    frame.kind = ReportItem::Kind::Box;
    frame.rect = QRectF(left, top, sideWidth, sideHeight);
    frame.framed = true;
    // The emblem is 14 mm square, 2 mm in from the side's corner. The heading labels start at 17
    // mm, just right of it, and are sideWidth - 19 = 73 mm wide, so they end 2 mm inside the
    // frame.
    QList<ReportItem> items{frame, ReportItem::image(QRectF(left + 2, top + 2, 14, 14), IdentificationCard::emblem())};
    for (int i = 0; i < headingLines.size(); ++i)
        items << ReportItem::label(QRectF(left + 17, top + 3 + i * 3.6, sideWidth - 19, 3.6), headingLines[i], 7,
                                   true, Qt::AlignCenter);
    ReportItem rule = ReportItem::rule(top + headingHeight, sideWidth - 4);
    // The rule is shifted right by left + 2, so it sits 2 mm inside the side's left edge and is
    // sideWidth - 4 = 88 mm long.
    rule.rect.translate(left + 2, 0);
    return items << rule;
}

QList<ReportItem> sideItems(double left, double top, const QList<CardField> &fields, const QList<Slot> &places,
                            CardLayout layout)
{
    QList<ReportItem> items = sideHeading(left, top);
    for (int i = 0; i < fields.size(); ++i) {
        const Slot &at = places.at(i);
        const double x = left + at.x;
        const double y = top + at.y;
        items << ReportItem::label(QRectF(x, y, at.width, captionHeight), fields[i].caption, 6);
        // The function pointer and the layout are captured by value, because the field callback
        // receives only the context.
        auto value = fields[i].value;
        ReportItem item = ReportItem::field(QRectF(x, y + captionHeight, at.width, valueHeight),
                                            [value, layout](const ReportContext &c) { return value(c, layout); }, 8,
                                            true, Qt::AlignLeft | Qt::AlignTop);
        item.stretches = true;
        items << item;
    }
    return items;
}

} // namespace

QImage IdentificationCard::emblem()
{
    // The image is loaded once from the Qt resource file; each call returns a QImage that shares
    // that one static picture's data.
    static const QImage picture(QStringLiteral(":/documents/emblem.png"));
    return picture;
}

ReportDefinition IdentificationCard::definition(CardLayout layout, qint64 animal)
{
    ReportDefinition r;
    r.title = QStringLiteral("Carteira de identificação");
    r.paper = QPageSize::A4;
    if (layout == CardLayout::Portrait) {
        r.orientation = QPageLayout::Portrait;
        // The band is inset + 2 × sideWidth + sideGap = 200 mm wide, which fits the 210 mm
        // portrait width from the page corner.
        r.margins = QMarginsF(0, 0, 0, 0);
    } else {
        r.orientation = QPageLayout::Landscape;
        // On the 297 mm landscape width, the 68 mm left margin moves the frames to run from 78 mm
        // to 268 mm.
        r.margins = QMarginsF(68, 0, 0, 0);
    }
    r.serverTime = true;  // the date of issue
    r.sql = cardSql;
    r.parameters.set(":animal", animal);
    // The band is 10 + 63 = 73 mm tall; both sides fit in it because they are placed at the same
    // top.
    r.detail.height = inset + sideHeight;
    r.detail.items = sideItems(inset, inset, CardTexts::front(), frontSlots, layout)
                     + sideItems(inset + sideWidth + sideGap, inset, CardTexts::back(), backSlots, layout);
    return r;
}

std::optional<PageModel> IdentificationCard::print(TdtmPrincipal &module, CardLayout layout, qint64 animal)
{
    const ReportDefinition card = definition(layout, animal);
    const QList<RowValues> rows = ReportRunner::load(module, card);
    // An animal that no longer exists gives no rows, so nothing is laid out and print returns
    // nullopt instead of an empty page.
    if (rows.isEmpty())
        return std::nullopt;
    return ReportRunner::layOut(module, card, rows);
}
