#pragma once

#include "scheduling/AgendaFilter.h"

#include <QString>

class TdtmPrincipal;
class QWidget;

// "Informação de agendamento.": the appointments of the agenda's filter,
// unit by unit, with the unit's counts by status and one line for each group
// of appointments alike in time, status, species, sex and size.
namespace BookingSummary {

// "Informações...": the summary of the appointments matching the agenda's
// filter, shown modally; listHasRows false gives "Nenhum registro encontrado!".
void show(TdtmPrincipal &module, const AgendaFilter &filter, bool listHasRows, QWidget *agenda);

// The summary text itself, lines separated by "\n". Throws DbError.
QString text(TdtmPrincipal &module, const AgendaFilter &filter);

// Its first line: "Dados dos dia 05/03/2025", "Dados do mês 03/2025" or
// "Dados anual :2025".
QString heading(const AgendaFilter &filter);

} // namespace BookingSummary
