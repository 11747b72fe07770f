/*
 * Builds the definitions of three administration listings: profiles with the permissions each
 * holds per form, users, and professionals grouped by work unit. Each function fills in a
 * ReportDefinition with its code, title, SQL, bands and groups. Items are placed by rectangles in
 * millimetres, and detail values are closures that read the current row through a ReportContext.
 * The helpers share column geometry. captionRow and cell place captions and values from the same
 * Column list, so each caption sits over its values. flagColumns gives the profiles report one set
 * of permission columns for both its header and its detail.
 */
#include "reports/AdministrationReports.h"

#include "data/TextWidth.h"
#include "reports/ReportLayouts.h"

namespace {

// A column of a tabular list: its left edge and width, in millimetres.
struct Column {
    double left;
    double width;
};

// The captions of the columns, in bold, at the height y of their band.
QList<ReportItem> captionRow(const QList<Column> &columns, const QStringList &captions, double y)
{
    // Captions are indexed into columns, so columns must have at least as many entries as
    // captions.
    QList<ReportItem> items;
    for (int i = 0; i < captions.size(); ++i)
        items.append(ReportItem::label(QRectF(columns[i].left, y, columns[i].width, 5), captions[i], 8, true));
    return items;
}

ReportItem cell(const Column &column, ReportText text)
{
    // The field is 0.5 mm down and 4.5 mm tall, so it fills the 5 mm detail band each report here
    // sets.
    return ReportItem::field(QRectF(column.left, 0.5, column.width, 4.5), std::move(text));
}

// These names are used both as row column names and as the order of the permission columns. Index
// i of this list, the captions at profileHeader and flagColumns all refer to the same permission.
const QStringList permissionFlags = {"visualizar", "incluir", "alterar", "excluir", "imprimir"};
// The five columns start at 150, 175, 200, 225 and 250 mm, and the last one ends at 275 mm.
constexpr double flagsLeft = 150;
constexpr double flagWidth = 25;

QString formCaption(const ReportContext &c)
{
    const QString type = c.text("tipo_form").trimmed();
    const QString name = c.text("nome_form").trimmed();
    // tipo_form is trimmed before comparing, so a padded "F " still matches. Any value other than
    // F or R prints a row of dashes in place of a name.
    if (type == "F")
        return "Formulário : " + name;
    if (type == "R")
        return "Relatório : " + name;
    return QStringLiteral("-----------------");
}

QList<Column> flagColumns()
{
    QList<Column> columns;
    for (int i = 0; i < permissionFlags.size(); ++i)
        columns.append({flagsLeft + i * flagWidth, flagWidth});
    return columns;
}

ReportBand profileHeader(const ReportDefinition &report)
{
    ReportBand band = ReportLayouts::commonHeading(report);
    // The captions sit at y = 20, below the common heading, and the band height of 26 leaves room
    // for their 5 mm.
    band.items += captionRow(flagColumns(), {"Visualizar:", "Incluir:", "Alterar:", "Excluir:", "Imprimir:"}, 20);
    band.height = 26;
    return band;
}

} // namespace

ReportDefinition AdministrationReports::profiles()
{
    ReportDefinition r;
    r.code = "REL001";
    r.title = "Grupo de usuário cadastrado";
    r.orientation = QPageLayout::Landscape;
    // The left joins keep a permission row even when its profile or form is missing. Sorting by
    // profile name puts together the rows of the value the group below keys on.
    r.sql = "select a.id_perfil, a.id_form, a.visualizar, a.incluir, a.alterar, a.excluir, a.imprimir ,"
            "b.nome as nome_perfil, b.descricao as desc_perfil, b.ind_status, c.nome as nome_form, "
            "c.descricao as desc_form, c.tipo_form from perfil_form a "
            "left join perfil b on (a.id_perfil = b.id_perfil) left join form c on (a.id_form = c.id_form) "
            "order by b.nome";
    const double w = r.usableWidth();
    r.pageHeader = profileHeader(r);

    ReportGroup profile;
    // A new group header is printed whenever nome_perfil differs from that of the previous row.
    profile.key = [](const ReportContext &c) { return c.value("nome_perfil"); };
    profile.header.height = 11;
    profile.header.items = {
        ReportItem::column(QRectF(0, 1, w, 5), "nome_perfil", 10, true),
        ReportItem::field(QRectF(0, 6, w, 4.5),
                          [](const ReportContext &c) { return "Descrição: " + c.text("desc_perfil").trimmed(); }),
    };
    r.groups = {profile};

    r.detail.height = 5;
    // The form caption runs from 5 mm to flagsLeft − 5, which indents it under the profile and
    // leaves a 5 mm gap before the first flag.
    r.detail.items = {ReportItem::field(QRectF(5, 0.5, flagsLeft - 10, 4.5), formCaption)};
    const QList<Column> flags = flagColumns();
    for (int i = 0; i < permissionFlags.size(); ++i)
        r.detail.items.append(cell(flags[i], [flag = permissionFlags[i]](const ReportContext &c) {
            return c.text(flag).trimmed();
        }));
    return r;
}

ReportDefinition AdministrationReports::users()
{
    ReportDefinition r;
    r.code = "REL027";
    r.title = "Usuários cadastrados";
    // The unit and profile names joined to each user: a user without them, or
    // whose unit or profile is gone, prints an empty column. The count is the
    // total of its own query.
    r.sql = "select u.id_usuario, upper(u.nome) as nome, u.id_perfil, u.Id_Unidade_Trabalho, u.Bloqueado, u.Inativo, "
            "t.Nome as nome_unidade, p.Nome as nome_perfil, (select count(*) from usuario) as total "
            "from usuario u "
            "left join Unidade_Trabalho t on t.Id_Unidade_Trabalho = u.Id_Unidade_Trabalho "
            "left join perfil p on p.id_perfil = u.id_perfil "
            "order by u.id_usuario";
    // The columns span 0–62, 63–118, 119–154, 155–172 and 173–190 mm, with a 1 mm gap between
    // neighbours.
    const QList<Column> columns = {{0, 62}, {63, 55}, {119, 35}, {155, 17}, {173, 17}};

    r.titleBand = ReportLayouts::commonHeading(r);
    r.titleBand.items += captionRow(columns, {"Unidade de trabalho:", "Cód - Nome", "Perfil:", "Bloqueado", "Inativo"}, 20);
    r.titleBand.height = 26;

    r.detail.height = 5;
    r.detail.items = {
        cell(columns[0], [](const ReportContext &c) { return TextWidth::cut(c.text("nome_unidade"), 40).trimmed(); }),
        // SQLite's upper() leaves accented letters alone; the name is capitalised here.
        cell(columns[1], [](const ReportContext &c) {
            return c.text("id_usuario") + " - " + c.text("nome").trimmed().toUpper();
        }),
        cell(columns[2], [](const ReportContext &c) { return c.text("nome_perfil").trimmed(); }),
        cell(columns[3], [](const ReportContext &c) { return ReportLayouts::yesNo(c.text("bloqueado")); }),
        cell(columns[4], [](const ReportContext &c) { return ReportLayouts::yesNo(c.text("inativo")); }),
    };

    r.summary = ReportLayouts::labelled("Total de usuário:", [](const ReportContext &c) {
        // total is the same subquery value on every row. When the context has no row, which is the
        // case when the query returns nothing, 0 is printed.
        return c.row ? c.text("total") : QStringLiteral("0");
    });
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    r.failureMessage = "Erro ao executar relatório.";
    r.failureIsInformation = true;
    return r;
}

ReportDefinition AdministrationReports::professionals()
{
    ReportDefinition r;
    r.code = "Rel.:042";
    r.title = "Profissionais cadastrados.";
    r.orientation = QPageLayout::Landscape;
    r.exportsText = false;
    r.sql = "select b.nome as nome_unidade_trabalho, a.id_profissional, a.id_unidade_trabalho, "
            "a.nome as nome_profissional,a.telefone_residencial,a.telefone_celular,a.telefone_recado, a.email, "
            "a.ind_status from profissional a "
            "left join unidade_trabalho b on (a.id_unidade_trabalho = b.id_unidade_trabalho ) "
            "order by a.id_unidade_trabalho";
    const double w = r.usableWidth();
    // The status column is anchored to the right edge: it starts 30 mm before the usable width and
    // ends on it.
    const QList<Column> columns = {{0, 95}, {96, 80}, {177, 70}, {w - 30, 30}};

    r.pageHeader = ReportLayouts::commonHeading(r);
    // The unit name is read from the current row. Because the unit group starts a new page, each
    // page carries the name of its own unit.
    r.pageHeader.items.append(ReportItem::column(QRectF(0, 20, w, 5), "nome_unidade_trabalho", 9, true));
    r.pageHeader.height = 26;

    ReportGroup unit;
    // The group breaks on id_unidade_trabalho, the column the query sorts by, so each unit's
    // professionals are contiguous.
    unit.key = [](const ReportContext &c) { return c.value("id_unidade_trabalho"); };
    unit.startsNewPage = true;
    unit.header.height = 6;
    unit.header.items = captionRow(columns, {"Profissional:", "Telefones", "E-mail", "Status"}, 0.5);
    unit.footer = ReportLayouts::labelled("Total na unidade:",
                                          [](const ReportContext &c) { return QString::number(c.groupCount); });
    r.groups = {unit};

    r.detail.height = 5;
    r.detail.items = {
        cell(columns[0], [](const ReportContext &c) {
            return c.text("id_profissional") + " - " + c.text("nome_profissional").trimmed();
        }),
        cell(columns[1], [](const ReportContext &c) {
            return ReportLayouts::telephones(c.text("telefone_residencial"), c.text("telefone_celular"),
                                             c.text("telefone_recado"));
        }),
        cell(columns[2], [](const ReportContext &c) { return c.text("email").trimmed(); }),
        cell(columns[3], [](const ReportContext &c) { return c.text("ind_status").trimmed(); }),
    };
    r.summary = ReportLayouts::countSummary("Total geral:");
    r.pageFooter = ReportLayouts::pageNumberFooter(r);
    return r;
}
