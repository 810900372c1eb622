// The contact window's action list: a subclassed owner-data list view whose row i shows ActionList entry i.
//
// The subclass sees every key first (Left and Backspace go Back, Right opens the details, Up and Down wrap
// around) and widens every repaint to the full width; the list's own procedure does the rest.
#pragma once

#include "platform/base/types.h"

struct DRAWITEMSTRUCT;

// 38 x ScaleFactor + 1.
INT ActionRowHeight();

// Creates the list in `window` below the header, subclasses it, gives it the focus, makes the row surface
// and loads the open contact's actions into it. Sets and answers ActionListWindow.
HWND CreateActionList(HWND window, HWND menuBar);
// Loads the actions of object `oid` again and gives the list their count.
void ReloadActions(DWORD oid);
// After a relayout to `width`: column 1 fills the rest, and the selected row is scrolled into view.
void FitActionColumns(INT width);
void RepaintActionList();

// Paints one row (the contact window's draw-item message) on the list's row surface.
void DrawActionRow(const DRAWITEMSTRUCT& item);
// The painting itself (action_row_paint.cpp).
void PaintActionRow(const DRAWITEMSTRUCT& item, HBITMAP surface);

// View Contact and Right: the detail window over the list, the contact window hidden.
void ShowContactDetails();
