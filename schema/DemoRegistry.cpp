/*
 * Plans the demo's owners and animals from one fixed-seed generator and writes them to the main
 * database, with their addresses, ownership histories, occurrences and vaccinations. planRegistry
 * draws in this order: private people, the two societies, each owner's animals, moves, transfers.
 * Every draw shifts all the draws after it, so reordering any step changes the whole registry.
 * Owners take ids 1 to 50, and address ids count up across owners, then animals, then moves.
 */
#include "schema/DemoModel.h"

#include "data/BulkInsert.h"
#include "schema/DemoDice.h"
#include "schema/DemoNames.h"
#include "schema/DemoTown.h"

#include <QSet>
#include <stdexcept>

namespace {

using DemoNames::plain;
using DemoNames::words;

using namespace Demo;

constexpr int dog = 1;
constexpr int cat = 2;
// Private owners take ids 1..48, leaving 49 and 50 to the two societies.
constexpr int ownerCount = protectionSociety - 1;

// Check digit of a taxpayer number: the weighted sum modulo 11.
int checkDigit(const QString &digits, const QList<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * weights[i];
    // Example: digits 111111111 with weights 10..2 sum to 54, and 54 % 11 is 10, so the digit is
    // 1. Remainders 0 and 1 give 0.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

QString personTaxNumber(DemoDice &dice)
{
    // Nine random digits then two check digits, the second computed over the first ten: eleven
    // digits in all.
    QString cpf = QString::number(dice.between(100000000, 999999999));
    cpf += QString::number(checkDigit(cpf, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    cpf += QString::number(checkDigit(cpf, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return cpf;
}

QString companyTaxNumber(DemoDice &dice)
{
    // Eight random digits and 0001 make twelve; the two check digits bring the number to fourteen.
    QString cnpj = QString::number(dice.between(10000000, 99999999)) + "0001";
    cnpj += QString::number(checkDigit(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    cnpj += QString::number(checkDigit(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return cnpj;
}

// An address at a property of the town, so its coordinates are known.
Address somewhereInTown(DemoDice &dice, int id)
{
    const QList<DemoTown::Street> &streets = DemoTown::town().streets;
    Address a;
    a.id = id;
    // The number is drawn from the chosen street's own properties, so coordinates and a postcode
    // can later be computed for it.
    a.street = dice.below(int(streets.size()));
    a.number = dice.pick(streets[a.street].properties);
    if (dice.chance(25))
        a.complement = dice.pick(words("APTO 101|APTO 32|CASA 2|CASA 3|FUNDOS|BLOCO B APTO 12|LOJA 1|SOBRADO"));
    return a;
}

Owner person(DemoDice &dice, int id, QSet<QString> &emails, const QDate &today, int &nextAddress)
{
    // Women 55% of the time, with the first name drawn from the matching list.
    const bool woman = dice.chance(55);
    const QStringList surnames = DemoNames::surnames();
    const QString first = dice.pick(woman ? DemoNames::womenFirstNames() : DemoNames::menFirstNames());
    const QString middle = dice.pick(surnames);
    // Redrawn until it differs from the middle surname.
    QString last = dice.pick(surnames);
    while (last == middle)
        last = dice.pick(surnames);

    Owner o;
    o.id = id;
    o.name = first + ' ' + middle + ' ' + last;
    o.taxNumber = personTaxNumber(dice);
    o.identityCard =
        QString("MG-%1.%2.%3").arg(dice.between(10, 29)).arg(dice.between(100, 999)).arg(dice.between(100, 999));
    o.mobilePhone = QString("(37)9%1-%2").arg(dice.between(8100, 9999)).arg(dice.between(1000, 9999));
    if (dice.chance(50))
        o.homePhone = QString("(37)3%1-%2").arg(dice.between(201, 299)).arg(dice.between(1000, 9999));
    if (dice.chance(20))
        o.messagePhone = QString("(37)9%1-%2").arg(dice.between(8100, 9999)).arg(dice.between(1000, 9999));
    if (dice.chance(70)) {
        // Built from the unaccented first and last names, so JOSÉ ... SILVA gives jose.silva. A
        // name already taken gets the owner id appended, giving for example jose.silva12.
        QString email = plain(first) + '.' + plain(last);
        if (emails.contains(email))
            email += QString::number(id);
        emails.insert(email);
        o.email = email + "@exemplo.com.br";
    }
    o.unit = dice.between(1, 4);
    o.address = somewhereInTown(dice, nextAddress++);
    // Registered between 60 and 420 days before today, at a drawn time between 8:00 and 16:59.
    const QDate registered = today.addDays(-dice.between(60, 420));
    const int hour = dice.between(8, 16);
    o.created = QDateTime(registered, QTime(hour, dice.below(60)));
    return o;
}

Owner company(DemoDice &dice, int id, const char *name, const QDate &today, int &nextAddress)
{
    Owner o;
    o.id = id;
    o.company = true;
    o.name = QString::fromUtf8(name);
    o.taxNumber = companyTaxNumber(dice);
    o.homePhone = QString("(37)3%1-%2").arg(dice.between(201, 299)).arg(dice.between(1000, 9999));
    // section(' ', -2) keeps the last two words: PATAS UNIDAS becomes patasunidas, and DE ASSIS
    // becomes deassis.
    o.email = plain(o.name.section(' ', -2)) + "@exemplo.org.br";
    o.unit = 1;
    o.address = somewhereInTown(dice, nextAddress++);
    // Both societies are registered 400 days ago at 9:30; no draw is spent on the date.
    o.created = QDateTime(today.addDays(-400), QTime(9, 30));
    return o;
}

QString animalName(DemoDice &dice, int species)
{
    return dice.pick(species == dog
                         ? words("REX|BOB|THOR|MEL|LUNA|PRETINHA|BELINHA|TOBY|NINA|SPIKE|LULU|PIPOCA|PAÇOCA|FAÍSCA|"
                                 "BRUTUS|SANSÃO|FRIDA|MAGALI|PANDORA|BIDU|CHICO|JULIETA|KIARA|LOBO|PINGO|SOFIA|ZECA|"
                                 "ÍRIS|DUQUE|BARTÔ")
                         : words("MIMI|FRAJOLA|SALEM|GARFIELD|NINA|TOM|LOLA|FÉLIX|MINGAU|PANTERA|BICHANO|"
                                 "FLOQUINHO|TIGRESA|CHANINHA|PRETO|SOMBRA"));
}

QString microchip(DemoDice &dice)
{
    // The drawn part is zero-padded to nine digits after the fixed prefix, fifteen digits in all.
    const QString digits = QString("985112%1").arg(dice.between(0, 999999999), 9, 10, QChar('0'));
    if (!dice.chance(30))
        return digits;
    // Typed in groups of three, as printed on the chip's label.
    QStringList groups;
    // Fifteen digits give five groups of three.
    for (int i = 0; i < digits.size(); i += 3)
        groups << digits.mid(i, 3);
    return groups.join(' ');
}

Animal animal(DemoDice &dice, int id, const Owner &owner, int group, const QDate &today, int &nextAddress)
{
    Animal a;
    a.id = id;
    a.owner = a.firstOwner = owner.id;
    // Dogs 65% of the time. The breed is the species' first breed 55% of the time, otherwise any
    // of its breeds, the first included.
    a.species = dice.chance(65) ? dog : cat;
    const QList<Breed> breeds = Demo::breeds(a.species);
    const Breed &breed = dice.chance(55) ? breeds.first() : dice.pick(breeds);
    a.breed = breed.id;
    // Breed id 1 gets a drawn size from 1 to 3, and every other breed takes its standard's size.
    // The coat always comes from the breed.
    a.size = breed.id == 1 ? dice.between(1, 3) : breed.size;
    a.coat = breed.coat;
    a.group = group;
    a.name = animalName(dice, a.species);
    a.sex = dice.chance(50) ? "F" : "M";
    // Created 0 to 40 days and ten minutes after its owner. If that falls later than ten days
    // before today, it is set to 10:00 on that day instead.
    a.created = owner.created.addDays(dice.between(0, 40)).addSecs(600);
    if (a.created.date() > today.addDays(-10))
        a.created = QDateTime(today.addDays(-10), QTime(10, 0));
    a.birth = a.created.date().addDays(-dice.between(150, 4500));
    // Only animals more than 400 days old today can be sterilised, and the chance is drawn only
    // for them.
    a.sterilised = a.birth.daysTo(today) > 400 && dice.chance(30);
    if (dice.chance(40))
        a.microchip = microchip(dice);
    a.colour = dice.pick(words("PRETA|CARAMELO|BRANCA|TRICOLOR|MALHADA|CINZA|MARROM|BRANCA E PRETA|RAJADA|AMARELA|"
                               "TIGRADA|ESCAMINHA"));
    if (dice.chance(45))
        a.marks = dice.pick(words("MANCHA BRANCA NO PEITO|ORELHA ESQUERDA CORTADA|CAUDA CURTA|"
                                  "CICATRIZ NA PATA TRASEIRA DIREITA|OLHOS DE CORES DIFERENTES|"
                                  "PONTA DA CAUDA BRANCA|MANCA DA PATA DIANTEIRA"));

    Address home = owner.address;  // the first address is a copy of the owner's
    // The copy gets its own address id, so an owner and an animal never share one endereco row.
    home.id = nextAddress++;
    a.addresses.append(home);
    return a;
}

// Some animals moved: a second address, found on the map.
void moveSome(DemoDice &dice, Registry &r, const QDate &today, int &nextAddress)
{
    for (Animal &a : r.animals) {
        // The move date is drawn for every animal, and the chance is drawn before the date test,
        // so the number of draws does not depend on today. A move on or after today is dropped.
        const QDate movedOn = a.created.date().addDays(dice.between(30, 200));
        if (!dice.chance(15) || movedOn >= today)
            continue;
        Address moved = somewhereInTown(dice, nextAddress++);
        moved.since = movedOn;
        // Moved addresses are the only ones written with map coordinates and a start date.
        moved.located = true;
        a.addresses.append(moved);
    }
}

// A few animals passed to another owner.
void transferSome(DemoDice &dice, Registry &r, const QDate &today)
{
    int done = 0;
    for (Animal &a : r.animals) {
        const QDate on = a.created.date().addDays(dice.between(20, 120));
        // At most four transfers, only of group 1 animals and dated before today. Once the fourth
        // is done, the chance is no longer drawn.
        if (done == 4 || !dice.chance(12) || on >= today || a.group != 1)
            continue;
        int to = dice.between(1, ownerCount);
        // Never to the same owner: the next id is taken instead, wrapping 48 to 1, so 7 becomes 8.
        if (to == a.owner)
            to = to % ownerCount + 1;
        a.owner = to;
        a.transferred = on;
        ++done;
    }
}

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

void writeAddresses(Transaction &tx, const Registry &r)
{
    BulkInsert rows(tx, "endereco", {"Id_Endereco", "Id_Distrito", "COD_AREA_ABRN", "NUM_LOGR", "NUM_SEQU_LOGR",
                                     "TIP_LOGR", "NOM_LOGR", "NUM_IMOV_LOGR", "DES_CMPL_ENDR", "NUM_BAIR",
                                     "NOM_BAIR", "NUM_CEP", "num_locl", "nom_locl", "End_X", "End_Y",
                                     "Inserido_Por", "Inserido_Em", "Ind_Endereco_Informado", "data_inicial_end"});
    // Each address takes its district, area and neighbourhood from the first neighbourhood of its
    // street. Coordinates are written only for located addresses.
    auto add = [&](const Address &a, const QVariant &official, const QDateTime &inserted) {
        const DemoTown::Street &s = a.streetRow();
        const DemoTown::Neighbourhood &n = DemoTown::town().neighbourhood(s.neighbourhoods.first());
        const QPointF at = DemoTown::coordinates(s, a.number);
        const int locality = DemoTown::localityOf(n);
        rows.add({a.id, DemoTown::town().area(n.area).district, n.area, s.code, 1, s.type, s.name, a.number,
                  orNull(a.complement), n.code, n.name, QString::number(DemoTown::postcode(s, a.number)), locality,
                  DemoTown::localityName(locality), a.located ? QVariant(at.x()) : QVariant(),
                  a.located ? QVariant(at.y()) : QVariant(), 1, inserted, official, orNull(a.since)});
    };
    // Owner addresses are marked SIM in Ind_Endereco_Informado, while animal addresses leave it
    // null.
    for (const Owner &o : r.owners)
        add(o.address, "SIM", o.created);
    // An address with a start date is inserted on that day at 9:00, otherwise at the animal's
    // creation time.
    for (const Animal &a : r.animals) {
        for (const Address &address : a.addresses)
            add(address, QVariant(), address.since.isValid() ? QDateTime(address.since, QTime(9, 0)) : a.created);
    }
    rows.finish();
}

void writeOwners(Transaction &tx, const Registry &r)
{
    BulkInsert rows(tx, "proprietario", {"Id_Proprietario", "Nome", "Telefone_Residencial", "Telefone_Celular",
                                         "Telefone_Recado", "Num_CPF_CNPJ", "Tipo_Pessoa", "Num_CI",
                                         "Inserido_Por", "Inserido_Em", "Id_Endereco", "Id_Unidade_Trabalho",
                                         "Email_Proprietario", "Status_Registro"});
    for (const Owner &o : r.owners) {
        rows.add({o.id, o.name, orNull(o.homePhone), orNull(o.mobilePhone), orNull(o.messagePhone), o.taxNumber,
                  QString::fromUtf8(o.company ? "JURÍDICA" : "FÍSICA"), orNull(o.identityCard), 2, o.created,
                  o.address.id, o.unit, orNull(o.email), "ATIVO"});
    }
    rows.finish();
}

void writeAnimals(Transaction &tx, const Registry &r)
{
    BulkInsert rows(tx, "animal", {"Id_Animal", "Id_Proprietario", "Id_Especie", "Id_Raca", "Id_Pelo", "Id_Porte",
                                   "Nome", "Sexo", "Data_Nascimento", "Esterilizado", "Num_Microchip", "Cor",
                                   "Sinais", "Ind_End_Animal_Prop", "Id_Grupo_Animal", "Inserido_Por",
                                   "Inserido_Em"});
    BulkInsert links(tx, "endereco_animal", {"Id_Animal", "Id_Endereco"});
    BulkInsert groups(tx, "grupo_animal_animal", {"Id_Grupo_Animal_Animal", "Id_Grupo_Animal", "Id_Animal",
                                                  "Dt_Entrada_Grupo"});
    for (const Animal &a : r.animals) {
        // Ind_End_Animal_Prop is S only for an animal still at its first address and still with
        // its first owner.
        rows.add({a.id, a.owner, a.species, a.breed, a.coat, a.size, a.name, a.sex, a.birth,
                  a.sterilised ? "SIM" : "NAO", orNull(a.microchip), a.colour, orNull(a.marks),
                  a.addresses.size() == 1 && a.owner == a.firstOwner ? "S" : "N", a.group, 2, a.created});
        for (const Address &address : a.addresses)
            links.add({a.id, address.id});
        // The group link reuses the animal id as its own id, one link per animal.
        groups.add({a.id, a.group, a.id, a.created});
    }
    rows.finish();
    groups.finish();
}

void writeHistories(Transaction &tx, const Registry &r)
{
    BulkInsert history(tx, "histo_muda_proprietario", {"Id_Histo_Muda_Proprietario", "Id_Animal",
                                                        "Id_Anterior_Proprietario", "Id_Proprietario",
                                                        "Dt_Muda_Proprietario", "Inserido_Por", "Inserido_Em"});
    // First comes a creation row for every animal, with no previous owner and no date, numbered
    // 1..N. Then one row follows per transfer, numbered after them.
    int id = 0;
    for (const Animal &a : r.animals)
        history.add({++id, a.id, QVariant(), a.firstOwner, QVariant(), 2, a.created});
    for (const Animal &a : r.animals) {
        if (a.owner != a.firstOwner)
            history.add({++id, a.id, a.firstOwner, a.owner, a.transferred, 1, QDateTime(a.transferred, QTime(11, 0))});
    }
}

// Occurrence types: 1 ÓBITO (closes the case), 2 DESAPARECIMENTO, 3 DOAÇÃO.
void writeOccurrences(Transaction &tx, const Registry &r, const QDate &today)
{
    BulkInsert rows(tx, "ocorrencia", {"Id_Ocorrencia", "Id_Animal", "Id_Tipo_Ocorrencia", "Inserido_Por",
                                       "Inserido_Em", "Dt_Ocorrencia"});
    auto add = [&](const Animal &a, int type, int daysAfter) {
        // Dated a fixed number of days after creation, but no later than yesterday. The id is the
        // count of rows added so far plus one.
        const QDate on = qMin(a.created.date().addDays(daysAfter), today.addDays(-1));
        rows.add({rows.count() + 1, a.id, type, 2, QDateTime(on, QTime(14, 30)), on});
    };
    // Each deceased animal gets ÓBITO 88 days after its creation.
    for (const Animal &a : r.animals) {
        if (a.deceased)
            add(a, 1, 88);
    }
    // Fixed animals by position: the sixth disappears and the eighteenth is donated. With at least
    // one animal per private owner, there are always more than eighteen.
    add(r.animals[5], 2, 29);
    add(r.animals[17], 3, 12);
}

// Vaccine types 2 antirrábica, 4 V10, 6 V4; reason 2 a sick animal; incident 3 fever.
void writeVaccinations(Transaction &tx, const Registry &r, const QDate &today)
{
    BulkInsert rows(tx, "vacina", {"Id_vacina", "Id_Animal", "Id_tipo_vacina", "Id_tipo_vacina_ocorrencia",
                                   "Id_tipo_motivo_nao_vacina", "Data_atividade", "Inserido_por", "Inserido_em"});
    // A seed of its own: the vaccinations draw from their own fixed sequence, apart from the
    // registry's.
    DemoDice dice(4242);
    int id = 0;
    for (const Animal &a : r.animals) {
        // One date per animal, up to 50 days after its creation and no later than two days ago;
        // the fever row goes a day later.
        const QDate on = qMin(a.created.date().addDays(dice.between(0, 50)), today.addDays(-2));
        if (dice.chance(50))
            rows.add({++id, a.id, 2, 1, 1, on, 2, QDateTime(on, QTime(10, 0))});
        // The second vaccine depends on species: type 4 for dogs, 6 for cats.
        if (dice.chance(30))
            rows.add({++id, a.id, a.species == dog ? 4 : 6, 1, 1, on, 2, QDateTime(on, QTime(10, 5))});
        if (dice.chance(5))
            rows.add({++id, a.id, 1, 1, 2, on, 2, QDateTime(on, QTime(10, 10))});
        if (dice.chance(4))
            rows.add({++id, a.id, 1, 3, 1, on.addDays(1), 2, QDateTime(on.addDays(1), QTime(15, 0))});
    }
}

} // namespace

const DemoTown::Street &Address::streetRow() const
{
    return DemoTown::town().streets.at(street);
}

const Owner &Registry::owner(int id) const
{
    for (const Owner &o : owners) {
        if (o.id == id)
            return o;
    }
    // Linear search over the owners; an id not found throws rather than returning an owner.
    throw std::logic_error("proprietário desconhecido");
}

Registry Demo::planRegistry(const QDate &today)
{
    // Seed 1987 gives the same registry on every load; only the dates follow today.
    DemoDice dice(1987);
    Registry r;
    QSet<QString> emails;
    int nextAddress = 1;
    for (int id = 1; id <= ownerCount; ++id)
        r.owners.append(person(dice, id, emails, today, nextAddress));
    r.owners.append(company(dice, protectionSociety, "ASSOCIAÇÃO PROTETORA DOS ANIMAIS PATAS UNIDAS", today,
                            nextAddress));
    r.owners.append(company(dice, shelter, "ABRIGO SÃO FRANCISCO DE ASSIS", today, nextAddress));

    for (const Owner &o : r.owners) {
        // Societies own five animals each. A private owner has one animal half the time, two a
        // third of the time, three a sixth.
        const int count = o.company ? 5 : dice.pick(QList<int>{1, 1, 1, 2, 2, 3});
        // Group 2 for the protection society's animals, 3 for the shelter's, 1 for everyone
        // else's.
        const int group = o.id == protectionSociety ? 2 : o.id == shelter ? 3 : 1;  // grupo_Animal
        for (int i = 0; i < count; ++i)
            r.animals.append(animal(dice, int(r.animals.size()) + 1, o, group, today, nextAddress));
    }
    moveSome(dice, r, today, nextAddress);
    transferSome(dice, r, today);
    // A fixed animal, the tenth, is the deceased one that later gets an ÓBITO occurrence.
    r.animals[9].deceased = true;
    return r;
}

void Demo::writeRegistry(Transaction &tx, const Registry &registry, const QDateTime &now)
{
    // Addresses go first, because owners and animals refer to their ids. Occurrences and
    // vaccinations are capped against today's date.
    writeAddresses(tx, registry);
    writeOwners(tx, registry);
    writeAnimals(tx, registry);
    writeHistories(tx, registry);
    writeOccurrences(tx, registry, now.date());
    writeVaccinations(tx, registry, now.date());
}
