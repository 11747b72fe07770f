/*
 * Builds two Letter-size lists: REL043, each animal that changed owners with its transfer history,
 * and REL049, each owner with the animals its ownership history names. Both take their page setup
 * from ownerListPage and group the query's rows on one column, so the SQL's ORDER BY is what keeps
 * a group's rows together. The group header band holds the animal or the owner, and the detail
 * band repeats for each row. The band builders place captioned fields in millimetres from the
 * band's top-left corner.
 */
#include "reports/OwnerReports.h"

#include "reports/ReportLayouts.h"

namespace {

using ReportLayouts::captioned;
using ReportLayouts::columnText;
using ReportLayouts::dateText;

// Blank columns are skipped, so no double spaces appear: tip_logr "RUA" and nom_logr "DAS FLORES",
// with an empty number and complement, give "RUA DAS FLORES". When every column is blank the
// result is an empty string.
QString joinedWithSpaces(const ReportContext &c, const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns) {
        if (const QString part = c.text(column).trimmed(); !part.isEmpty())
            parts << part;
    }
    return parts.join(' ');
}

ReportDefinition ownerListPage(const QString &code, const QString &title)
{
    ReportDefinition r;
    r.code = code;
    r.title = title;
    r.paper = QPageSize::Letter;
    r.serverTime = true;
    r.blankWhenEmpty = true;
    r.titleBand = ReportLayouts::centredHeading(r);
    return r;
}

ReportBand animalBlock()
{
    ReportBand band;
    // Rows sit at 4.5 mm steps (0.5, 5, 9.5, 14, 18.5) in columns starting at 1, 102 and 140 mm;
    // the 25 mm height holds the address row, which ends at 23 mm.
    band.shade = QColor(225, 225, 225);
    band.height = 25;
    band.items = {
        captioned(1, 0.5, 100, "Nome do Animal :", columnText("nomeanimal"), true),
        captioned(102, 0.5, 35, "Sexo : ", columnText("sexo")),
        captioned(140, 0.5, 55, "Data Nasc. : ", dateText("data_nascimento")),
        captioned(1, 5, 100, "Raça :", columnText("nomeraca")),
        captioned(102, 5, 35, "Esterilizado :", columnText("esterilizado")),
        captioned(140, 5, 55, "Microchip :", columnText("num_microchip")),
        captioned(1, 9.5, 100, "Espécie :", columnText("nomeespecie")),
        captioned(102, 9.5, 93, "Proprietário :", columnText("nomeproprietarioatu")),
        captioned(1, 14, 100, "CPF :", columnText("cpfatu")),
        captioned(102, 14, 35, "Telefone :", columnText("telresatu")),
        captioned(140, 14, 55, "Celular : ", columnText("telcelatu")),
        ReportItem::field(QRectF(1, 18.5, 194, 4.5), [](const ReportContext &c) {
            // The address parts are joined with fixed separators, so blank columns still leave
            // their spaces and dashes. The columns come from the current owner's address in the
            // REL043 query.
            return c.text("tip_logr").trimmed() + " " + c.text("nom_logr").trimmed() + " " +
                   c.text("num_imov_logr").trimmed() + " - " + c.text("nom_bair").trimmed() + "  -  " +
                   c.text("num_cep").trimmed();
        }),
    };
    return band;
}

ReportBand ownerBlock()
{
    ReportBand band;
    // Three rows at 1, 5.5 and 10 mm, each 4.5 mm high, end at 14.5 mm inside the 15 mm band.
    band.height = 15;
    band.items = {
        ReportItem::column(QRectF(1, 1, 150, 4.5), "nome", 9, true),
        captioned(155, 1, 40, "Pessoa ", columnText("tipo_pessoa")),
        captioned(1, 5.5, 55, "CPF/CNPJ : ", columnText("num_cpf_cnpj")),
        captioned(58, 5.5, 40, "RG : ", columnText("num_ci")),
        captioned(100, 5.5, 95, "Telefones : ", [](const ReportContext &c) {
            return ReportLayouts::telephones(c.text("telefone_residencial"), c.text("telefone_celular"),
                                             c.text("telefone_recado"));
        }),
        ReportItem::field(QRectF(1, 10, 100, 4.5), [](const ReportContext &c) {
            return joinedWithSpaces(c, {"tip_logr", "nom_logr", "num_imov_logr", "des_cmpl_endr"});
        }),
        captioned(102, 10, 65, "BAIRRO : ", columnText("nom_bair")),
        captioned(168, 10, 27, "CEP : ", columnText("num_cep")),
    };
    return band;
}

ReportBand ownedAnimal(double width)
{
    ReportBand band;
    band.height = 15.5;
    // Each animal begins with a rule at 0.5 mm that parts it from the animal before it or from the
    // owner's block.
    band.items = {
        ReportItem::rule(0.5, width),
        captioned(5, 1.5, 90, "Animal : ", [](const ReportContext &c) {
            // The id is printed as it comes; only the name is trimmed.
            return c.text("id_animal") + " " + c.text("nomeanimal").trimmed();
        }),
        captioned(97, 1.5, 50, "Data de Nasc : ", dateText("data_nascimento")),
        captioned(150, 1.5, 45, "Sexo : ", columnText("sexo")),
        captioned(5, 6, 60, "Grupo Animal : ", columnText("nome_grupo_animal")),
        captioned(67, 6, 40, "Especie : ", columnText("nome_especie")),
        captioned(109, 6, 86, "Raca : ", columnText("nome_raca")),
        captioned(5, 10.5, 90, "Num Microchip : ", columnText("num_microchip")),
        captioned(97, 10.5, 50, "Esterilizado : ", columnText("esterilizado")),
    };
    return band;
}

} // namespace

ReportDefinition OwnerReports::transferredAnimals()
{
    ReportDefinition r = ownerListPage("REL043", "Animais com Transferência");
    // Ordered by animal so that each animal's history stays in one group.
    r.sql = "select a.Id_Animal, a.Id_Anterior_Proprietario, a.Id_Proprietario, a.Dt_Muda_Proprietario, "
            "b.Nome as NomeAnimal, b.Sexo, b.Data_Nascimento, b.Esterilizado, b.Num_Microchip, "
            "c.Nome as nomeproprietarioAtu, c.Telefone_Residencial as TelResAtu, c.Telefone_Celular as TelCelAtu, "
            "c.Telefone_Recado as TelRecAtu, c.Num_CPF_CNPJ as CpfAtu, c.Tipo_Pessoa as TipPessoaAtu, "
            "c.Id_Endereco as EnderecoAtu, d.Nome as nomeproprietarioAnt1, e.Nome as nomeproprietarioAnt2, "
            "f.TIP_LOGR, f.NOM_LOGR, f.NUM_IMOV_LOGR, f.NOM_BAIR, f.NUM_CEP, g.Nome as NomeEspecie, "
            "h.Nome as NomeRaca from Histo_Muda_Proprietario a "
            "left join Animal b on (a.id_Animal=b.id_Animal) "
            "left join Proprietario c on (b.id_Proprietario=c.id_Proprietario) "
            "left join Proprietario d on (a.id_Proprietario=d.id_Proprietario) "
            "left join Proprietario e on (a.id_Anterior_Proprietario=e.id_Proprietario) "
            "left join Endereco f on (c.id_Endereco=f.id_endereco) "
            "left join Especie g on (b.Id_Especie=g.id_Especie) "
            "left join Raca h on (b.Id_Raca=h.Id_Raca) "
            "order by a.Id_Animal, a.Id_Histo_Muda_Proprietario";

    ReportGroup animal;
    animal.key = [](const ReportContext &c) { return c.value("id_animal"); };
    animal.header = animalBlock();
    r.groups = {animal};

    r.detail.height = 5;
    // Traced through the joins, nomeproprietarioant2 is the owner named by
    // id_Anterior_Proprietario, the one the animal left. nomeproprietarioant1 is
    // a.id_Proprietario, the one it went to. A row therefore reads "date - Transferido de
    // <previous> para <new>", one line per history row, in history-id order.
    r.detail.items = {ReportItem::field(QRectF(5, 0.5, r.usableWidth() - 5, 4.5), [](const ReportContext &c) {
        return ReportLayouts::dateTime(c, "dt_muda_proprietario") + " - Transferido de " +
               c.text("nomeproprietarioant2").trimmed() + " para " + c.text("nomeproprietarioant1").trimmed();
    })};
    return r;
}

ReportDefinition OwnerReports::ownersAndAnimals(qint64 owner)
{
    ReportDefinition r = ownerListPage("REL049", "Relatório de Animais por Proprietário");
    // Ordered by owner so that each owner's animals stay in one group.
    r.sql = "select a.id_proprietario, a.nome, a.Telefone_Residencial, a.Telefone_Celular, a.Telefone_Recado, "
            "a.Num_CPF_CNPJ, a.Tipo_Pessoa, a.Num_CI,a.Id_Endereco, b.Id_Distrito, b.COD_AREA_ABRN, b.NUM_LOGR, "
            "b.NUM_SEQU_LOGR, b.TIP_LOGR, b.NOM_LOGR, b.NUM_IMOV_LOGR, b.DES_CMPL_ENDR, b.NUM_BAIR, b.NOM_BAIR, "
            "b.NUM_CEP, b.num_locl, b.nom_locl, c.id_animal, c.dt_muda_proprietario, "
            "c.id_proprietario as idProprietarioAtual, d.id_Animal as Animal, d.Id_Especie, d.Id_Raca, "
            "d.Id_Grupo_Animal, d.Nome as NomeAnimal, d.Sexo, d.Data_Nascimento, d.Esterilizado, d.Num_Microchip, "
            "e.nome as nome_especie, f.nome as nome_raca, g.nome as nome_grupo_animal from proprietario a "
            "left join endereco b on (a.id_endereco = b.id_endereco) "
            "left join histo_muda_Proprietario c on (a.id_proprietario = c.id_proprietario) "
            "left join animal d on (c.id_animal = d.id_animal) "
            "left join especie e on (d.id_especie = e.id_especie) "
            "left join raca f on (d.id_raca = f.id_raca) "
            "left join Grupo_Animal g on (d.id_Grupo_Animal = g.id_Grupo_Animal) "
            + QString(owner ? "where a.id_proprietario = :owner " : "")
            + "order by a.id_proprietario, c.Id_Histo_Muda_Proprietario";
    // The where clause and the parameter are added together, only for a non-zero owner, so the
    // :owner placeholder never appears without its value; 0 lists every owner.
    if (owner)
        r.parameters.set(":owner", owner);

    ReportGroup ownerGroup;
    // The key is the owner's name, not the id; the rows arrive in id order, so each owner's rows
    // are consecutive.
    ownerGroup.key = [](const ReportContext &c) { return c.value("nome"); };
    ownerGroup.header = ownerBlock();
    r.groups = {ownerGroup};

    r.detail = ownedAnimal(r.usableWidth());
    // An owner without animals has one row with no animal: only the owner prints.
    r.detail.printsWhen = [](const ReportContext &c) { return !c.value("id_animal").isNull(); };
    return r;
}
