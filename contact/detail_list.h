// The detail window's list: a subclassed owner-drawn list box of variable-height rows, row i showing
// DetailLines line i (label and wrapped value, one text line per line feed).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// Lines are drawn through a buffer of this many characters; a longer line is cut after its last whole
// character that fits, and its row is measured as drawn.
inline constexpr std::size_t DetailDrawCapacity = 256;

// Creates the list in `window` below the header, subclasses it, gives it the focus, makes the row surface
// and adds one row per detail line of the open contact.
HWND CreateDetailList(HWND window, HWND menuBar);
// After a relayout: a selection below the first row is scrolled into view again.
void ShowDetailSelection(HWND list);

// The detail window's measure-item and draw-item messages.
void MeasureDetailRow(HWND window, MEASUREITEMSTRUCT& measure);
void DrawDetailRow(const DRAWITEMSTRUCT& item);

// What row `row` draws: its text cut to DetailDrawCapacity, and its painting (detail_row_paint.cpp).
void DetailDrawText(UINT row, WCHAR (&text)[DetailDrawCapacity]);
void PaintDetailRow(const DRAWITEMSTRUCT& item, HBITMAP surface);
