/*
 * Seeds the fixed reference lists with explicit keys, so other code can refer to rows by number.
 * Most lists go through seedNames, which writes one key and one name column. Occurrence types that
 * close a case also get a flag.
 */
#include "schema/SchemaParts.h"

namespace {

// Writes one row per (key, name) pair. Names are decoded as UTF-8 so that accented literals such
// as MÉDIO arrive intact.
void seedNames(Transaction &tx, const QString &table, const QString &key, const QString &nameColumn,
               const QList<std::pair<int, const char *>> &rows)
{
    for (const auto &[id, name] : rows)
        seedRow(tx, table, {{key, id}, {nameColumn, QString::fromUtf8(name)}});
}

} // namespace

void SchemaParts::seedReference(Transaction &tx)
{
    seedNames(tx, "especie", "Id_Especie", "Nome", {{1, "CANINA"}, {2, "FELINA"}});
    seedNames(tx, "porte", "Id_porte", "Descricao", {{1, "PEQUENO"}, {2, "MÉDIO"}, {3, "GRANDE"}});
    seedNames(tx, "pelo", "Id_pelo", "Descricao", {{1, "CURTO"}, {2, "MÉDIO"}, {3, "LONGO"}});
    seedNames(tx, "grupo_Animal", "Id_Grupo_Animal", "Nome",
              {{1, "DOMICILIADO"}, {2, "COMUNITÁRIO"}, {3, "ABRIGO"}});
    seedNames(tx, "Atendimento_status", "Id_Atendimento_Status", "Nome",
              {{1, "AGENDADO"}, {2, "CONFIRMADO"}, {3, "REALIZADO"}, {4, "FALTOU"},
               {5, "REAGENDADO"}, {6, "INAPTO"}, {7, "CANCELADO"}});
    seedNames(tx, "unidade_medida", "Id_Unidade_Medida", "Nome",
              {{1, "ML"}, {2, "MG"}, {3, "COMPRIMIDO"}, {4, "AMPOLA"}});
    // Keys need not be contiguous: castration is stored under key 12.
    seedNames(tx, "tipo_Procedimento", "Id_Tipo_Procedimento", "Nome",
              {{1, "CONSULTA"}, {2, "VACINAÇÃO"}, {3, "MICROCHIPAGEM"}, {12, "CASTRAÇÃO"}});
    // Occurrence keys 2 and 3 get only a name. Keys 1 and 4 are written below with
    // Ind_Finaliza_Caso set to SIM, because seedNames cannot set an extra column.
    seedNames(tx, "tipo_ocorrencia", "Id_Tipo_Ocorrencia", "Nome",
              {{2, "DESAPARECIMENTO"}, {3, "DOAÇÃO"}});
    for (const auto &[id, name] : {std::pair{1, "ÓBITO"}, std::pair{4, "EUTANÁSIA"}}) {
        seedRow(tx, "tipo_ocorrencia", {{"Id_Tipo_Ocorrencia", id}, {"Nome", QString::fromUtf8(name)},
                                        {"Ind_Finaliza_Caso", "SIM"}});
    }
}
