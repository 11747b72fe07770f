/*
 * Fills the registry with a generated population. Each owner gets a home address, some get a web
 * account, and each animal gets one or two addresses, a group membership and an ownership history
 * row. generate() works in transactions of ownersPerTransaction owners: Keys locks the tables and
 * reads the next keys, Tables prepares the inserts, CityWriter draws every row, and AgendaWriter
 * then books appointments for the animals that same transaction wrote. After the owners, writeMap
 * adds twenty care units and spreads sterilisation slots over them. The writers keep their dice
 * from one transaction to the next instead of reseeding per batch. addAppointments and addSlots
 * top up an existing database to a wanted count.
 */
#include "schema/GeneratedCity.h"

#include "data/BulkInsert.h"
#include "data/PasswordDigest.h"
#include "data/SchemaMigrator.h"
#include "data/ServerClock.h"
#include "data/Statement.h"
#include "data/TdtmPrincipal.h"
#include "data/Transaction.h"
#include "registry/TaxNumber.h"
#include "schema/DemoDice.h"
#include "schema/DemoModel.h"
#include "schema/DemoNames.h"
#include "schema/DemoTown.h"

#include <QSet>
#include <limits>
#include <stdexcept>

namespace {

using DemoNames::plain;
using DemoNames::words;

using namespace GeneratedCity;

// Species keys as the animal rows store them; breeds() is queried with each.
constexpr int dog = 1;
constexpr int cat = 2;
constexpr int individualAnimals = 1;  // grupo_Animal
constexpr int webUnit = 15;           // where the web system keeps owners' accounts
constexpr int webProfile = 1;
constexpr int writer = 1;             // ADMIN, present in every database
// Modulus of scatter(), so its results have at most nine digits, the width of the CPF base and of
// the microchip's tail.
constexpr qint64 billion = 1000000000;
const QString emailDomain = QStringLiteral("@cidade.exemplo.com.br");

// Animals per owner, drawn evenly: two and a half on average.
const QList<int> animalCounts = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};

// Keeps a word next to DemoNames::plain of it; the plain forms are what e-mail addresses are built
// from.
struct Word {
    QString text;
    QString plain;
};

QList<Word> withPlainForms(const QStringList &list)
{
    QList<Word> out;
    for (const QString &w : list)
        out.append({w, plain(w)});
    return out;
}

// A street of the demo town with what every address on it repeats.
struct Place {
    // Points into the town that DemoTown::town() keeps for the whole program, so the pointer stays
    // valid.
    const DemoTown::Street *street;
    int district;
    int area;
    int neighbourhood;
    QString neighbourhoodName;
    int locality;
    QString localityName;
};

// Everything drawn from, built once.
struct Vocabulary {
    // Built once per CityWriter as a const member; places comes last and is filled by the static
    // townPlaces().
    QList<Word> women = withPlainForms(DemoNames::womenFirstNames());
    QList<Word> men = withPlainForms(DemoNames::menFirstNames());
    QList<Word> surnames = withPlainForms(DemoNames::surnames());
    QStringList dogNames = words("REX|BOB|THOR|MEL|LUNA|PRETINHA|BELINHA|TOBY|NINA|SPIKE|LULU|PIPOCA|PAÇOCA|"
                                 "FAÍSCA|BRUTUS|SANSÃO|FRIDA|MAGALI|PANDORA|BIDU|CHICO|JULIETA|KIARA|LOBO|PINGO|"
                                 "SOFIA|ZECA|ÍRIS|DUQUE|BARTÔ|PITOCO|MARRENTA|TUFÃO|PRINCESA|BOLINHA|CACAU");
    QStringList catNames = words("MIMI|FRAJOLA|SALEM|GARFIELD|NINA|TOM|LOLA|FÉLIX|MINGAU|PANTERA|BICHANO|"
                                 "FLOQUINHO|TIGRESA|CHANINHA|PRETO|SOMBRA|MIA|NEVE|ZORRO|FUMAÇA");
    QStringList colours = words("PRETA|CARAMELO|BRANCA|TRICOLOR|MALHADA|CINZA|MARROM|BRANCA E PRETA|RAJADA|"
                                "AMARELA|TIGRADA|ESCAMINHA");
    QStringList marks = words("MANCHA BRANCA NO PEITO|ORELHA ESQUERDA CORTADA|CAUDA CURTA|"
                              "CICATRIZ NA PATA TRASEIRA DIREITA|OLHOS DE CORES DIFERENTES|PONTA DA CAUDA BRANCA|"
                              "MANCA DA PATA DIANTEIRA");
    QStringList complements = words("APTO 101|APTO 32|CASA 2|CASA 3|FUNDOS|BLOCO B APTO 12|LOJA 1|SOBRADO");
    QList<Demo::Breed> dogBreeds = Demo::breeds(dog);
    QList<Demo::Breed> catBreeds = Demo::breeds(cat);
    QList<Place> places = townPlaces();

    static QList<Place> townPlaces()
    {
        // A street's district, area, neighbourhood and locality all come from the first
        // neighbourhood it lists, the one where it begins.
        const DemoTown::Town &t = DemoTown::town();
        QList<Place> out;
        for (const DemoTown::Street &s : t.streets) {
            const DemoTown::Neighbourhood &n = t.neighbourhood(s.neighbourhoods.first());
            const int locality = DemoTown::localityOf(n);
            out.append({&s, t.area(n.area).district, n.area, n.code, n.name, locality,
                        DemoTown::localityName(locality)});
        }
        return out;
    }
};

// A number of the form (k * factor + offset) mod 10^9: distinct numbers for
// distinct k, the factor having no divisor in common with ten.
qint64 scatter(qint64 k, qint64 factor, qint64 offset)
{
    // k is reduced first so that k times a nine-digit factor stays below 10^18, inside qint64.
    // Example: scatter(1, f, o) is f + o whenever that sum is under 10^9.
    return (k % billion * factor + offset) % billion;
}

int checkDigit(const QString &digits)
{
    // Weights run from size+1 down to 2: ten to two over the nine base digits, and eleven to two
    // once the first check digit has been appended. A remainder of 0 or 1 gives 0; a remainder of
    // 6 gives 5.
    int sum = 0;
    const int first = digits.size() + 1;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * (first - i);
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Each owner's CPF comes from the owner's key, so two keys never share one
// whatever the seed or the run; a number already registered (the demo's, a
// clerk's) is passed over for one from keys far above any owner's.
class TaxNumbers
{
public:
    explicit TaxNumbers(Connection &connection)
    {
        // Every number already held is loaded once. Values that don't parse as integers are
        // skipped, and the rest are compared as integers, so leading zeros make no difference.
        Statement existing(connection, "SELECT Num_CPF_CNPJ FROM proprietario");
        existing.exec();
        while (existing.next()) {
            bool number = false;
            const qint64 cpf = existing.value(0).toString().trimmed().toLongLong(&number);
            if (number)
                m_taken.insert(cpf);
        }
    }

    QString forOwner(qint64 key)
    {
        // spare −1 tries the key itself. Spares 0 to 15 turn the key into sources counting down
        // from 10^9 − 1, sixteen per key; key 2, for example, tries 999999967 down to 999999952. A
        // candidate the validator rejects, or one already taken, moves on to the next spare. After
        // all seventeen fail, the method throws.
        for (qint64 spare = -1; spare < 16; ++spare) {
            const qint64 source = spare < 0 ? key : billion - 1 - (key * 16 + spare);
            // Nine scattered digits, zero-padded, then two check digits, each computed over all
            // the digits before it.
            QString cpf = QString("%1").arg(scatter(source, 387420489, 123456789), 9, 10, QChar('0'));
            cpf += QString::number(checkDigit(cpf));
            cpf += QString::number(checkDigit(cpf));
            if (TaxNumber::isValidCpf(cpf) && !m_taken.contains(cpf.toLongLong()))
                return cpf;
        }
        throw std::logic_error("nenhum CPF livre");
    }

private:
    QSet<qint64> m_taken;
};

// The next key of every table written, taken under the tables' locks at the
// start of each transaction.
struct Keys {
    qint64 address = 0, owner = 0, account = 0, animal = 0, membership = 0, history = 0;

    static qint64 after(Transaction &tx, const QString &table, const QString &key)
    {
        // The lock is taken before the maximum is read, so the key is read under it. An empty
        // table gives 1.
        tx.lock(table);
        return Statement(tx.connection(), QString("SELECT coalesce(max(%1), 0) FROM %2").arg(key, table))
                   .scalar()
                   .toLongLong()
               + 1;
    }

    // Members initialise in declaration order, so in every transaction the six tables are locked
    // in this order.
    explicit Keys(Transaction &tx)
        : address(after(tx, "endereco", "Id_Endereco")), owner(after(tx, "proprietario", "Id_Proprietario")),
          account(after(tx, "usuario", "Id_Usuario")), animal(after(tx, "animal", "Id_Animal")),
          membership(after(tx, "grupo_animal_animal", "Id_Grupo_Animal_Animal")),
          history(after(tx, "histo_muda_proprietario", "Id_Histo_Muda_Proprietario"))
    {
    }
};

QVariant orNull(const QString &text)
{
    // Empty text is written as NULL, not as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The prepared inserts of one transaction.
struct Tables {
    explicit Tables(Transaction &tx)
        : addresses(tx, "endereco",
                    {"Id_Endereco", "Id_Distrito", "COD_AREA_ABRN", "NUM_LOGR", "NUM_SEQU_LOGR", "TIP_LOGR",
                     "NOM_LOGR", "NUM_IMOV_LOGR", "DES_CMPL_ENDR", "NUM_BAIR", "NOM_BAIR", "NUM_CEP", "num_locl",
                     "nom_locl", "End_X", "End_Y", "Inserido_Por", "Inserido_Em", "Ind_Endereco_Informado",
                     "data_inicial_end"}),
          owners(tx, "proprietario",
                 {"Id_Proprietario", "Nome", "Telefone_Residencial", "Telefone_Celular", "Telefone_Recado",
                  "Num_CPF_CNPJ", "Tipo_Pessoa", "Num_CI", "Inserido_Por", "Inserido_Em", "Id_Endereco",
                  "Id_Unidade_Trabalho", "Email_Proprietario", "id_usu_web", "Status_Registro"}),
          accounts(tx, "usuario",
                   {"Id_Usuario", "Id_Unidade_Trabalho", "Id_Perfil", "Nome", "Login", "senha_crip", "Bloqueado",
                    "Inativo", "Id_proprietario", "DDD_TEL_USU", "Telefone_usu", "Num_CPF_CNPJ",
                    "Ind_solicitacao_nova_senha", "Email_usu", "Inserido_Por", "Inserido_Em"}),
          animals(tx, "animal",
                  {"Id_Animal", "Id_Proprietario", "Id_Especie", "Id_Raca", "Id_Pelo", "Id_Porte", "Nome", "Sexo",
                   "Data_Nascimento", "Esterilizado", "Num_Microchip", "Cor", "Sinais", "Ind_End_Animal_Prop",
                   "Id_Grupo_Animal", "Inserido_Por", "Inserido_Em"}),
          links(tx, "endereco_animal", {"Id_Animal", "Id_Endereco"}),
          memberships(tx, "grupo_animal_animal",
                      {"Id_Grupo_Animal_Animal", "Id_Grupo_Animal", "Id_Animal", "Dt_Entrada_Grupo"}),
          histories(tx, "histo_muda_proprietario",
                    {"Id_Histo_Muda_Proprietario", "Id_Animal", "Id_Anterior_Proprietario", "Id_Proprietario",
                     "Dt_Muda_Proprietario", "Inserido_Por", "Inserido_Em"})
    {
    }

    void finish()
    {
        // Called before appoint(), which reads the batch's animals back from the animal table
        // inside the same transaction.
        for (BulkInsert *table : {&addresses, &owners, &accounts, &animals, &links, &memberships, &histories})
            table->finish();
    }

    BulkInsert addresses, owners, accounts, animals, links, memberships, histories;
};

struct Home {
    const Place *place = nullptr;
    int number = 0;
    QString complement;
};

struct Owner {
    qint64 id = 0;
    QString name, taxNumber, mobilePhone, email;
    Home home;
    // Key of the owner's own address row; the owner row stores it too.
    qint64 address = 0;
    // Creation time of the owner, its address and its account, and the base for its animals'
    // times.
    QDateTime created;
};

// Writes the rows of one owner after another, drawing each value in turn.
class CityWriter
{
public:
    // taxNumbers is held by reference and must outlive the writer; the taken e-mails are moved in.
    CityWriter(const Options &options, const QDate &today, TaxNumbers &taxNumbers, QSet<QString> takenEmails)
        : m_dice(options.seed), m_today(today), m_taxNumbers(taxNumbers), m_takenEmails(std::move(takenEmails))
    {
    }

    void addOwner(Tables &tables, Keys &keys, Totals &totals)
    {
        // owner() has already written the home address, which is why one address is counted here.
        const Owner o = owner(tables, keys);
        ++totals.owners;
        ++totals.addresses;
        // The 85% chance is drawn only when there is an e-mail, so owners without one never get an
        // account. When there is one, the account key is taken before writeOwner because the owner
        // row stores it.
        if (o.email.isEmpty() || !m_dice.chance(85)) {
            writeOwner(tables, o, QVariant());
        } else {
            const qint64 account = keys.account++;
            writeOwner(tables, o, account);
            writeAccount(tables, o, account);
            ++totals.accounts;
        }
        const int count = m_dice.pick(animalCounts);
        for (int i = 0; i < count; ++i)
            totals.addresses += addAnimal(tables, keys, o);
        totals.animals += count;
    }

private:
    Home somewhere()
    {
        Home h;
        // Streets are drawn evenly, and the house number comes from the street's known properties,
        // so coordinates() lands on a listed property.
        h.place = &m_words.places.at(m_dice.below(int(m_words.places.size())));
        h.number = m_dice.pick(h.place->street->properties);
        if (m_dice.chance(25))
            h.complement = m_dice.pick(m_words.complements);
        return h;
    }

    void writeAddress(Tables &tables, qint64 id, const Home &h, const QVariant &official, const QDateTime &inserted,
                      const QDate &since = {})
    {
        const DemoTown::Street &s = *h.place->street;
        const QPointF at = DemoTown::coordinates(s, h.number);
        // official is SIM for an owner's home and null for animals' addresses. Only an address
        // given a since date gets coordinates and a start date; all others leave both null.
        const bool located = since.isValid();
        tables.addresses.add({id, h.place->district, h.place->area, s.code, 1, s.type, s.name, h.number,
                              orNull(h.complement), h.place->neighbourhood, h.place->neighbourhoodName,
                              QString::number(DemoTown::postcode(s, h.number)), h.place->locality,
                              h.place->localityName, located ? QVariant(at.x()) : QVariant(),
                              located ? QVariant(at.y()) : QVariant(), writer, inserted, official,
                              located ? QVariant(since) : QVariant()});
    }

    QString mobilePhone()
    {
        const int first = m_dice.between(8100, 9999);
        const int second = m_dice.between(1000, 9999);
        // Example: 8100 and 1000 give (37)98100-1000. writeAccount takes characters 1–2 as the
        // area code and everything from character 4 as the number.
        return QString("(37)9%1-%2").arg(first).arg(second);
    }

    QString homePhone()
    {
        const int first = m_dice.between(201, 299);
        const int second = m_dice.between(1000, 9999);
        return QString("(37)3%1-%2").arg(first).arg(second);
    }

    QString email(const Word &first, const Word &last, qint64 key)
    {
        // The owner's key makes the address unique among generated owners. If a left-behind
        // account still holds it, the method returns empty, and that owner gets no e-mail and no
        // account.
        const QString address = first.plain + '.' + last.plain + '.' + QString::number(key) + emailDomain;
        return m_takenEmails.contains(address) ? QString() : address;
    }

    Owner owner(Tables &tables, Keys &keys)
    {
        Owner o;
        o.id = keys.owner++;
        const bool woman = m_dice.chance(55);
        const Word &first = m_dice.pick(woman ? m_words.women : m_words.men);
        const Word &middle = m_dice.pick(m_words.surnames);
        const Word *last = &m_dice.pick(m_words.surnames);
        // The last surname is redrawn until its text differs from the middle one.
        while (last->text == middle.text)
            last = &m_dice.pick(m_words.surnames);
        o.name = first.text + ' ' + middle.text + ' ' + last->text;
        o.taxNumber = m_taxNumbers.forOwner(o.id);
        o.mobilePhone = mobilePhone();
        if (m_dice.chance(90))
            o.email = email(first, *last, o.id);
        o.home = somewhere();
        // Registration falls 30 to 3650 days before today, between 8:00 and 16:59. The hour is
        // drawn into its own variable so it comes before the minute.
        const QDate registered = m_today.addDays(-m_dice.between(30, 3650));
        const int hour = m_dice.between(8, 16);
        o.created = QDateTime(registered, QTime(hour, m_dice.below(60)));
        o.address = keys.address++;
        writeAddress(tables, o.address, o.home, "SIM", o.created);
        return o;
    }

    void writeOwner(Tables &tables, const Owner &o, const QVariant &account)
    {
        // The identity-card parts are drawn into variables first, which fixes their place among
        // the dice calls.
        const int ci1 = m_dice.between(10, 29);
        const int ci2 = m_dice.between(100, 999);
        const int ci3 = m_dice.between(100, 999);
        const QString home = m_dice.chance(50) ? homePhone() : QString();
        const QString message = m_dice.chance(20) ? mobilePhone() : QString();
        const int unit = m_dice.between(1, 4);
        tables.owners.add({o.id, o.name, orNull(home), o.mobilePhone, orNull(message), o.taxNumber,
                           QString::fromUtf8("FÍSICA"), QString("MG-%1.%2.%3").arg(ci1).arg(ci2).arg(ci3), writer,
                           o.created, o.address, unit, orNull(o.email), account, "ATIVO"});
    }

    // As the registration window writes it, in the web system's unit; the
    // password is the first six digits of the CPF.
    void writeAccount(Tables &tables, const Owner &o, qint64 id)
    {
        const int block = m_dice.below(100);
        // A roll of 0–89 gives NÃO, 90–96 gives SIM and 97–99 gives WEB.
        const QString blocked = block < 90 ? QString::fromUtf8("NÃO") : block < 97 ? "SIM" : "WEB";
        // The login and the stored CPF are both the tax number. The phone columns take the
        // mobile's area code and the rest of its number.
        tables.accounts.add({id, webUnit, webProfile, o.name, o.taxNumber, PasswordDigest::of(o.taxNumber.left(6)),
                             blocked, "NAO", o.id, o.mobilePhone.mid(1, 2), o.mobilePhone.mid(4), o.taxNumber, "N",
                             o.email, writer, o.created});
    }

    // Microchips are numbered by the animal's key, distinct from the demo's;
    // some are typed in groups of three, as printed on the label.
    QString microchip(qint64 animal)
    {
        // Fifteen digits: a fixed six-digit prefix, then nine digits from the key, scattered with
        // a factor different from the CPF's. In 30% of cases they are split into five groups of
        // three.
        const QString digits = QString("985113%1").arg(scatter(animal, 282475249, 7), 9, 10, QChar('0'));
        if (!m_dice.chance(30))
            return digits;
        QStringList groups;
        for (int i = 0; i < digits.size(); i += 3)
            groups << digits.mid(i, 3);
        return groups.join(' ');
    }

    // Returns the number of addresses written for the animal.
    int addAnimal(Tables &tables, Keys &keys, const Owner &o)
    {
        const qint64 id = keys.animal++;
        const int species = m_dice.chance(65) ? dog : cat;
        const QList<Demo::Breed> &breeds = species == dog ? m_words.dogBreeds : m_words.catBreeds;
        // Somewhat over half the animals take the species' first breed; the others take any breed,
        // the first included. Breed 1 gets a size drawn from 1 to 3, and every other breed keeps
        // its own size.
        const Demo::Breed &breed = m_dice.chance(55) ? breeds.first() : m_dice.pick(breeds);
        const int size = breed.id == 1 ? m_dice.between(1, 3) : breed.size;
        const QString name = m_dice.pick(species == dog ? m_words.dogNames : m_words.catNames);
        const QString sex = m_dice.chance(50) ? "F" : "M";
        // Created 0 to 40 days after the owner, plus ten minutes. Anything on or after today moves
        // to yesterday at 10:00; an owner registered 30 days ago with a draw of 35 is one such
        // case.
        QDateTime created = o.created.addDays(m_dice.between(0, 40)).addSecs(600);
        if (created.date() >= m_today)
            created = QDateTime(m_today.addDays(-1), QTime(10, 0));
        const QDate birth = created.date().addDays(-m_dice.between(150, 4500));
        // Only animals more than 400 days old by today can be sterilised; younger ones skip the
        // 30% draw.
        const bool sterilised = birth.daysTo(m_today) > 400 && m_dice.chance(30);
        const QString chip = m_dice.chance(40) ? microchip(id) : QString();
        const QString colour = m_dice.pick(m_words.colours);
        const QString marks = m_dice.chance(45) ? m_dice.pick(m_words.marks) : QString();
        const QDate movedOn = created.date().addDays(m_dice.between(30, 400));
        // movedOn is drawn for every animal. A move needs both the 10% chance and a date before
        // today, so a date that falls in the future cancels it.
        const bool moved = m_dice.chance(10) && movedOn < m_today;

        // The first address is a copy of the owner's.
        const qint64 firstAddress = keys.address++;
        // Unlike the owner's row, this one has no official flag, no coordinates and no start date.
        writeAddress(tables, firstAddress, o.home, QVariant(), created);
        tables.animals.add({id, o.id, species, breed.id, breed.coat, size, name, sex, birth,
                            sterilised ? "SIM" : "NAO", orNull(chip), colour, orNull(marks), moved ? "N" : "S",
                            individualAnimals, writer, created});
        tables.links.add({id, firstAddress});
        if (moved) {
            const qint64 movedTo = keys.address++;
            // A moved animal gets a second address somewhere in town, with coordinates and dated
            // from the move at 9:00, and its animal row is marked N.
            writeAddress(tables, movedTo, somewhere(), QVariant(), QDateTime(movedOn, QTime(9, 0)), movedOn);
            tables.links.add({id, movedTo});
        }
        tables.memberships.add({keys.membership++, individualAnimals, id, created});
        // The previous owner and the change date are both left null.
        tables.histories.add({keys.history++, id, QVariant(), o.id, QVariant(), writer, created});
        return moved ? 2 : 1;
    }

    const Vocabulary m_words;
    DemoDice m_dice;
    QDate m_today;
    TaxNumbers &m_taxNumbers;
    QSet<QString> m_takenEmails;
};

// Appointments per animal, drawn evenly: 1.2 on average.
const QList<int> appointmentCounts = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
// Atendimento_status
constexpr int booked = 1, confirmed = 2, done = 3, missed = 4, unfit = 6, cancelled = 7;
// tipo_Procedimento
constexpr int consultation = 1, vaccination = 2, sterilisation = 12;
constexpr int careUnits = 4;          // the demo's clinics and mobile unit
constexpr int yearsOfAppointments = 5;

// An animal as its appointments need it.
struct Patient {
    qint64 animal = 0;
    qint64 owner = 0;
    // Null when the animal's owner is missing, since the query joins owners with a LEFT JOIN.
    QVariant ownerUnit;
    // Date part of the animal's creation time; appointments start only on the day after it.
    QDate registered;
};

// The prepared inserts of the appointments of one transaction, with their
// next keys taken under the tables' locks.
struct AppointmentTables {
    // Both next keys are taken, with their locks, before the inserts are prepared; appointment and
    // procedure then count up as rows are added.
    explicit AppointmentTables(Transaction &tx)
        : appointment(Keys::after(tx, "atendimento", "Id_Atendimento")),
          procedure(Keys::after(tx, "procedimento", "Id_Procedimento")),
          appointments(tx, "atendimento",
                       {"Id_Atendimento", "Id_Proprietario", "Id_Animal", "Id_Unidade_Trabalho",
                        "Id_Unidade_Agendada", "Data_Hora_Atendimento", "Id_Atendimento_Status", "Inserido_Por",
                        "Inserido_Em", "Ind_Autoriza_Cirurgia"}),
          procedures(tx, "procedimento",
                     {"Id_Procedimento", "Id_Tipo_Procedimento", "Id_Atendimento", "Inserido_Por", "Inserido_Em"}),
          professionals(tx, "atendimento_profissional",
                        {"Id_Atendimento", "Id_Profissional", "Inserido_Por", "Inserido_Em"})
    {
    }

    void finish()
    {
        appointments.finish();
        procedures.finish();
    }

    qint64 appointment, procedure;
    BulkInsert appointments, procedures, professionals;
};

// The animals with keys in [first, last], in key order.
QList<Patient> patients(Connection &connection, qint64 first, qint64 last)
{
    // Ordered by key, so the agenda's draws follow the animals in the same order on every run.
    Statement q(connection, "SELECT a.Id_Animal, a.Id_Proprietario, p.Id_Unidade_Trabalho, a.Inserido_Em "
                            "FROM animal a LEFT JOIN proprietario p ON p.Id_Proprietario = a.Id_Proprietario "
                            "WHERE a.Id_Animal BETWEEN :first AND :last ORDER BY a.Id_Animal");
    q.bind(":first", first).bind(":last", last).exec();
    QList<Patient> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2), q.dateTime(3).date()});
    return out;
}

// Books the animals' appointments, one animal after another: on weekdays, in
// twenty-minute turns from eight, at one of the care units; the past ones
// attended, missed, cancelled or found unfit, the coming ones booked or
// confirmed.
class AgendaWriter
{
public:
    AgendaWriter(const Options &options, const QDate &today)
        : m_dice(options.seed * 2654435761u + 97), m_today(today)
    {
        // Index unit − 1 holds the professionals of that care unit.
        for (int unit = 1; unit <= careUnits; ++unit)
            m_professionals.append(Demo::professionalsOf(unit));
    }

    // Stops when `room` appointments have been written; returns how many were.
    qint64 addFor(AppointmentTables &tables, const Patient &p, qint64 room)
    {
        // The drawn count, 0 to 2, is cut down to the room left; the draw happens even when room
        // is small.
        const int count = int(qMin<qint64>(room, m_dice.pick(appointmentCounts)));
        for (int i = 0; i < count; ++i)
            addOne(tables, p);
        return count;
    }

private:
    QDateTime when(const Patient &p)
    {
        // Appointments fall from the day after registration (or the day after five years ago, if
        // that is later) up to 30 days ahead. span is at least 1 so below() always gets a positive
        // bound.
        const QDate earliest = qMax(p.registered, m_today.addYears(-yearsOfAppointments)).addDays(1);
        const qint64 span = qMax<qint64>(1, earliest.daysTo(m_today.addDays(30)));
        QDate day = earliest.addDays(m_dice.below(int(span)));
        // A Saturday or Sunday moves forward to Monday, which can carry it past the 30-day
        // horizon.
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        // Twenty-four twenty-minute turns: a draw of 23 gives 8:00 plus 460 minutes, which is
        // 15:40.
        return QDateTime(day, QTime(8, 0).addSecs(20 * 60 * m_dice.below(24)));
    }

    int status(const QDate &day)
    {
        const int roll = m_dice.below(100);
        // Today and later: rolls 0–59 are booked and the rest confirmed. Past days: 0–69 attended,
        // 70–84 missed, 85–94 cancelled, 95–99 unfit.
        if (day >= m_today)
            return roll < 60 ? booked : confirmed;
        return roll < 70 ? done : roll < 85 ? missed : roll < 95 ? cancelled : unfit;
    }

    void addOne(AppointmentTables &tables, const Patient &p)
    {
        const qint64 id = tables.appointment++;
        const int unit = m_dice.between(1, careUnits);
        const QDateTime at = when(p);
        const int state = status(at.date());
        // Booked 3 to 20 days before the appointment, but never later than yesterday at 16:00.
        QDateTime inserted = at.addDays(-m_dice.between(3, 20));
        if (inserted.date() >= m_today)
            inserted = QDateTime(m_today.addDays(-1), QTime(16, 0));
        const int roll = m_dice.below(100);
        // 70% sterilisation, 15% consultation, 15% vaccination.
        const int procedure = roll < 70 ? sterilisation : roll < 85 ? consultation : vaccination;
        const QString authorised = m_dice.chance(95) ? "SIM" : "NAO";
        tables.appointments.add({id, p.owner, p.animal, p.ownerUnit, unit, at, state, writer, inserted, authorised});
        tables.procedures.add({tables.procedure++, procedure, id, writer, inserted});
        const QList<int> &staff = m_professionals.at(unit - 1);
        // A professional is recorded only for attended appointments at a unit that has staff.
        if (state == done && !staff.isEmpty()) {
            const int professional = m_dice.pick(staff);
            tables.professionals.add({id, professional, writer, at});
        }
    }

    DemoDice m_dice;
    QDate m_today;
    QList<QList<int>> m_professionals;
};

// Appoints the animals with keys in [first, last] inside the caller's
// transaction, at most `room` appointments; returns how many were written.
qint64 appoint(Transaction &tx, AgendaWriter &agenda, qint64 first, qint64 last, qint64 room)
{
    // The animals are read before AppointmentTables locks the appointment tables.
    const QList<Patient> animals = patients(tx.connection(), first, last);
    AppointmentTables tables(tx);
    qint64 written = 0;
    for (const Patient &p : animals) {
        // room bounds the whole call, so each animal gets only what is left of it.
        if (written >= room)
            break;
        written += agenda.addFor(tables, p, room - written);
    }
    tables.finish();
    return written;
}

constexpr int mapUnits = 20;
constexpr int yearsOfMap = 5;  // on each side of today
constexpr int firstTurn = 8 * 3600;
constexpr int turnsLength = 16 * 3600;  // every turn of a day starts before midnight
constexpr int longestTurn = 20 * 60;

// The days the map covers: the weekdays of the five years before and after today.
QList<QDate> mapDays(const QDate &today)
{
    QList<QDate> days;
    // Weekdays from five years before today up to, but not including, the same date five years
    // ahead.
    for (QDate day = today.addYears(-yearsOfMap); day < today.addYears(yearsOfMap); day = day.addDays(1)) {
        if (day.dayOfWeek() <= 5)
            days << day;
    }
    return days;
}

// Opens the sterilisation slots of the units, spread evenly over the days and
// units in date order; in each unit's day dogs and cats take turns, so no two
// slots share unit, time and species. A dog slot offers general or
// large-female vacancies, a cat slot general ones only; slots before today are
// mostly booked, those of the coming month partly, the later ones not at all.
class MapWriter
{
public:
    MapWriter(const Options &options, const QDate &today, QList<qint64> units, qint64 count)
        : m_dice(options.seed * 2246822519u + 13), m_today(today), m_days(mapDays(today)),
          m_units(std::move(units)), m_count(count)
    {
        // Only active coverage areas are kept, so a slot's area is never an inactive one.
        for (const DemoTown::Area &area : DemoTown::town().areas) {
            if (area.active)
                m_areas << area.code;
        }
    }

    bool done() const { return m_written >= m_count; }

    void addSlot(BulkInsert &map, qint64 key, const QDateTime &now)
    {
        // m_cell starts at −1 with no rows, so the first call opens cell 0; cells given no rows
        // are passed over.
        while (m_inCell >= m_cellRows)
            nextCell();
        // Rows pair up per turn, dog then cat: row 0 is the dog and row 1 the cat of the first
        // turn, and row 2 is the dog of the second.
        const int turn = m_inCell / 2;
        const int species = m_inCell % 2 ? cat : dog;
        // Cell c is day c / units and unit c % units, so the cells cover every unit of a day
        // before moving to the next day.
        const QDateTime at(m_days.at(m_cell / m_units.size()), QTime(0, 0).addSecs(firstTurn + turn * m_turnLength));
        // A large-female slot fills only the large-female columns, with 1 to 5 vacancies; any
        // other slot fills only the general columns, with 2 to 12. The insertion time is 20 days
        // before the slot or now, whichever is earlier.
        const bool largeFemales = species == dog && m_dice.chance(25);
        const int offered = largeFemales ? m_dice.between(1, 5) : m_dice.between(2, 12);
        const int used = this->used(at.date(), offered);
        const QVariant area = m_dice.chance(15) ? QVariant(m_dice.pick(m_areas)) : QVariant();
        const qint64 unit = m_units.at(m_cell % m_units.size());
        map.add({key, unit, sterilisation, at, largeFemales ? 0 : offered, largeFemales ? offered : 0,
                 largeFemales ? 0 : used, largeFemales ? used : 0, writer, qMin(at.addDays(-20), now), species,
                 area});
        ++m_inCell;
        ++m_written;
    }

private:
    // Cell c (a unit's day) holds rows floor((c+1)·count/cells) − floor(c·count/cells).
    void nextCell()
    {
        ++m_cell;
        const qint64 cells = qint64(m_days.size()) * m_units.size();
        // These floor differences add up to exactly m_count over all cells. Example: 100 rows over
        // 52 cells give cell 0 one row and cell 1 floor(200/52) − floor(100/52) = 3 − 1 = 2 rows.
        m_cellRows = int((m_cell + 1) * m_count / cells - m_cell * m_count / cells);
        m_inCell = 0;
        const int turns = qMax(1, (m_cellRows + 1) / 2);
        // The sixteen hours are shared among the cell's turns, with each turn at most twenty
        // minutes and at least one second. For example, 3 rows give 2 turns of 20 minutes, and 200
        // rows give 100 turns of 576 seconds.
        m_turnLength = qBound(1, turnsLength / turns, longestTurn);
    }

    int used(const QDate &day, int offered)
    {
        // Past slots use half to all of the offer, with halves rounded down, so 2 to 5 of 5. Slots
        // in the next 30 days use 0 to half, and later slots use none.
        if (day < m_today)
            return m_dice.between(offered / 2, offered);
        if (day < m_today.addDays(30))
            return m_dice.between(0, offered / 2);
        return 0;
    }

    DemoDice m_dice;
    QDate m_today;
    QList<QDate> m_days;
    QList<qint64> m_units;
    QList<int> m_areas;
    qint64 m_count;
    qint64 m_written = 0;
    qint64 m_cell = -1;
    int m_cellRows = 0;
    int m_inCell = 0;
    int m_turnLength = longestTurn;
};

// The city's own care units, named by their keys, in one transaction.
QList<qint64> addMapUnits(TdtmPrincipal &module, const QDateTime &now)
{
    // Committed on its own before any slot is written.
    Transaction tx(module);
    qint64 key = Keys::after(tx, "unidade_trabalho", "Id_Unidade_Trabalho");
    BulkInsert rows(tx, "unidade_trabalho", {"Id_Unidade_Trabalho", "Nome", "Ind_Status", "Inserido_Por", "Inserido_Em"});
    QList<qint64> units;
    for (int i = 0; i < mapUnits; ++i, ++key) {
        // The name is the fixed text followed by the unit's key, padded to two digits.
        rows.add({key, QString::fromUtf8("POSTO DE CASTRAÇÃO %1").arg(key, 2, 10, QChar('0')), "ATIVO", writer, now});
        units << key;
    }
    tx.commit();
    return units;
}

// Writes `count` slots of twenty new units, a transaction at a time.
void writeMap(TdtmPrincipal &module, qint64 count, const Options &options, const QDate &today, Totals &totals,
              const Progress &progress)
{
    // When no slots are needed, nothing is written, not even units.
    if (count <= 0)
        return;
    const QDateTime now = ServerClock::now(module.orva());
    MapWriter map(options, today, addMapUnits(module, now), count);
    const qint64 perTransaction = qMax(1, options.ownersPerTransaction);
    while (!map.done()) {
        Transaction tx(module);
        // Keys are read afresh in each transaction, under that transaction's lock.
        qint64 key = Keys::after(tx, "Mapa_disponibilidade_agenda", "Id_Mapa_disponibilidade_agenda");
        BulkInsert rows(tx, "Mapa_disponibilidade_agenda",
                        {"Id_Mapa_disponibilidade_agenda", "Id_unidade_trabalho", "Id_tipo_procedimento",
                         "Data_hora_disponibilidade", "Qt_vaga_disponivel_geral", "Qt_vaga_disp_f_grande_porte",
                         "Qt_vaga_usada_geral", "Qt_vaga_usada_f_grande_porte", "Inserido_por", "Inserido_em",
                         "Id_Especie", "COD_AREA_ABRN"});
        for (qint64 i = 0; i < perTransaction && !map.done(); ++i)
            map.addSlot(rows, key++, now);
        tx.commit();
        // rows.count() is what this transaction added; progress sees the totals after each commit.
        totals.mapSlots += rows.count();
        if (progress)
            progress(totals, options);
    }
}

// Accounts left behind by deleted owners keep their e-mails; a key above every
// owner's may have had one.
QSet<QString> emailsOfLeftAccounts(Connection &connection)
{
    // New owners take keys above the current maximum and their e-mails carry that key, so e-mails
    // held by these accounts could come up again. They are stored trimmed and lower-cased.
    Statement left(connection, "SELECT Email_usu FROM usuario WHERE Id_proprietario > "
                               "(SELECT coalesce(max(Id_Proprietario), 0) FROM proprietario)");
    left.exec();
    QSet<QString> out;
    while (left.next())
        out.insert(left.value(0).toString().trimmed().toLower());
    return out;
}

} // namespace

QString GeneratedCity::unmetNeed(TdtmPrincipal &module)
{
    // Returns an empty string when the database is ready; otherwise it returns the message to
    // show.
    SchemaMigrator migrator(module, schemaDefinition());
    if (migrator.currentVersion() != migrator.latestVersion())
        return QString::fromUtf8("O banco não está na versão atual do esquema; execute antes os comandos create e demo.");
    const QList<DemoTown::Street> &streets = DemoTown::town().streets;
    // The town counts as present when both its first and last street codes are in Logradouro on
    // module.padrao(); the breeds count as present when each species' first breed is in raca.
    Statement town(module.padrao(), "SELECT count(*) FROM Logradouro WHERE num_logr IN (:first, :last)");
    town.bind(":first", streets.first().code).bind(":last", streets.last().code);
    Statement breeds(module.orva(), "SELECT count(*) FROM raca WHERE Id_Raca IN (:dog, :cat)");
    breeds.bind(":dog", Demo::breeds(dog).first().id).bind(":cat", Demo::breeds(cat).first().id);
    if (town.scalar().toInt() != 2 || breeds.scalar().toInt() != 2)
        return QString::fromUtf8("A base de logradouros não tem as ruas da cidade de demonstração ou o banco não "
                                 "tem as suas raças; execute antes os comandos create e demo.");
    return {};
}

GeneratedCity::Totals GeneratedCity::generate(TdtmPrincipal &module, const Options &options,
                                              const Progress &progress)
{
    // A valid options.today fixes the date; otherwise the server's clock supplies it.
    const QDate today = options.today.isValid() ? options.today : ServerClock::now(module.orva()).date();
    TaxNumbers taxNumbers(module.orva());
    CityWriter city(options, today, taxNumbers, emailsOfLeftAccounts(module.orva()));
    AgendaWriter agenda(options, today);
    Totals totals;
    while (totals.owners < options.owners) {
        Transaction tx(module);
        Keys keys(tx);
        Tables tables(tx);
        // At least one owner per transaction, and never beyond options.owners.
        const qint64 batchEnd = qMin(options.owners, totals.owners + qMax(1, options.ownersPerTransaction));
        // Counts go into a copy that replaces totals only after the commit, so a failed
        // transaction leaves totals at the last committed batch.
        Totals batch = totals;
        // The batch's animals have keys firstAnimal to keys.animal − 1; with no animals the range
        // is empty.
        const qint64 firstAnimal = keys.animal;
        while (batch.owners < batchEnd)
            city.addOwner(tables, keys, batch);
        tables.finish();
        if (options.appointments)
            batch.appointments += appoint(tx, agenda, firstAnimal, keys.animal - 1, std::numeric_limits<qint64>::max());
        tx.commit();
        totals = batch;
        if (progress)
            progress(totals, options);
    }
    // A negative mapSlots asks for one slot per requested owner.
    writeMap(module, options.mapSlots < 0 ? options.owners : options.mapSlots, options, today, totals, progress);
    return totals;
}

GeneratedCity::Totals GeneratedCity::addAppointments(TdtmPrincipal &module, qint64 wanted, const Options &options,
                                                     const Progress &progress)
{
    const QDate today = options.today.isValid() ? options.today : ServerClock::now(module.orva()).date();
    AgendaWriter agenda(options, today);
    // Two and a half animals per owner, the mean of animalCounts: 1000 owners per transaction give
    // 2500 animals.
    const qint64 animalsPerTransaction = qMax(1, options.ownersPerTransaction) * 5 / 2;
    Totals totals;
    qint64 after = -1;  // the last animal looked at
    for (;;) {
        Transaction tx(module);
        tx.lock("atendimento");
        const qint64 held = Statement(tx.connection(), "SELECT count(*) FROM atendimento").scalar().toLongLong();
        // On the first pass, the scan starts after the highest animal that already has an
        // appointment; later passes continue from the end of the previous batch.
        if (after < 0)
            after = Statement(tx.connection(), "SELECT coalesce(max(Id_Animal), 0) FROM atendimento").scalar().toLongLong();
        const qint64 last =
            Statement(tx.connection(), "SELECT coalesce(max(Id_Animal), 0) FROM animal").scalar().toLongLong();
        // Stops once the table holds the wanted number of appointments or no animal is left above
        // after.
        if (held >= wanted || after >= last)
            return totals;
        const qint64 batchEnd = qMin(last, after + animalsPerTransaction);
        // room is the shortfall, wanted − held, so the batch never goes past wanted.
        totals.appointments += appoint(tx, agenda, after + 1, batchEnd, wanted - held);
        tx.commit();
        after = batchEnd;
        if (progress)
            progress(totals, options);
    }
}

GeneratedCity::Totals GeneratedCity::addSlots(TdtmPrincipal &module, qint64 wanted, const Options &options,
                                              const Progress &progress)
{
    const QDate today = options.today.isValid() ? options.today : ServerClock::now(module.orva()).date();
    const qint64 held =
        Statement(module.orva(), "SELECT count(*) FROM Mapa_disponibilidade_agenda").scalar().toLongLong();
    Totals totals;
    // Only the shortfall is written; if the map already holds the wanted slots, writeMap returns
    // at once.
    writeMap(module, wanted - held, options, today, totals, progress);
    return totals;
}
