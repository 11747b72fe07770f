#pragma once

class TdtmPrincipal;

// A believable fictional town for demonstration and training: its streets in
// the street database, leishmaniasis results in the sibling database, and
// owners, animals, histories, professionals, availability slots and
// appointments around today in the main database. The same data on every load
// (only the dates follow the server's today). The street and sibling parts are
// written only into databases that hold none yet. Throws DbError.
namespace DemoData {
void load(TdtmPrincipal &module);
// Whether the main database holds neither the demo nor any registry of its
// own: no owners, no animals, no breeds. The demo's main part is written in
// one transaction, so a load that was cut off leaves the database wanting it.
bool wanted(TdtmPrincipal &module);
}
