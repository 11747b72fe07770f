#pragma once

#include <QSet>

struct CurrentUser;
class TdtmPrincipal;

// What the logged user's profile opens from the main menu: the profile
// "1000" every entry, any other the entries whose tag is the tag of a form it
// has a row for (the row's flags play no part there).
namespace ProfileRights {

bool seesEveryEntry(const CurrentUser &user);
// The tags of the forms the profile has a row for. Throws DbError.
QSet<int> enabledTags(TdtmPrincipal &module);
// Whether the menu offers the entries of this tag to the profile. Throws DbError.
bool menuOffers(TdtmPrincipal &module, int tag);

}
