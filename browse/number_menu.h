// The direct-dial menu over the contact list: the selected contact's numbers, ready dialled.
#pragma once

#include "platform/base/types.h"

// Pops up the menu for the selected row; with no row selected, `fallback` shows the category menu.
void ShowNumberMenu(bool fallback);
// True when any of the five country slots has a name.
bool HasCountryNames();
