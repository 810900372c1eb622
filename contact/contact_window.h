// The contact window: the open contact's name header over its action list (numbers and addresses).
#pragma once

#include "platform/base/types.h"

// The open contact window, or null.
extern HWND ContactWindow;

// Opens the contact window for SelectedTab and SelectedPosition, owned by `owner` (ContactList).
void OpenContactWindow(HWND owner);
// The window procedures of classes JVK_CONTACT_MAIN and JVK_CONTACT_NAME.
LRESULT ContactWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ContactNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
