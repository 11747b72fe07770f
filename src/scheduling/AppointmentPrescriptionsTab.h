#pragma once

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

class FieldBinder;
class PrescriptionComposer;
class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class RecordSet;
class TdtmPrincipal;
struct PrescriptionPrint;

// The appointment window's prescriptions: those of the current appointment,
// written with the weight-based and standard texts put in front, and printed
// as the window shows them.
class AppointmentPrescriptionsTab : public QWidget
{
    Q_OBJECT
public:
    // `printed` gives the appointment a printout shows at the moment of
    // printing; the text is the one in the tab.
    AppointmentPrescriptionsTab(TdtmPrincipal &module, std::function<PrescriptionPrint()> printed,
                                QWidget *parent = nullptr);

    // The appointment whose prescriptions the tab shows; null for none.
    // Throws DbError.
    void showAppointment(const QVariant &appointment);

    // The tab's toolbar; false when refused or failed.
    bool append();
    bool edit();
    bool post();
    void cancel();
    bool remove();
    bool refresh();
    // The printout of the text in the tab; refused without an appointment.
    bool print();
    // "&Texto padrão...": the window of the standard text.
    void openStandardText();

    RecordSet &rows() const { return *m_rows; }
    QPlainTextEdit *textBox() const { return m_text; }
    QComboBox *weightList() const { return m_weights; }
    PrescriptionComposer &composer() const { return *m_composer; }
    QLabel *countLabel() const { return m_count; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

private:
    void buildPage();
    void reloadRows();
    void stateChanged();

    TdtmPrincipal &m_module;
    std::function<PrescriptionPrint()> m_printed;
    RecordSet *m_rows;
    FieldBinder *m_binder;
    QVariant m_appointment;
    QHash<QString, QAction *> m_actions;

    QPlainTextEdit *m_text;
    QComboBox *m_weights;
    PrescriptionComposer *m_composer;
    QLabel *m_count;
};
