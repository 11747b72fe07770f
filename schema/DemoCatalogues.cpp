/*
 * Writes the demo reference tables: breeds, medicines, prescription texts by weight, districts
 * from the demo town, and professionals with their unit links, working hours, one impediment and
 * one extra shift. Breeds, medicines and professionals come from the constant arrays here with
 * fixed ids. breeds() and professionalsOf() read the same arrays, so other demo code can pick
 * values that match what writeCatalogues stores. Every table is written on the caller's
 * transaction, in the order set by writeCatalogues.
 */
#include "schema/DemoModel.h"

#include "data/BulkInsert.h"
#include "schema/DemoTown.h"

namespace {

// Species 1 dogs, 2 cats; sizes 1 small, 2 medium, 3 large; coats 1 short, 2 medium, 3 long.
const Demo::Breed breedList[] = {
    {1, 1, 2, 1, "SEM RAÇA DEFINIDA - SRD"}, {2, 1, 3, 1, "LABRADOR RETRIEVER"}, {3, 1, 1, 2, "POODLE"},
    {4, 1, 1, 1, "PINSCHER"},                {5, 1, 1, 3, "SHIH TZU"},           {6, 1, 3, 2, "PASTOR ALEMÃO"},
    {7, 1, 1, 3, "YORKSHIRE TERRIER"},       {8, 1, 1, 1, "DACHSHUND"},          {9, 1, 3, 1, "ROTTWEILER"},
    {10, 1, 2, 3, "BORDER COLLIE"},          {11, 2, 1, 1, "SEM RAÇA DEFINIDA - SRD"},
    {12, 2, 1, 1, "SIAMÊS"},                 {13, 2, 1, 3, "PERSA"},             {14, 2, 2, 3, "MAINE COON"},
    {15, 2, 1, 3, "ANGORÁ"},
};

// A medicine's unit is its Id_Unidade_Medida.
struct Medicine {
    int id;
    int unit;  // 1 ML, 2 MG, 3 COMPRIMIDO, 4 AMPOLA
    const char *name;
};
const Medicine medicines[] = {
    {1, 1, "ACEPROMAZINA 1%"}, {2, 1, "CETAMINA 10%"},      {3, 1, "XILAZINA 2%"},       {4, 4, "PROPOFOL 1%"},
    {5, 1, "MELOXICAM 0,2%"},  {6, 1, "DIPIRONA 500 MG/ML"}, {7, 3, "TRAMADOL 50 MG"},   {8, 3, "CEFALEXINA 500 MG"},
    {9, 2, "AMOXICILINA"},     {10, 1, "IVERMECTINA 1%"},
};

// The unit is the unit of origin, which is used for working hours and professionalsOf. alsoAt adds
// only extra rows in unidade_trabalho_profissional.
struct Professional {
    int id;
    int unit;
    const char *name;
    const char *email;
    bool inactive;
    QList<int> alsoAt;
};
// Professional 7 is the only inactive one, so professionalsOf(3) returns only professional 4.
const Professional professionals[] = {
    {1, 1, "ANA PAULA RIBEIRO", "ana.ribeiro@orvalho.gov.br", false, {4}},
    {2, 1, "CARLOS EDUARDO MENDES", "carlos.mendes@orvalho.gov.br", false, {}},
    {3, 2, "JULIANA FERREIRA LIMA", "juliana.lima@orvalho.gov.br", false, {}},
    {4, 3, "RODRIGO ALVES NUNES", "rodrigo.nunes@orvalho.gov.br", false, {}},
    {5, 4, "FERNANDA COSTA PRADO", "fernanda.prado@orvalho.gov.br", false, {1}},
    {6, 2, "MARCELO SOUZA DIAS", "marcelo.dias@orvalho.gov.br", false, {}},
    {7, 3, "BENEDITO GOMES ROCHA", "benedito.rocha@orvalho.gov.br", true, {}},
};

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

void writeBreedsAndMedicines(Transaction &tx, const QDateTime &now)
{
    BulkInsert breedRows(tx, "raca", {"Id_Raca", "Nome", "Id_Porte", "Id_Pelo", "Id_Especie", "Ind_Status",
                                      "Inserido_Por", "Inserido_Em"});
    // Every breed is stored as ATIVO, inserted by user 1 at the same time now.
    for (const Demo::Breed &b : breedList)
        breedRows.add({b.id, utf8(b.name), b.size, b.coat, b.species, "ATIVO", 1, now});
    BulkInsert medicineRows(tx, "medicamento", {"Id_Medicamento", "Id_Unidade_Medida", "Nome", "Ind_Status",
                                                "Inserido_Por", "Inserido_Em"});
    for (const Medicine &m : medicines)
        medicineRows.add({m.id, m.unit, utf8(m.name), "ATIVO", 1, now});
}

void writeWeightTexts(Transaction &tx, const QDateTime &now)
{
    BulkInsert texts(tx, "receituario_texto_peso", {"Id_Receituario_texto_Peso", "Peso", "Texto", "Ind_Status",
                                                    "Inserido_Por", "Inserido_Em"});
    // Weights run in ascending order, and each text holds one or two prescription lines ending
    // with a newline.
    const std::pair<double, const char *> rows[] = {
        {5.0, "MELOXICAM 0,2%: 0,5 ML POR VIA ORAL, UMA VEZ AO DIA, POR 3 DIAS.\n"},
        {10.0, "MELOXICAM 0,2%: 1 ML POR VIA ORAL, UMA VEZ AO DIA, POR 3 DIAS.\n"},
        {20.0, "MELOXICAM 0,2%: 2 ML POR VIA ORAL, UMA VEZ AO DIA, POR 3 DIAS.\n"
               "CEFALEXINA 500 MG: 1/2 COMPRIMIDO DE 12 EM 12 HORAS, POR 7 DIAS.\n"},
        {30.0, "MELOXICAM 0,2%: 3 ML POR VIA ORAL, UMA VEZ AO DIA, POR 3 DIAS.\n"
               "CEFALEXINA 500 MG: 1 COMPRIMIDO DE 12 EM 12 HORAS, POR 7 DIAS.\n"},
        {40.5, "MELOXICAM 0,2%: 4 ML POR VIA ORAL, UMA VEZ AO DIA, POR 3 DIAS.\n"
               "CEFALEXINA 500 MG: 1 E 1/2 COMPRIMIDO DE 12 EM 12 HORAS, POR 7 DIAS.\n"},
    };
    // Ids follow the array order, so the 5.0 text is 1 and the 40.5 text is 5.
    int id = 0;
    for (const auto &[weight, text] : rows)
        texts.add({++id, weight, utf8(text), "ATIVO", 1, now});
}

void writeDistricts(Transaction &tx)
{
    BulkInsert districts(tx, "distrito", {"Id_Distrito", "Nome", "Ind_Status"});
    for (const DemoTown::District &d : DemoTown::town().districts)
        districts.add({d.id, d.name, "ATIVO"});
}

// Each professional works Monday to Friday, mornings and afternoons, at the
// unit of origin, from half a year ago to a year ahead.
void writeWorkingHours(Transaction &tx, const QDate &today)
{
    BulkInsert hours(tx, "jornada_trabalho", {"Id_Jornada_Trabalho", "Id_Profissional", "Id_Unidade_Trabalho",
                                              "Data_Hora_Inicial", "Data_Hora_Final", "Id_Dia_Semana", "Controle",
                                              "Status_Registro"});
    // Each row covers the whole span with its daily hours, from 180 days back to 365 days ahead.
    const QDate first = today.addDays(-180), last = today.addDays(365);
    const std::pair<QTime, QTime> periods[] = {{QTime(8, 0), QTime(12, 0)}, {QTime(13, 0), QTime(17, 0)}};
    int id = 0;
    for (const Professional &p : professionals) {
        // Seven professionals, five weekdays and two periods make 70 rows, the inactive
        // professional included.
        for (int weekday = 2; weekday <= 6; ++weekday) {  // dia_semana: Segunda .. Sexta
            for (const auto &[from, to] : periods)
                hours.add({++id, p.id, p.unit, QDateTime(first, from), QDateTime(last, to), weekday, 1, "ATIVO"});
        }
    }
    BulkInsert impediments(tx, "impedimento", {"Id_Impedimento", "Id_Profissional", "Id_Unidade_Trabalho",
                                               "Data_Hora_Inicial", "Data_Hora_Final"});
    // Professional 3 is blocked at unit 2 from 08:00 on day 20 until 17:00 on day 34.
    impediments.add({1, 3, 2, QDateTime(today.addDays(20), QTime(8, 0)), QDateTime(today.addDays(34), QTime(17, 0))});
    BulkInsert extras(tx, "jornada_trabalho_execao", {"Id_Jornada_Trabalho_Execao", "Id_Profissional",
                                                      "Id_Unidade_Trabalho", "Data_Hora_Inicial", "Data_Hora_Final"});
    // The offset is the number of days to Saturday, with Qt numbering Saturday as 6. A Wednesday
    // (3) gives 3 days, and a Saturday gives 0, which is today itself.
    const QDate nextSaturday = today.addDays((6 - today.dayOfWeek() + 7) % 7);
    extras.add({1, 5, 4, QDateTime(nextSaturday, QTime(8, 0)), QDateTime(nextSaturday, QTime(12, 0))});
}

void writeProfessionals(Transaction &tx, const QDateTime &now)
{
    BulkInsert rows(tx, "profissional", {"Id_Profissional", "Id_Unidade_Trabalho", "Nome", "Telefone_celular",
                                         "Email", "Inserido_Por", "Inserido_Em", "Inativo", "Bloqueado",
                                         "Ind_Status"});
    BulkInsert links(tx, "unidade_trabalho_profissional", {"Id_Profissional", "Id_Unidade_Trabalho"});
    for (const Professional &p : professionals) {
        // The phone number comes from the id: id 1 gives 701 and 1037.
        rows.add({p.id, p.unit, utf8(p.name), QString("(37)99%1-%2").arg(700 + p.id).arg(1000 + 37 * p.id),
                  utf8(p.email), 1, now, p.inactive ? "SIM" : "NAO", "NAO", p.inactive ? "INATIVO" : "ATIVO"});
        links.add({p.id, p.unit});
        for (int other : p.alsoAt)
            links.add({p.id, other});
    }
    // Working hours use the same date as the professional rows, taken from now.
    writeWorkingHours(tx, now.date());
}

} // namespace

// Keeps the array order, so for species 2 the SRD breed (id 11) comes first.
QList<Demo::Breed> Demo::breeds(int species)
{
    QList<Breed> list;
    for (const Breed &b : breedList) {
        if (b.species == species)
            list.append(b);
    }
    return list;
}

// Inactive professionals are left out. A unit with no active professional gives an empty list.
QList<int> Demo::professionalsOf(int unit)
{
    QList<int> list;
    for (const Professional &p : professionals) {
        if (p.unit == unit && !p.inactive)
            list.append(p.id);
    }
    return list;
}

void Demo::writeCatalogues(Transaction &tx, const QDateTime &now)
{
    writeBreedsAndMedicines(tx, now);
    writeWeightTexts(tx, now);
    writeDistricts(tx);
    writeProfessionals(tx, now);
}
