#pragma once

#include "reports/ReportCatalogue.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class TdtmPrincipal;

// "Seleção de relatório.": the work unit and the period of the report that the
// menu opened it for (038, 039 or 050).
class TfrmSelRelDataUnidade : public QWidget
{
    Q_OBJECT
public:
    TfrmSelRelDataUnidade(TdtmPrincipal &module, const QString &report, QWidget *parent = nullptr);

    // The unit of a text of the list: the number before " - ", 0 for all
    // units ("0 - Todos" or "Todos"); nothing when the text names no unit.
    static std::optional<int> unitOf(const QString &text);
    // The parameters chosen; nothing when the unit is missing.
    std::optional<ReportParameters> selection() const;

private:
    void fillUnits();
    void showReport();

    TdtmPrincipal &m_module;
    QString m_report;
    QComboBox *m_unit;
    QDateEdit *m_from;
    QDateEdit *m_to;
};
