// The frame the contact window and the detail window share: a popup below the shell's top bar with a
// soft-key menu bar, a name header across the top and a list filling the rest.
#pragma once

#include <initializer_list>

#include "platform/base/types.h"

// Header height, 40 x ScaleFactor + 1; the list starts right below it.
INT NameHeaderHeight();

// The menu bar for `window` from menu resource `menu`; null when it cannot be made.
HWND CreateScreenMenuBar(HWND window, WORD menu);
// With a menu bar of height h: x 0, y h, the screen's width, the screen's height less 2h, not repainted.
// Without one the window keeps its default place.
void PlaceBetweenBars(HWND window, HWND menuBar);
// The list's rectangle at creation (left, top, width, height in `right`/`bottom` as right and bottom
// edges): below the header, as high as the window less the header. Without a menu bar it fills the
// client area below the header.
RECT ListRectangle(HWND window, HWND menuBar);
// Fits `window` and `list` above the menu bar, or above the input panel when it is open, without
// repainting. Answers the window's new width.
INT FitAboveBars(HWND window, HWND list, HWND menuBar);

// The paint message of a subclassed list: widens what is to be painted to the full client width, so rows
// are always repainted whole, before the list's own procedure paints.
void WidenUpdateToFullWidth(HWND list);

// True when the screen is not taller than wide: Backspace then goes Back.
bool BackspaceGoesBack();

// A header's or a row's off-screen surface, compatible with `window`'s display.
HBITMAP CreateSurface(HWND window, INT width, INT height);
// Deletes *surface when there is one and sets it to null.
void DeleteSurface(HBITMAP* surface);
// Deletes an older *surface and makes a new one.
void RemakeSurface(HBITMAP* surface, HWND window, INT width, INT height);
// Destroys each window that is there and forgets it.
void DestroyParts(std::initializer_list<HWND*> parts);
