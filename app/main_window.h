// The main window: the browse screen's frame, its soft-key menu bar, and what it owns for every screen
// (the shared icons and the tab strip's button picture).
//
// Start at `MainWndProc` in main_window.cpp; the format switches are in format_switches.cpp.
#pragma once

#include "platform/base/types.h"

// Set as soon as the main window is created; its menu bar is null when creating the bar failed.
extern HWND MainWindow;
extern HWND MainMenuBar;

// The shared icons, loaded at creation in the size ScaleFactor selects and kept until exit.
extern HICON FavoriteSelectedIcon;    // favourite mark on a selected list row
extern HICON FavoriteUnselectedIcon;  // favourite mark on an unselected list row
extern HICON FavoriteHeaderIcon;      // favourite mark in the name headers
extern HICON PicturePlaceholderIcon;  // a contact without a picture when there is no default picture
// By the `Icon` of an ActionEntry (0 to 4) and of a DetailLine (0 and 1).
inline constexpr UINT ActionIconCount = 5;
inline constexpr UINT DetailIconCount = 2;
extern HICON ActionIcons[ActionIconCount];
extern HICON DetailIcons[DetailIconCount];

// The picture of the tab strip's five buttons, selected into a memory context the strip copies from.
extern HBITMAP ButtonStripBitmap;
extern HDC ButtonStripDC;

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Replaces MainMenuBar with a new bar for `owner` from menu-bar resource `resource`.
void CreateMainMenuBar(HWND owner, WORD resource);
// Check marks of the "Menu" pop-up, derived from Settings.
void UpdateListFormatChecks();
void UpdateTabModeChecks();
void UpdateNameFormatChecks();

// The format switches of the menu and of the tab strip's buttons: each saves the settings and rebuilds
// what the new value changes, under the wait cursor.
void SwitchListFormat(DWORD listFormat);
void SwitchTabMode(DWORD tabMode);
void SwitchNameFormat(DWORD sortFormat, DWORD nameFormat);

// "CmdButton.bmp" beside the executable, or null.
HBITMAP LoadCommandButtonBitmap();
// Fits the main window and the contact list to the space above the input panel or the menu bar.
void FitToInputPanel(HWND window);
void StartCamera(HWND owner);
