// The detail window: every detail line of the open contact under its name header.
#pragma once

#include "platform/base/types.h"

// The open detail window, or null.
extern HWND DetailWindow;

// Opens the detail window for the open contact, owned by `owner` (the contact window's action list).
void OpenDetailWindow(HWND owner);
// The window procedures of classes JVK_DETAIL_MAIN and JVK_DETAIL_NAME.
LRESULT DetailWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DetailNameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
