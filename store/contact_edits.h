// Edits of the chosen contact (SelectedTab, SelectedPosition) in the store: marking or unmarking it as a
// favourite, and deleting it.
#pragma once

// Adds or removes the "Favorites" category in the store and flips the record's IsFavorite; in letter-group
// mode the "Fav" list follows at once (kept sorted), and a contact chosen on that list and taken out of it
// stays chosen through its place in another list. Category tabs and CategoryCodes keep the old state
// until the next start.
void ToggleFavorite();
// Deletes the chosen contact from the store; true when the connection closed cleanly. The caller marks
// the record removed and takes it out of the lists either way.
bool DeleteChosenContact();
