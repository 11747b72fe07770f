#pragma once

#include "data/RowValues.h"
#include "widgets/FunctionWindow.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <QWidget>

class AppointmentDaySummary;
class AppointmentItemsTab;
class AppointmentPrescriptionsTab;
class FieldBinder;
class OwnerLookup;
class QAction;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class RecordSet;
class TdtmPrincipal;
struct PrescriptionPrint;

// The appointments of one animal ("Novo atendimento."): date and time, the
// unit where the care takes place, status, surgery authorisation and the
// animal's sterilised flag; on further tabs what was done in the appointment
// and a summary of the unit's day. A new appointment sends its notice.
//
// Opened for the animal of an AppointmentRequest (a new appointment at the
// requested unit, dated by the server), or by the agenda on a day and an
// appointment through showAppointments(). Closing clears the request's ids.
class TfrmAgendaNovoAtendimento : public QWidget, public FunctionWindow
{
    Q_OBJECT
public:
    explicit TfrmAgendaNovoAtendimento(TdtmPrincipal &module, QWidget *parent = nullptr);
    ~TfrmAgendaNovoAtendimento() override;

    QList<QAction *> actionsGatedBy(Flag flag) const override;

    // The agenda's opening: its day, and the appointment chosen there or,
    // when none is, every appointment of that day.
    void showAppointments(const QDate &day, const QVariant &appointment);

    // The toolbar's actions; false when refused or failed.
    bool append();
    bool edit();
    void cancel();
    bool refresh();
    bool save();
    bool remove();
    // "&Autor. cirurgia...": the form of the saved appointment in a preview.
    bool printAuthorisation();
    // "&Receituário...": the current prescription as the window shows it.
    bool printPrescription();

    // The controls, as a clerk would use them.
    RecordSet &appointments() { return *m_appointments; }
    OwnerLookup *ownerList() const { return m_owner; }
    QComboBox *animalList() const { return m_animal; }
    QDateEdit *dateBox() const { return m_date; }
    QLineEdit *hourBox() const { return m_hour; }
    QLineEdit *keyBox() const { return m_key; }
    QComboBox *statusList() const { return m_status; }
    QComboBox *unitList() const { return m_unit; }
    QComboBox *sterilisedList() const { return m_sterilised; }
    QRadioButton *authorisedButton(bool yes) const { return yes ? m_authorisedYes : m_authorisedNo; }
    QTabWidget *tabs() const { return m_tabs; }
    AppointmentItemsTab &professionals() const { return *m_professionals; }
    AppointmentItemsTab &procedures() const { return *m_procedures; }
    AppointmentItemsTab &medicines() const { return *m_medicines; }
    AppointmentPrescriptionsTab &prescriptions() const { return *m_prescriptions; }
    AppointmentDaySummary &daySummary() const { return *m_summary; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

private:
    QWidget *buildIdentification();
    void buildToolbar();
    void loadChoices();
    void openForRequest();
    void openList(const QString &where, const RowValues &bound, const QVariant &select = {});
    void startNew(const QVariant &owner, const QVariant &animal, const QVariant &unit);
    void appointmentChanged();
    void stateChanged();
    void showOwnerAndAnimal(const QVariant &owner, const QVariant &animal);
    void reloadAnimals(const QVariant &select);
    void ownerChosen();
    void animalChosen();
    void authorisationChosen();
    QWidget *fieldOf(int checkedField) const;
    bool isOwnRequest() const { return !m_requestedOwner.isNull(); }
    PrescriptionPrint prescriptionValues() const;

    TdtmPrincipal &m_module;
    RecordSet *m_appointments;
    FieldBinder *m_binder;
    QHash<QString, QAction *> m_actions;
    QVariant m_requestedOwner;
    QVariant m_requestedAnimal;
    QString m_listWhere;  // which appointments are listed; empty until an opening or a save says
    RowValues m_listBound;
    bool m_showing = false;

    QLineEdit *m_animalCode;
    QComboBox *m_animal;
    QLineEdit *m_ownerCode;
    OwnerLookup *m_owner;
    QDateEdit *m_date;
    QLineEdit *m_hour;
    QLineEdit *m_key;
    QComboBox *m_status;
    QComboBox *m_unit;
    QComboBox *m_sterilised;
    QButtonGroup *m_authorised;
    QRadioButton *m_authorisedYes;
    QRadioButton *m_authorisedNo;
    QTabWidget *m_tabs;
    AppointmentItemsTab *m_professionals;
    AppointmentItemsTab *m_procedures;
    AppointmentItemsTab *m_medicines;
    AppointmentPrescriptionsTab *m_prescriptions;
    AppointmentDaySummary *m_summary;
};
