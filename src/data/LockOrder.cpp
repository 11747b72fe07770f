#include "data/LockOrder.h"

#include <algorithm>

namespace {

const QStringList order = {
    "perfil",
    "form",
    "perfil_form",
    "proprietario",
    "usuario",
    "endereco",
    "animal",
    "endereco_animal",
    "grupo_animal_animal",
    "vacina",
    "ocorrencia",
    "atendimento_particular",
    "histo_muda_proprietario",
    "atendimento",
    "atendimento_profissional",
    "procedimento",
    "medicamento_gasto",
    "receituario",
    "mapa_disponibilidade_agenda",
    "mapa_rascunho",
    "agendamento_especial",
};

// The tables outside the list (catalogues, units, professionals and their
// periods) first, by name; then the listed ones by their place.
std::pair<qsizetype, QString> placeOf(const QString &table)
{
    return {order.indexOf(table), table};
}

} // namespace

QStringList LockOrder::sorted(const QStringList &tables)
{
    QStringList names;
    for (const QString &table : tables)
        names << table.toLower();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return placeOf(a) < placeOf(b); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
