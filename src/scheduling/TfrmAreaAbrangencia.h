#pragma once

#include "scheduling/CoverageAreas.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;

// "Área de abrangências": the coverage areas whose residents may take the
// vacancies of the new slot. "Conclu&ir" hands the ticked codes over in
// SelectedCoverageAreas.
class TfrmAreaAbrangencia : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAreaAbrangencia(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *districtList() const { return m_district; }
    QCheckBox *selectAll() const { return m_selectAll; }
    QListWidget *areaList() const { return m_areas; }

    // Lists the areas of the district at `index` of the drop-down ("Todos os
    // distritos" or any other text: every district), none ticked.
    void listAreas(int index);
    void conclude();

private:
    TdtmPrincipal &m_module;
    QList<CoverageAreas::District> m_districts;
    QComboBox *m_district;
    QCheckBox *m_selectAll;
    QListWidget *m_areas;
};
