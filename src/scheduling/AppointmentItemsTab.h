#pragma once

#include <QHash>
#include <QVariant>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class RecordSet;
class TdtmPrincipal;

// One of the appointment window's tabs of what was done in an appointment:
// its professionals, its procedures or the medicines spent, each chosen from
// a list and added ("&Incluir") or deleted ("&Excluir") one at a time. Only an
// appointment already saved takes them.
class AppointmentItemsTab : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Professionals, Procedures, Medicines };

    AppointmentItemsTab(TdtmPrincipal &module, Kind kind, QWidget *parent = nullptr);

    // The appointment whose items the tab shows and takes; null for none.
    // Throws DbError.
    void showAppointment(const QVariant &appointment);
    // Reads the choice list again (the professionals each time the tab is
    // entered). Throws DbError.
    void reloadChoices();

    bool include();
    bool remove();
    // "&Agenda prof.": the professionals' agenda dialog, as the menu opens it.
    QWidget *openProfessionalAgenda();

    QComboBox *choiceList() const { return m_choice; }
    QLineEdit *quantityBox() const { return m_quantity; }
    QTableView *grid() const { return m_grid; }
    RecordSet &rows() const { return *m_rows; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPage();
    void reloadRows();
    void choiceChanged();
    QString nameOf(const QVariant &key) const;
    QString unitOf(const QVariant &medicine) const;
    void enableActions();

    TdtmPrincipal &m_module;
    Kind m_kind;
    RecordSet *m_rows;
    QVariant m_appointment;
    QHash<qint64, QString> m_names;
    QHash<qint64, QString> m_units;
    QHash<QString, QAction *> m_actions;

    QComboBox *m_choice = nullptr;
    QLabel *m_unit = nullptr;
    QLineEdit *m_quantity = nullptr;
    QTableView *m_grid = nullptr;
};
