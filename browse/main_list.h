// The main contact list: an owner-data list-view control showing the contacts of `CurrentTab`.
#pragma once

#include "platform/base/types.h"

// The list-view control; null until the main window creates it.
extern HWND ContactList;

// Gives the list the row count of the current tab: first 0, which drops the previous tab's selection and
// scroll position, then the tab's Count. Does nothing while the control does not exist.
void ReloadList();
