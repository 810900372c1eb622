// The index tab strip across the top of the main window: the tabs of the current mode, the caption with
// the category, and the five command buttons.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Null until the main window creates the strip.
inline HWND TabStrip = nullptr;

// Creates TabStrip as a child of the main window, ScreenExtent wide and 33 x ScaleFactor high.
void CreateTabStrip(HWND mainWindow);
// The window procedure of class JVK_ABC.
LRESULT TabStripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Pops up the category menu owned by TabStrip; the choice arrives later as a command at the strip.
void ShowCategoryMenu();
// The name of the category with `code` into `name` (of `capacity` characters) and the code; "ALL" and 0
// when no category has that code.
UINT GetCategoryName(UINT code, WCHAR* name, std::size_t capacity);
