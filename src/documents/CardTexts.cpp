/*
 * Defines the captions and value readers of the two sides of the identification card as static
 * lists, each built once on its first call. IdentificationCard pairs each list by position with
 * its slot list. Every reader takes the card's current row and the layout and trims the column
 * text. Some readers mark an empty value with --- on the portrait layout only, and some combine
 * several columns or read from the module or the context.
 */
#include "documents/CardTexts.h"

#include "data/TdtmPrincipal.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportLayouts.h"

namespace {

QString text(const ReportContext &card, const QString &column)
{
    return card.text(column).trimmed();
}

// The portrait card marks an empty item; the landscape one leaves it blank.
QString marked(const ReportContext &card, const QString &column, CardLayout layout)
{
    const QString value = text(card, column);
    // An empty num_microchip gives --- in Portrait and an empty string in Landscape.
    return value.isEmpty() && layout == CardLayout::Portrait ? QStringLiteral("---") : value;
}

QString registration(const ReportContext &card)
{
    const QString animal = text(card, "id_animal");
    return animal + "-" + animal;
}

// The first of the residential, mobile and message numbers that is filled.
QString telephone(const ReportContext &card)
{
    // A number that is blank after trimming counts as not filled, so the next column is tried;
    // when none is filled, the result is an empty string.
    for (const QString column : {"telefone_residencial", "telefone_celular", "telefone_recado"}) {
        if (const QString number = text(card, column); !number.isEmpty())
            return number;
    }
    return {};
}

QString address(const ReportContext &card)
{
    // A null id_endereco means the left join found no address, and then nothing is printed instead
    // of bare separators.
    if (card.value("id_endereco").isNull())
        return {};
    // Rua, Flores, 10, an empty complement and Centro give "Rua: Flores, 10; ; B:Centro".
    return text(card, "tip_logr") + ": " + text(card, "nom_logr") + ", " + text(card, "num_imov_logr") + "; "
           + text(card, "des_cmpl_endr") + "; B:" + text(card, "nom_bair");
}

QString issuedBy(const ReportContext &card)
{
    // A context without a module leaves the issuer blank.
    if (!card.module)
        return {};
    const CurrentUser &user = card.module->currentUser();
    return user.userId + "-" + user.userName;
}

} // namespace

const QList<CardField> &CardTexts::front()
{
    // The order of the captions must match frontSlots in IdentificationCard.cpp, which are read by
    // the same index.
    static const QList<CardField> fields{
        {"RGA", [](const ReportContext &c, CardLayout) { return registration(c); }},
        {"Microchip", [](const ReportContext &c, CardLayout l) { return marked(c, "num_microchip", l); }},
        {"Esterilizado", [](const ReportContext &c, CardLayout l) { return marked(c, "esterilizado", l); }},
        {"Nome do Animal", [](const ReportContext &c, CardLayout) { return text(c, "nomeanimal"); }},
        {"Espécie", [](const ReportContext &c, CardLayout l) { return marked(c, "nomeespecie", l); }},
        {"Sexo", [](const ReportContext &c, CardLayout) { return text(c, "sexo"); }},
        {"Raça", [](const ReportContext &c, CardLayout) { return text(c, "nomeraca"); }},
        {"Cor", [](const ReportContext &c, CardLayout) { return text(c, "cor"); }},
        {"Pêlo", [](const ReportContext &c, CardLayout l) { return marked(c, "nomepelo", l); }},
        {"Data de Nascimento", [](const ReportContext &c, CardLayout) { return ReportLayouts::date(c, "data_nascimento"); }},
    };
    return fields;
}

const QList<CardField> &CardTexts::back()
{
    // The order must match backSlots in the same way; the issue date comes from the context's
    // printedAt rather than from a column.
    static const QList<CardField> fields{
        {"Proprietário", [](const ReportContext &c, CardLayout) { return text(c, "nomeproprietario"); }},
        {"RG", [](const ReportContext &c, CardLayout l) { return marked(c, "num_ci", l); }},
        {"CPF/CNPJ", [](const ReportContext &c, CardLayout) { return text(c, "num_cpf_cnpj"); }},
        {"Telefone", [](const ReportContext &c, CardLayout) { return telephone(c); }},
        {"Endereço", [](const ReportContext &c, CardLayout) { return address(c); }},
        {"Emitido por:", [](const ReportContext &c, CardLayout) { return issuedBy(c); }},
        {"Data da Expedição", [](const ReportContext &c, CardLayout) { return c.printedAt.toString("dd/MM/yyyy"); }},
    };
    return fields;
}
