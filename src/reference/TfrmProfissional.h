#pragma once

#include "reference/ProfessionalPeriods.h"
#include "widgets/MaintenanceWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QStandardItemModel;
class QTimeEdit;

// Function 007: the professionals, each with his working hours, impediments
// and extra hours, edited in memory and saved with him.
class TfrmProfissional : public MaintenanceWindow
{
    Q_OBJECT
public:
    enum class List { WorkingHours, Impediments, ExtraHours };

    // The entry fields, buttons and list of one of the three period groups.
    struct PeriodGroup {
        QGroupBox *box = nullptr;
        QLabel *professionalName = nullptr;
        QComboBox *unit = nullptr;
        QDateEdit *firstDate = nullptr;
        QDateEdit *lastDate = nullptr;
        QTimeEdit *startTime = nullptr;
        QTimeEdit *endTime = nullptr;
        QList<QCheckBox *> days;  // working hours only: Domingo .. Sábado
        QPushButton *add = nullptr;
        QPushButton *remove = nullptr;
        QTableView *view = nullptr;
        QStandardItemModel *model = nullptr;
    };

    explicit TfrmProfissional(TdtmPrincipal &module, QWidget *parent = nullptr);

    const PeriodGroup &group(List list) const { return m_groups[int(list)]; }
    const PeriodLists &lists() const { return m_lists; }

    void addPeriod(List list);
    void removePeriod(List list);
    bool postRow() override;
    bool deleteRow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    static MaintenanceDescription describe();
    QWidget *buildGroup(List list, const QString &caption);
    void maskPhones();
    void followStoredLists();
    void reloadLists();
    void showLists();
    void showList(List list);
    QList<Period> &listOf(List list);
    Period typedPeriod(const PeriodGroup &g) const;
    bool refuseOutsideEditing();

    PeriodGroup m_groups[3];
    PeriodLists m_lists;
    bool m_pickersSet = false;
};
