#pragma once

#include <QVariant>
#include <optional>
#include <utility>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QTableWidget;
class TdtmPrincipal;

// The "Vacinas" tab: the vaccinations, reasons for not vaccinating and
// vaccination incidents of the current animal, added and deleted one at a time.
class VaccinationTab : public QWidget
{
    Q_OBJECT
public:
    VaccinationTab(TdtmPrincipal &module, QWidget *parent = nullptr);

    QComboBox *vaccineList() const { return m_vaccine; }
    QComboBox *reasonList() const { return m_reason; }
    QComboBox *incidentList() const { return m_incident; }
    QDateEdit *dateBox() const { return m_date; }
    QTableWidget *grid() const { return m_grid; }

    // Window shown: the three catalogues.
    void openLists();
    // The current animal changed (null: none saved).
    void load(const QVariant &animalKey);

    bool insertRecord();
    bool deleteRecord();

private:
    void loadGrid();
    void showFirstRecord();
    std::optional<std::pair<QString, QComboBox *>> failedCheck() const;
    bool sameRecordExists();
    void fillCatalogue(QComboBox *list, const QString &table, const QString &key);

    TdtmPrincipal &m_module;
    QVariant m_animal;
    QComboBox *m_vaccine;
    QComboBox *m_reason;
    QComboBox *m_incident;
    QDateEdit *m_date;
    QTableWidget *m_grid;
};
