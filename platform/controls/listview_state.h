// The list view's state and the pieces of its procedure, shared by listview.cpp (messages and input) and
// listview_paint.cpp (layout and painting). Internal to platform/controls.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/controls/row_model.h"
#include "platform/controls/scroll_bar.h"
#include "platform/window/window.h"

namespace controls {

struct ListViewState {
    RowModel rows;
    int rowHeight = 0;
    COLORREF background = 0;
    std::vector<int> columnWidths;
    // Stylus on the scroll bar: the thumb follows the stylus at the offset where it was taken.
    bool draggingThumb = false;
    int thumbGrabOffset = 0;
    bool stylusOnRows = false;
    // Type-to-find: the characters typed within a second of each other.
    std::u16string search;
    DWORD lastCharTime = 0;
};

ListViewState* FindListView(HWND window);

// Layout (listview_paint.cpp).
// Asks the parent for the row height (WM_MEASUREITEM, ODT_LISTVIEW); the font's height when it does not say.
int MeasureListRowHeight(HWND window);
RECT ListClientRect(HWND window);
// The rows' area: the client area (the scroll bar is in the frame).
RECT ListRowArea(HWND window, const ListViewState& state);
// Shows the vertical bar when the rows are taller than the client area (never a horizontal one) and
// recounts the whole rows a page holds.
void UpdateListLayout(HWND window, ListViewState& state);
bool ListHasScrollBar(HWND window);
// The bar in window coordinates.
ScrollBarGeometry ListScrollBar(HWND window, const ListViewState& state);
void DrawListScrollBar(HWND window, const ListViewState& state);
// The row rectangle in client coordinates (rows above Top() have negative tops).
RECT ListRowRect(HWND window, const ListViewState& state, int row);
// The row under a client point, or -1.
int ListRowAt(HWND window, const ListViewState& state, POINT point);
void InvalidateListRow(HWND window, const ListViewState& state, int row);
void PaintListView(HWND window);

}  // namespace controls
