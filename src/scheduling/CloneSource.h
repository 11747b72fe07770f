#pragma once

#include "scheduling/AvailabilitySlots.h"

#include <QString>

// The slot handed from the availability map to the cloning window, with the
// names the window shows. One for the process, overwritten by the next
// hand-over.
struct CloneSource {
    AvailabilitySlots::Slot slot;
    QString speciesName;
    QString procedureName;

    static CloneSource &current()
    {
        static CloneSource source;
        return source;
    }
};

// Months added to the server's month to choose the month the cloning window
// shows; 0 at start, kept between openings of the window.
struct CloneMonthOffset {
    static int &current()
    {
        static int offset = 0;
        return offset;
    }
};
