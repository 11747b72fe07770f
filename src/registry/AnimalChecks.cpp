/*
 * Runs the checks for the animal's "Gravar" against the animal row, the address row and what the
 * tab holds besides them. They run in a fixed order and stop at the first one that fails. Its
 * message and column are returned, and nothing is written.
 */
#include "registry/AnimalChecks.h"

#include "data/RecordSet.h"
#include "widgets/DateEntry.h"

namespace {

bool blank(const QVariant &value)
{
    // A value that is null or holds only spaces counts as blank, so "  " fails a required column
    // just as a missing value does.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// One check: a test that is true when the check fails, paired with the message and column to
// report.
struct Check {
    std::function<bool()> fails;
    AnimalCheckFailure failure;
};

// A whole, real date, not later than today.
bool bornByToday(const AnimalEntry &entry)
{
    const QDate birth = DateEntry::parse(entry.birthDateText, DateEntry::Year::FourDigits);
    // An invalid today sets no upper limit, so only a whole, valid date is then required.
    return birth.isValid() && (!entry.today.isValid() || birth <= entry.today);
}

} // namespace

std::optional<AnimalCheckFailure> AnimalChecks::typed(const RecordSet &animal, const RecordSet &address,
                                                      const AnimalEntry &entry)
{
    const auto emptyLookup = [&](const QString &column) {
        // A lookup fails when its key is blank or, when a listed test is supplied, when the key is
        // not an item of its list. With no listed test, only blankness counts.
        return blank(animal.value(column)) || (entry.listed && !entry.listed(column));
    };
    const auto emptyText = [&](const RecordSet &rows, const QString &column) { return blank(rows.value(column)); };
    // The order of this list is the order of the messages: the animal's columns come before the
    // address's, so with both the name and the street missing only the name is reported.
    const QList<Check> checks = {
        {[&] { return emptyText(animal, "Nome"); }, {"Falta digitar o nome do animal.", "Nome"}},
        {[&] { return emptyLookup("Id_Grupo_Animal"); }, {"Selecione o grupo de animal.", "Id_Grupo_Animal"}},
        {[&] { return emptyLookup("Id_Especie"); }, {"Selecione a espécie do animal.", "Id_Especie"}},
        {[&] { return emptyLookup("Id_Raca"); }, {"Selecione a raça do animal.", "Id_Raca"}},
        {[&] { return emptyLookup("Id_Porte"); }, {"Selecione o porte do animal.", "Id_Porte"}},
        {[&] { return emptyLookup("Id_Pelo"); }, {"Selecione o pelo do animal.", "Id_Pelo"}},
        {[&] { return !bornByToday(entry); },
         {"Falta informar a data de nascimento do animal.", "Data_Nascimento"}},
        {[&] { return emptyText(animal, "Sexo"); }, {"Falta informar o sexo do animal.", "Sexo"}},
        {[&] { return emptyText(animal, "Esterilizado"); },
         {"Falta informar se o animal foi esterilizado.", "Esterilizado"}},
        {[&] { return emptyText(address, "Id_Distrito"); },
         {"Selecione o distrito onde o animal reside.", "Id_Distrito"}},
        {[&] { return emptyText(address, "NUM_BAIR"); },
         {"Falta informar o bairro onde o animal reside.", "NUM_BAIR"}},
        {[&] { return emptyText(address, "TIP_LOGR"); }, {"Falta informar o tipo de logradouro.", "TIP_LOGR"}},
        {[&] { return emptyText(address, "NOM_LOGR"); }, {"Falta informar o logradouro.", "NOM_LOGR"}},
        {[&] { return emptyText(address, "NUM_IMOV_LOGR"); },
         {"Falta informar o número do imóvel.", "NUM_IMOV_LOGR"}},
    };
    for (const Check &check : checks) {
        // The first failing check wins and the later checks are not run.
        if (check.fails())
            return check.failure;
    }
    return std::nullopt;
}
