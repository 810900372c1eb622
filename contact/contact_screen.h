// What the contact window shares with the detail window and the communication actions: its action list,
// its selection and the contact it shows. The detail window and the actions only read these.
#pragma once

#include "platform/base/types.h"

// The contact window's action list, or null.
extern HWND ActionListWindow;

// The selected row of the action list that names an entry of `ActionList`, or -1.
int SelectedActionRow();

// The `ContactTable` position of the open contact (SelectedTab, SelectedPosition); false when that pair
// names no entry of the tab lists.
bool OpenContactPosition(UINT* position);
