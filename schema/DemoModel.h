#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Transaction;
namespace DemoTown { struct Street; }

// The people, animals and appointments of the demo, planned in memory before
// they are written, so each part can name the others' keys.
namespace Demo {

struct Address {
    int id = 0;
    int street = 0;       // index into DemoTown::town().streets
    int number = 0;
    QString complement;
    QDate since;          // the animal lives here from this date
    bool located = false; // written with map coordinates

    const DemoTown::Street &streetRow() const;
};

struct Owner {
    int id = 0;
    QString name;
    bool company = false;
    QString taxNumber;
    QString identityCard;
    QString homePhone, mobilePhone, messagePhone;
    QString email;
    int unit = 1;
    Address address;
    QDateTime created;
};

struct Animal {
    int id = 0;
    int owner = 0;        // the current owner
    int firstOwner = 0;   // differs after a transfer
    QDate transferred;
    int species = 1, breed = 1, size = 1, coat = 1, group = 1;
    QString name, sex, colour, marks, microchip;
    QDate birth;
    bool sterilised = false;
    bool deceased = false;
    QList<Address> addresses;  // oldest first
    QDateTime created;
};

// The two societies among the owners: community animals and a shelter.
constexpr int protectionSociety = 49;
constexpr int shelter = 50;

struct Registry {
    QList<Owner> owners;
    QList<Animal> animals;

    const Owner &owner(int id) const;
};

// A breed with the size and coat of its standard.
struct Breed {
    int id;
    int species;
    int size;
    int coat;
    const char *name;
};

// Breeds, medicines, weight texts, districts, and the professionals with
// their working hours, impediments and extra hours.
void writeCatalogues(Transaction &tx, const QDateTime &now);
QList<Breed> breeds(int species);
// The active professionals of a unit.
QList<int> professionalsOf(int unit);

// Owners, animals, their addresses and histories, around `today`.
Registry planRegistry(const QDate &today);
void writeRegistry(Transaction &tx, const Registry &registry, const QDateTime &now);

struct Slot {
    int id = 0;
    int unit = 0;
    int species = 1;
    QDateTime at;
    int general = 0, largeFemale = 0;
    int usedGeneral = 0, usedLargeFemale = 0;
    int area = 0;  // 0: open to the whole region
};

struct Appointment {
    int id = 0;
    int animal = 0;
    int owner = 0;
    int bookingUnit = 0;
    int unit = 0;
    QDateTime at;
    int status = 1;
    int insertedBy = 1;
    QDateTime inserted;
    int professional = 0;
    QList<int> procedures;
};

struct Agenda {
    QList<Slot> mapSlots;
    QList<Appointment> appointments;
};

// A month of availability slots around `today`, with the appointments booked
// on them; a realised sterilisation marks its animal sterilised.
Agenda planAgenda(Registry &registry, const QDate &today);
void writeAgenda(Transaction &tx, const Agenda &agenda, const QDateTime &now);

// Leishmaniasis results of the sibling system, some of them for demo dogs.
void writeLeishmaniasisResults(Transaction &tx, const Registry &registry, const QDate &today);

// Fills the flat extraction table from the appointments written.
void refreshExtraction(Transaction &tx);

}
