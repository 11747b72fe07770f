/*
 * Builds REL037, the occurrences of one animal. A query over every occurrence is narrowed to one
 * animal and owner. A heading names the animal, one group header shows the animal, the owner and
 * the address, and one detail line per occurrence gives its date and type. The text helpers below
 * read each record through its context, and ofAnimal assembles the bands once.
 */
#include "reports/OccurrenceReport.h"

#include "reports/ReportLayouts.h"

namespace {

// The group header's captions and the detail columns share these values, so "Data:" sits over the
// dates and "Intercorrência" over the types, 5 mm to the right of the date column's end.
constexpr double dateWidth = 25;
constexpr double typeLeft = 30;

QString trimmed(const ReportContext &c, const QString &column)
{
    return c.text(column).trimmed();
}

QString ownerAndAnimal(const ReportContext &c)
{
    return "PROPRIETÁRIO: " + trimmed(c, "id_proprietario") + " - " + trimmed(c, "nomeproprietario")
           + "  ANIMAL: " + trimmed(c, "id_animal") + " - " + trimmed(c, "nomeanimal");
}

QString description(const ReportContext &c)
{
    return "ESPECIE:" + trimmed(c, "nomeespecie") + ", RAÇA:" + trimmed(c, "nomeraca") + ", PORTE:"
           + trimmed(c, "nomeporte") + ", PELO:" + trimmed(c, "nomepelo")
           + ", DT NASC.:" + ReportLayouts::date(c, "data_nascimento");
}

QString ownerAddress(const ReportContext &c)
{
    QString address = "ENDEREÇO PROPRIET.:" + trimmed(c, "tip_logr") + ": " + trimmed(c, "nom_logr") + " "
                      + trimmed(c, "num_imov_logr") + ", " + trimmed(c, "des_cmpl_endr");
    // The neighbourhood part is left out when it is blank; the street parts are always joined,
    // even when they are empty.
    if (const QString neighbourhood = trimmed(c, "nom_bair"); !neighbourhood.isEmpty())
        address += " BAIRRO: " + neighbourhood;
    return address;
}

// Printed once, from the first record: whose occurrences these are.
ReportBand animalBlock(double width)
{
    ReportBand band;
    // 23 mm leaves room for the block's last item, the rule at 22.5 mm.
    band.height = 23;
    band.items = {
        ReportItem::field(QRectF(0, 1, width, 5), ownerAndAnimal, 9, true),
        ReportItem::field(QRectF(0, 6.5, width, 4.5), description),
        ReportItem::field(QRectF(0, 11.5, width, 4.5), ownerAddress),
        ReportItem::label(QRectF(0, 17.5, dateWidth, 5), "Data:", 8, true),
        ReportItem::label(QRectF(typeLeft, 17.5, width - typeLeft, 5), "Intercorrência", 8, true),
        ReportItem::rule(22.5, width),
    };
    // Item 2 is the owner's address, the only item of the block set to stretch.
    band.items[2].stretches = true;
    return band;
}

// The centred heading, its title naming the animal of the first record.
ReportBand heading(const ReportDefinition &report)
{
    ReportBand band = ReportLayouts::centredHeading(report);
    for (ReportItem &item : band.items) {
        // The title item is found by calling its text with an empty context and comparing the
        // result with the report title. It is replaced by one that appends the record's animal
        // name: an animal named REX gives "OCORRÊNCIA ATRIBUÍDA À REX". The title is captured by
        // value, so the lambda never refers to the local definition after ofAnimal returns.
        if (item.text && item.text({}) == report.title)
            item.text = [title = report.title](const ReportContext &c) { return title + trimmed(c, "nomeanimal"); };
    }
    return band;
}

} // namespace

QString OccurrenceReport::everyOccurrence()
{
    return QStringLiteral(
        " Select a.Dt_Ocorrencia, "
        " b.Id_Animal, b.nome as NomeAnimal, c.Id_Proprietario, c.nome as nomeProprietario, "
        " Sexo, Data_Nascimento, Esterilizado, Num_Microchip, d.nome as nomeRaca, e.nome as nomeEspecie, "
        " f.descricao as nomePelo, g.descricao as nomePorte, h.nome as nomeTipo_ocorrencia, "
        " i.NUM_LOGR, i.TIP_LOGR, i.NOM_LOGR, i.NUM_IMOV_LOGR, i.DES_CMPL_ENDR, "
        " i.NOM_BAIR, i.NUM_CEP "
        " from ocorrencia a "
        " left join animal b on (a.id_animal = b.id_animal) "
        " left join proprietario c on (b.Id_Proprietario = c.Id_Proprietario) "
        " left join Raca d on (b.Id_Raca = d.Id_Raca ) "
        " left join especie e on (b.Id_Especie = e.Id_Especie) "
        " left join pelo f on (b.id_pelo = f.id_pelo) "
        " left join porte g on (b.id_porte = g.id_porte) "
        " left join tipo_ocorrencia h on (a.Id_Tipo_Ocorrencia = h.Id_Tipo_Ocorrencia) "
        " left join endereco i on (c.id_endereco = i.id_endereco) ");
}

ReportDefinition OccurrenceReport::ofAnimal(qint64 owner, qint64 animal)
{
    ReportDefinition r;
    r.code = QStringLiteral("REL037");
    r.title = QStringLiteral("OCORRÊNCIA ATRIBUÍDA À ");
    r.serverTime = true;
    r.exportsText = false;
    // Both parameters must match, so an animal listed under another owner gives no rows.
    // Occurrences on the same date keep occurrence-id order.
    r.sql = everyOccurrence() + " where b.id_animal = :animal and c.id_proprietario = :owner "
                                " order by  a.Dt_Ocorrencia, a.Id_Ocorrencia";
    r.parameters = {{":animal", animal}, {":owner", owner}};
    r.titleBand = heading(r);

    const double width = r.usableWidth();
    ReportGroup theAnimal;
    // The query is limited to one animal, so the key never changes and the header prints once.
    theAnimal.key = [](const ReportContext &c) { return c.value("id_animal"); };
    theAnimal.header = animalBlock(width);
    r.groups = {theAnimal};

    r.detail.height = 5;
    r.detail.items = {
        ReportItem::field(QRectF(0, 0.5, dateWidth, 4.5),
                          [](const ReportContext &c) { return ReportLayouts::date(c, "dt_ocorrencia"); }),
        ReportItem::column(QRectF(typeLeft, 0.5, width - typeLeft, 4.5), "nometipo_ocorrencia"),
    };
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}
