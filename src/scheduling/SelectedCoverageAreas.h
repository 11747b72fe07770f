#pragma once

#include <QList>

// The coverage areas chosen for the next new slot of the availability map,
// handed from the coverage-area window to the map, which empties it after
// every save and on "Cancelar". One for the process.
struct SelectedCoverageAreas {
    QList<int> codes;

    void clear() { codes.clear(); }

    static SelectedCoverageAreas &current()
    {
        static SelectedCoverageAreas areas;
        return areas;
    }
};
