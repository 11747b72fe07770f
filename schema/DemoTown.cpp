/*
 * Builds the fictional town once from a fixed-seed dice and writes it into the street tables.
 * build() fills the lists in dependency order: districts, then coverage areas, then neighbourhoods
 * keyed to area codes, then streets keyed to neighbourhood codes. town() keeps the result in a
 * function-local static, so every caller shares one Town. postcode() and coordinates() are pure
 * functions of a street and a house number, and the address writers in GeneratedCity.cpp call them
 * too. write() reads the cached town and fills street types, areas and places, street names with
 * their neighbourhood rows, and then postcodes and property coordinates.
 */
#include "schema/DemoTown.h"

#include "data/BulkInsert.h"
#include "schema/DemoDice.h"
#include "schema/DemoNames.h"

#include <QSet>
#include <algorithm>
#include <QtMath>
#include <stdexcept>

namespace {

using namespace DemoTown;

struct StreetType {
    const char *code;
    const char *name;
    int weight;       // how often the town has one
    int shortest;     // last house number, from..
    int longest;      // ..to
};

// The weights add up to 100, so each one is a percentage. RODOVIA and LARGO weigh 0 and are never
// drawn, yet writeStreetTypes still writes them and typeOf still finds them.
const StreetType streetTypes[] = {
    {"RUA", "RUA", 62, 180, 900},       {"AVN", "AVENIDA", 10, 1400, 3200}, {"TRV", "TRAVESSA", 9, 60, 220},
    {"ALA", "ALAMEDA", 6, 300, 800},    {"PCA", "PRAÇA", 4, 40, 160},       {"EST", "ESTRADA", 4, 2000, 4800},
    {"VLA", "VIELA", 5, 40, 120},       {"ROD", "RODOVIA", 0, 0, 0},        {"LRG", "LARGO", 0, 0, 0},
};

// Linear search over the nine types; an unknown code throws std::logic_error.
const StreetType &typeOf(const QString &code)
{
    for (const StreetType &t : streetTypes) {
        if (code == QLatin1String(t.code))
            return t;
    }
    throw std::logic_error("tipo de logradouro desconhecido");
}

QStringList utf8Words(const char *list)
{
    return QString::fromUtf8(list).split('|');
}

// Streets named after plants, birds, states, places, dates and trades.
QStringList themedNames()
{
    // The list ends with DAS FLORES, which streets() appends a second time so two streets share
    // that name.
    return utf8Words(
        "DAS ACÁCIAS|DOS IPÊS|DAS PALMEIRAS|DOS JACARANDÁS|DAS MAGNÓLIAS|DAS ORQUÍDEAS|DOS GIRASSÓIS|"
        "DAS HORTÊNSIAS|DOS JASMINS|DAS VIOLETAS|DAS MARGARIDAS|DOS CRAVOS|DAS ROSAS|DOS LÍRIOS|DAS AZALEIAS|"
        "DOS ANGICOS|DAS PAINEIRAS|DOS JATOBÁS|DAS SIBIPIRUNAS|DOS EUCALIPTOS|DAS MANGUEIRAS|DOS CAJUEIROS|"
        "DAS JABUTICABEIRAS|DOS PEQUIZEIROS|DAS GOIABEIRAS|DOS SABIÁS|DOS BEM-TE-VIS|DAS ANDORINHAS|DOS CANÁRIOS|"
        "DOS TUCANOS|DAS GARÇAS|DOS BEIJA-FLORES|DAS SERIEMAS|DOS PARDAIS|DOS JOÃO-DE-BARRO|DAS CORUJAS|"
        "DOS PERIQUITOS|DAS ARARAS|DOS UIRAPURUS|MINAS GERAIS|BAHIA|GOIÁS|PARANÁ|SANTA CATARINA|PERNAMBUCO|"
        "CEARÁ|MARANHÃO|PIAUÍ|PARAÍBA|ALAGOAS|SERGIPE|ESPÍRITO SANTO|RIO GRANDE DO SUL|MATO GROSSO|AMAZONAS|"
        "RONDÔNIA|TOCANTINS|AMAPÁ|RORAIMA|ACRE|PARÁ|DO RIBEIRÃO|DA CACHOEIRA|DA SERRA|DO CÓRREGO FUNDO|"
        "DAS PEDRAS|DA MATA|DO CERRADO|DA FONTE|DO MIRANTE|DA COLINA|DO PONTAL|DAS ÁGUAS CLARAS|DA PAZ|"
        "DA ESPERANÇA|DA AMIZADE|DA LIBERDADE|DA INDEPENDÊNCIA|SETE DE SETEMBRO|QUINZE DE NOVEMBRO|"
        "VINTE E UM DE ABRIL|PRIMEIRO DE MAIO|DA REPÚBLICA|DA CONCÓRDIA|DA UNIÃO|DOS FERROVIÁRIOS|"
        "DOS PROFESSORES|DOS COMERCIÁRIOS|DOS MOTORISTAS|DOS PEDREIROS|DAS COSTUREIRAS|DOS METALÚRGICOS|"
        "DOS BANCÁRIOS|DOS TROPEIROS|DOS PIONEIROS|DAS FLORES");
}

// Streets named after fictional townspeople: title, first name, surname.
QString personStreetName(DemoDice &dice)
{
    // Each part goes into its own variable so the dice calls keep a fixed order and a given seed
    // always gives the same name; 45% of the names are women's.
    const bool woman = dice.chance(45);
    const QString title = dice.pick(woman ? DemoNames::womenTitles() : DemoNames::menTitles());
    const QString first = dice.pick(woman ? DemoNames::womenFirstNames() : DemoNames::menFirstNames());
    return title + ' ' + first + ' ' + dice.pick(DemoNames::surnames());
}

QString pickStreetType(DemoDice &dice)
{
    int total = 0;
    for (const StreetType &t : streetTypes)
        total += t.weight;
    // Walks the cumulative weights. A roll of 65 passes RUA (62) and leaves 3, which is below
    // AVN's 10, so the result is AVN. If the walk ends with no match, RUA is returned.
    int roll = dice.below(total);
    for (const StreetType &t : streetTypes) {
        if (roll < t.weight)
            return QString::fromLatin1(t.code);
        roll -= t.weight;
    }
    return QStringLiteral("RUA");
}

QList<District> districts()
{
    return {{1, "DS1 CENTRO"}, {2, "DS2 NORTE"}, {3, "DS3 SUL"}, {4, "DS4 LESTE"}, {5, "DS5 OESTE"}};
}

// Three coverage areas per sanitary district, each named after its health unit.
QList<Area> areas()
{
    const QStringList names = utf8Words(
        "UBS CENTRO|UBS SANTA CRUZ|UBS ROSÁRIO|UBS JARDIM PRIMAVERA|UBS VILA NOVA|UBS PEDRA BRANCA|"
        "UBS SÃO JOSÉ|UBS JARDIM DAS ACÁCIAS|UBS PARQUE DO LAGO|UBS ALVORADA|UBS BELA VISTA|UBS ÁGUA FRIA|"
        "UBS SERRA VERDE|UBS CONJUNTO ESPERANÇA|UBS ESTAÇÃO VELHA");
    QList<Area> list;
    for (int i = 0; i < names.size(); ++i) {
        const int district = i / 3 + 1;
        // Area codes are district×10 plus 1 to 3, so index 0 is 11 and index 14 is 53. Areas 23
        // and 43, the units of PEDRA BRANCA and ÁGUA FRIA, are the ones localityOf sends to
        // localities 2 and 3.
        const int code = district * 10 + i % 3 + 1;
        list.append({code, names[i], district, code != 53});  // the old station's unit has closed
    }
    return list;
}

// Two neighbourhoods per coverage area.
QList<Neighbourhood> neighbourhoods(const QList<Area> &areaList)
{
    const QStringList names = utf8Words(
        "CENTRO|VILA DO CARMO|SANTA CRUZ|BOM JESUS|ROSÁRIO|ALTO DA IGREJA|JARDIM PRIMAVERA|"
        "JARDIM DAS OLIVEIRAS|VILA NOVA|SÃO BENEDITO|PEDRA BRANCA|SÍTIO DOS CAMPOS|SÃO JOSÉ|VILA OPERÁRIA|"
        "JARDIM DAS ACÁCIAS|RECANTO DOS PÁSSAROS|PARQUE DO LAGO|ILHA DO SOL|ALVORADA|NOVO HORIZONTE|BELA VISTA|"
        "MORADA DO SOL|ÁGUA FRIA|CACHOEIRINHA|SERRA VERDE|CHÁCARAS DO VALE|CONJUNTO ESPERANÇA|"
        "CONJUNTO SÃO FRANCISCO|ESTAÇÃO VELHA|VILA FERROVIÁRIA");
    // These three get class code o; every other neighbourhood gets p.
    const QSet<QString> officialOnly = {QString::fromUtf8("VILA OPERÁRIA"), "ILHA DO SOL", "CACHOEIRINHA"};
    QList<Neighbourhood> list;
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        QString kind = QStringLiteral("BAIRRO");
        if (name.startsWith("CONJUNTO"))
            kind = QStringLiteral("CONJUNTO HABITACIONAL");
        else if (name == "PEDRA BRANCA" || name == QString::fromUtf8("ÁGUA FRIA"))
            kind = QStringLiteral("DISTRITO");
        else if (name.startsWith(QString::fromUtf8("CHÁCARAS")) || name.startsWith(QString::fromUtf8("SÍTIO")))
            kind = QStringLiteral("LOTEAMENTO");
        // Codes run from 101 to 130, and neighbourhood i belongs to area i/2. So PEDRA BRANCA (i =
        // 10) lies in area 23 and ÁGUA FRIA (i = 22) in area 43. areaList must hold at least
        // fifteen areas.
        list.append({101 + i, name, kind, officialOnly.contains(name) ? "o" : "p", areaList[i / 2].code});
    }
    return list;
}

// Example: index 7 is column 1, row 1, with its centre at (406500, 7606500).
QPointF neighbourhoodCentre(int index)
{
    // A grid of 6 by 5 neighbourhoods, 1.5 km apart, in metres of the city's map.
    return {405000.0 + (index % 6) * 1500.0, 7605000.0 + (index / 6) * 1500.0};
}

QList<int> propertyNumbers(DemoDice &dice, int lastNumber)
{
    QList<int> numbers;
    for (int side = 1; side <= 2; ++side) {
        // Side 1 starts at an odd number from 1 to 9 and side 2 at an even number from 2 to 10.
        // Steps of 12 to 50 keep each side's parity; for example, start 3 with steps 14 and 20
        // gives 3, 17, 37. A side whose start is past lastNumber stays empty, and the sort
        // interleaves the two sides.
        for (int n = side + 2 * dice.below(5); n <= lastNumber; n += 2 * dice.between(6, 25))
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QList<Street> streets(const QList<Neighbourhood> &hoods)
{
    // Fixed seed: the town comes out the same on every build, as long as the dice calls below keep
    // their order.
    DemoDice dice(20240917);
    QStringList names = themedNames();
    QSet<QString> taken(names.begin(), names.end());
    // Person names are added until there are 240. Each new name is checked against all names so
    // far, themed ones included.
    while (names.size() < 240) {
        const QString name = personStreetName(dice);
        if (!taken.contains(name)) {
            taken.insert(name);
            names.append(name);
        }
    }
    names.append(QStringLiteral("DAS FLORES"));  // two streets of the town share this name

    QList<Street> list;
    int projected = 0;
    for (int i = 0; i < names.size(); ++i) {
        Street s;
        s.code = 1001 + i;
        s.type = pickStreetType(dice);
        // After the extra DAS FLORES, names holds 241 entries. 97 shares no divisor with the prime
        // 241, so i*97 mod 241 visits each index once and every name goes to exactly one street.
        s.name = names[(i * 97) % names.size()];  // spreads the themes over the town
        // 7 shares no divisor with the 30 neighbourhoods, so streets 0 to 29 begin in 30 different
        // ones. A second neighbourhood, when drawn, is the next one in the list, wrapping at the
        // end.
        const int hood = (i * 7) % int(hoods.size());
        s.neighbourhoods = {hoods[hood].code};
        if (dice.chance(35))
            s.neighbourhoods.append(hoods[(hood + 1) % hoods.size()].code);
        if (dice.chance(20))
            s.formerNames.append(QString("PROJETADA %1").arg(++projected));
        if (dice.chance(5))
            s.formerNames.append(personStreetName(dice));
        const StreetType &type = typeOf(s.type);
        s.lastNumber = dice.between(type.shortest, type.longest);
        const qreal angle = qDegreesToRadians(45.0 * dice.below(8));
        // The east offset is drawn into a variable so it comes before the north one, because the
        // order in which function arguments are evaluated is unspecified.
        const int east = dice.between(-600, 600);
        s.start = neighbourhoodCentre(hood) + QPointF(east, dice.between(-600, 600));
        s.direction = {qCos(angle), qSin(angle)};
        s.properties = propertyNumbers(dice, s.lastNumber);
        list.append(s);
    }
    return list;
}

Town build()
{
    Town t;
    // Order matters here: neighbourhoods need area codes, and streets need neighbourhood codes.
    t.districts = districts();
    t.areas = areas();
    t.neighbourhoods = neighbourhoods(t.areas);
    t.streets = streets(t.neighbourhoods);
    return t;
}

} // namespace

QString DemoTown::localityName(int code)
{
    // Only codes 2 and 3 have a village name; any other code, 1 included, gives the town's name.
    switch (code) {
    case 2:
        return QStringLiteral("PEDRA BRANCA");
    case 3:
        return QString::fromUtf8("ÁGUA FRIA");
    default:
        return townName;
    }
}

int DemoTown::localityOf(const Neighbourhood &n)
{
    // Neighbourhoods of areas 23 and 43 lie in villages 2 and 3; every other neighbourhood lies in
    // the town itself.
    switch (n.area) {
    case 23:
        return 2;
    case 43:
        return 3;
    default:
        return townLocality;
    }
}

namespace {

void writeStreetTypes(Transaction &tx)
{
    BulkInsert types(tx, "TipoLogradouro", {"Tip_Logr", "Des_Tip_Logr"});
    for (const StreetType &t : streetTypes)
        types.add({QString::fromLatin1(t.code), QString::fromUtf8(t.name)});
}

void writeAreasAndPlaces(Transaction &tx, const Town &t)
{
    BulkInsert areaRows(tx, "areaAbrang", {"cod_area_abrn", "des_area_abrn", "cod_ditr_sani", "sit_regt"});
    for (const Area &a : t.areas)
        areaRows.add({a.code, a.name, a.district, a.active ? "A" : "I"});
    BulkInsert localities(tx, "Localidade", {"num_locl", "nom_locl"});
    for (int code = 1; code <= 3; ++code)
        localities.add({code, localityName(code)});
    BulkInsert hoods(tx, "bairro", {"num_bair", "nom_bair", "tip_bair", "tip_clss_bair"});
    for (const Neighbourhood &n : t.neighbourhoods)
        hoods.add({n.code, n.name, n.kind, n.classCode});
}

void writeStreetNames(Transaction &tx, const Town &t)
{
    BulkInsert byCode(tx, "Logradouro", {"num_logr", "nom_logr"});
    BulkInsert names(tx, "logradouroNome", {"num_logr", "num_sequ_logr", "tip_logr", "nom_logr"});
    BulkInsert crossings(tx, "BairroLogradouro", {"NUM_LOGR", "NUM_BAIR"});
    BulkInsert search(tx, "pesquisaLograd", {"tip_bair", "num_bair", "nom_bair", "NUM_LOGR", "NUM_SEQU_LOGR",
                                             "tip_logr", "nom_logr", "tip_clss_bair", "ind_bair_cord"});
    for (const Street &s : t.streets) {
        byCode.add({s.code, s.name});
        // Sequence 1 is the current name and 2 onward are the former names. The search table gets
        // every name once per neighbourhood, so a street with two neighbourhoods and one former
        // name gives four rows.
        const QStringList allNames = QStringList{s.name} + s.formerNames;
        for (int sequence = 1; sequence <= allNames.size(); ++sequence)
            names.add({s.code, sequence, s.type, allNames[sequence - 1]});
        for (int hoodCode : s.neighbourhoods) {
            crossings.add({s.code, hoodCode});
            const Neighbourhood &n = t.neighbourhood(hoodCode);
            for (int sequence = 1; sequence <= allNames.size(); ++sequence)
                search.add({n.kind, n.code, n.name, s.code, sequence, s.type, allNames[sequence - 1], n.classCode,
                            "N"});
        }
    }
}

void writePostcodesAndProperties(Transaction &tx, const Town &t)
{
    BulkInsert postcodes(tx, "cepLogradouro",
                         {"num_logr", "num_cep", "ind_lado_logr", "num_imov_inic", "num_imov_fina"});
    BulkInsert properties(tx, "LogradouroImovel", {"Num_Logr", "Num_Imov", "Val_Cood_X", "Val_Cood_Y"});
    for (const Street &s : t.streets) {
        for (int first = 1; first <= s.lastNumber; first += 1000) {
            postcodes.add({s.code, postcode(s, first), "I", QString::number(first), QString::number(first + 998)});
            postcodes.add({s.code, postcode(s, first + 1), "P", QString::number(first + 1),
                           QString::number(first + 999)});
        }
        for (int number : s.properties) {
            const QPointF at = coordinates(s, number);
            // The house number is zero-padded to five digits and followed by 000, so 17 becomes
            // 00017000.
            properties.add({s.code, QString("%1").arg(number, 5, 10, QChar('0')) + "000", at.x(), at.y()});
        }
    }
}

} // namespace

const Neighbourhood &Town::neighbourhood(int code) const
{
    // Linear lookup; an unknown code throws std::logic_error, as area() does too.
    for (const Neighbourhood &n : neighbourhoods) {
        if (n.code == code)
            return n;
    }
    throw std::logic_error("bairro desconhecido");
}

const Area &Town::area(int code) const
{
    for (const Area &a : areas) {
        if (a.code == code)
            return a;
    }
    throw std::logic_error("área desconhecida");
}

const Town &DemoTown::town()
{
    // Built on the first call. A function-local static is initialised once even with several
    // threads, and the reference stays valid for the rest of the program.
    static const Town t = build();
    return t;
}

QString DemoTown::streetTypeName(const QString &type)
{
    return QString::fromUtf8(typeOf(type).name);
}

int DemoTown::postcode(const Street &street, int houseNumber)
{
    const int stretch = (houseNumber - 1) / 1000;
    const int even = houseNumber % 2 == 0 ? 1 : 0;
    // Each street owns twenty codes starting at 37900000 + (code − 1000)×20: two per stretch of a
    // thousand numbers, odd then even. Example: street 1003, number 1502 is in stretch 1 and even,
    // so 37900060 + 2 + 1 = 37900063.
    return 37900000 + (street.code - 1000) * 20 + stretch * 2 + even;
}

QPointF DemoTown::coordinates(const Street &street, int houseNumber)
{
    // across is the direction turned a quarter turn counter-clockwise. Odd numbers sit 8 m along
    // it and even numbers 8 m against it. Example: start (405000, 7605000), direction (1, 0),
    // number 17 gives (405017, 7605008). Results are rounded to centimetres.
    const QPointF across(-street.direction.y(), street.direction.x());
    const qreal side = houseNumber % 2 ? 8.0 : -8.0;
    const QPointF at = street.start + street.direction * houseNumber + across * side;
    return {qRound(at.x() * 100) / 100.0, qRound(at.y() * 100) / 100.0};
}

void DemoTown::write(Transaction &tx)
{
    const Town &t = town();
    // Writes in this order, all from the cached town: street types, areas and places, names, then
    // postcodes with properties.
    writeStreetTypes(tx);
    writeAreasAndPlaces(tx, t);
    writeStreetNames(tx, t);
    writePostcodesAndProperties(tx, t);
}
