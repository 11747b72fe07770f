#pragma once

#include <QDate>
#include <QHash>
#include <QVariant>
#include <QWidget>

class AddressGroup;
class DateEntry;
class FieldBinder;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class RecordSet;
class TdtmPrincipal;
class TfrmPropAnimal;

// The "Animal" tab of the registration window: the loaded owner's animals,
// one at a time, each with its own address.
class AnimalTab : public QWidget
{
    Q_OBJECT
public:
    AnimalTab(TdtmPrincipal &module, TfrmPropAnimal &window);

    RecordSet &animals() { return *m_animals; }
    RecordSet &address() { return *m_address; }
    AddressGroup &addressGroup() { return *m_addressGroup; }
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    QWidget *control(const QString &column) const;
    QCheckBox *sameAddressBox() const { return m_sameAddress; }
    DateEntry *birthDateBox() const { return m_birthDate; }
    QString ownerNameShown() const;
    bool isEditing() const;

    // Window shown: the look-up lists and the "&Informação..." permission.
    void openLists();
    // The owner was loaded: its animals, selecting the one named (0: none).
    void loadAnimals(qint64 selectAnimal = 0);

    // The actions, as a clerk would click them.
    void appendAnimal();
    void editAnimal();
    bool postAnimal();
    void cancelAnimal();
    void refreshAnimals();
    bool deleteAnimal();
    enum class Move { First, Prior, Next, Last };
    void move(Move where);
    void showInformation();
    void bookAppointment();
    void openOccurrences();
    QWidget *openAgeCalculator();
    void sameAddressClicked();
    // The breed list entered, a breed chosen or the list left.
    void breedListEntered();
    void proposeFromBreed();
    // Written by the age calculator while the animal is inserted or changed.
    void setBirthDate(const QDate &date);

signals:
    void animalChanged(const QVariant &animalKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    QWidget *buildAnimalGroup();
    void bindAnimal();
    void currentAnimalChanged();
    void showBirthDate();
    void birthDateEdited();
    void updateActions();
    void reloadBreeds();
    void copyOwnerAddress();
    void endEditing();
    void presetDefaults();
    bool saveAnimal();
    void reopenAnimals(const QVariant &select = {});
    void mark(const QString &column);
    void clearMarks();
    bool listed(const QString &column) const;
    QComboBox *lookup(const QString &column) const;
    void fillLookup(QComboBox *list, const QString &sql);

    TdtmPrincipal &m_module;
    TfrmPropAnimal &m_window;
    RecordSet *m_animals;
    RecordSet *m_address;
    FieldBinder *m_fields;
    AddressGroup *m_addressGroup;
    QHash<QString, QAction *> m_actions;
    QToolBar *m_toolbar;
    QLabel *m_ownerName;

    QLineEdit *m_code;
    QLineEdit *m_name;
    QComboBox *m_group;
    QComboBox *m_species;
    QComboBox *m_breed;
    QComboBox *m_size;
    QComboBox *m_coat;
    QLineEdit *m_colour;
    DateEntry *m_birthDate;
    QComboBox *m_sex;
    QComboBox *m_sterilised;
    QCheckBox *m_sameAddress;
    bool m_loading = false;
};
