#pragma once

#include <QVariant>

// The appointment to book, handed from the window that asks for it to the
// appointment window, which reads it and clears it. One for the process,
// overwritten by the next hand-over.
struct AppointmentRequest {
    enum Mode { None = 0, BookForAnimal = 1 };

    int mode = None;
    QVariant ownerId;
    QVariant animalId;
    // The unit where the care takes place: the loaded owner's unit.
    QVariant unit;

    void clear() { *this = AppointmentRequest(); }

    static AppointmentRequest &current()
    {
        static AppointmentRequest request;
        return request;
    }
};
