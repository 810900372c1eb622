// The list view's layout and painting: rows, the area below them and the scroll bar.
#include <algorithm>

#include "platform/controls/listview.h"
#include "platform/controls/listview_state.h"
#include "platform/controls/owner_draw.h"
#include "platform/controls/scroll_frame.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {

RECT ListClientRect(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

RECT ListRowArea(HWND window, const ListViewState&) {
    // The bar needs no deduction, since it lies outside the client area.
    return ListClientRect(window);
}

bool ListHasScrollBar(HWND window) {
    // The style bit is the only record of whether the bar is shown; ListViewState keeps no copy to
    // be held in step.
    return GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL;
}

void UpdateListLayout(HWND window, ListViewState& state) {
    const RECT client = ListClientRect(window);
    // Counted in 64 bits, because a large count times the row height does not fit an int.
    const long long rowsHeight = static_cast<long long>(state.rows.Count()) * state.rowHeight;
    ShowFrameScrollBars(window, rowsHeight > client.bottom - client.top, false);
    // Only whole rows count: 100 pixels hold five rows of 20 but one of 70, and a list lower than
    // a row gets 0. Before WM_CREATE has set the height, 1 avoids dividing by zero. The height
    // read above still holds after the bar changes, as a vertical bar takes only width.
    state.rows.SetPageRows(state.rowHeight > 0 ? (client.bottom - client.top) / state.rowHeight : 1);
}

ScrollBarGeometry ListScrollBar(HWND window, const ListViewState& state) {
    return LayoutScrollBar(VerticalBarRoom(window), true, state.rows.Count(), state.rows.PageRows(),
                           state.rows.Top());
}

void DrawListScrollBar(HWND window, const ListViewState& state) {
    if (!ListHasScrollBar(window)) return;
    // A window DC is needed because a client DC cannot draw in the frame.
    if (HDC dc = GetWindowDC(window)) {
        DrawScrollBar(dc, ListScrollBar(window, state));
        ReleaseDC(window, dc);
    }
}

RECT ListRowRect(HWND window, const ListViewState& state, int row) {
    const RECT area = ListRowArea(window, state);
    LONG right = area.right;
    // Columns decide the row's width, which can be smaller or larger than the list's. Without
    // columns the row is as wide as the area.
    if (!state.columnWidths.empty()) {
        long long sum = 0;
        for (const int width : state.columnWidths) sum += width;
        right = static_cast<LONG>(std::min<long long>(area.left + sum, 0x7FFFFFFF));
    }
    // Rows are placed relative to the top one: with row 5 at the top and a height of 20, row 3
    // starts at -40.
    const long long top = area.top + static_cast<long long>(row - state.rows.Top()) * state.rowHeight;
    // The limit lies far outside the window, yet leaves room to add the row height below without
    // overflow.
    const LONG clampedTop = static_cast<LONG>(std::clamp<long long>(top, -0x3FFFFFFF, 0x3FFFFFFF));
    return RECT{area.left, clampedTop, right, clampedTop + state.rowHeight};
}

int ListRowAt(HWND window, const ListViewState& state, POINT point) {
    const RECT area = ListRowArea(window, state);
    // The whole width of the area counts, even to the right of the last column.
    if (state.rowHeight <= 0 || point.x < area.left || point.x >= area.right || point.y < area.top ||
        point.y >= area.bottom) {
        return -1;
    }
    // With row 5 at the top and a height of 20, a point 65 pixels down is on row 5 + 3 = 8.
    const long long row = state.rows.Top() + (point.y - area.top) / state.rowHeight;
    return row < state.rows.Count() ? static_cast<int>(row) : -1;
}

void InvalidateListRow(HWND window, const ListViewState& state, int row) {
    if (row < 0 || row >= state.rows.Count()) return;
    const RECT area = ListRowArea(window, state);
    RECT rect = ListRowRect(window, state, row);
    // Rows out of view need no painting, so callers may pass a row without checking where it is.
    if (rect.bottom <= area.top || rect.top >= area.bottom) return;
    rect.left = area.left;
    rect.right = area.right;  // the row is drawn across the whole width
    InvalidateRect(window, &rect, FALSE);
}

int MeasureListRowHeight(HWND window) {
    int fontHeight = 16;
    if (HDC dc = GetDC(window)) {
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) fontHeight = metrics.tmHeight + 2 * ThemeScale();
        ReleaseDC(window, dc);
    }
    // Only an owner-drawn list asks its parent; others take the height from the font.
    if (!(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & LVS_OWNERDRAWFIXED)) return fontHeight;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    // The font's height is offered as the default, and stands if the parent does not answer.
    measure.itemHeight = static_cast<UINT>(fontHeight);
    SendMessageW(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    constexpr UINT kTallestRow = 4096;
    // An answer of 0 falls back to the font's height, and a huge one is cut to 4096, which keeps
    // the sums in ListRowRect within range.
    return measure.itemHeight > 0 ? static_cast<int>(std::min(measure.itemHeight, kTallestRow)) : fontHeight;
}

namespace {

bool Overlaps(const RECT& a, const RECT& b) {
    // Right and bottom edges are exclusive, so rectangles that merely touch do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Asks the parent to draw each row that the paint area touches; returns the lower edge of the last row.
LONG DrawRows(HWND window, HDC dc, const RECT& paintArea) {
    const HWND parent = GetParent(window);
    const UINT id = static_cast<UINT>(GetDlgCtrlID(window));
    const bool focused = GetFocus() == window;
    const RECT area = ListRowArea(window, *FindListView(window));
    LONG below = area.top;
    for (int row = FindListView(window)->rows.Top();; ++row) {
        // The parent may change the list while it draws a row; the state is looked up afresh each time.
        const ListViewState* state = FindListView(window);
        if (state == nullptr || row >= state->rows.Count()) break;
        const RECT rect = ListRowRect(window, *state, row);
        if (rect.top >= area.bottom) break;
        // Noted before the overlap test, so that rows skipped there are not taken for empty space
        // and painted over.
        below = rect.bottom;
        if (!Overlaps(RECT{area.left, rect.top, area.right, rect.bottom}, paintArea)) continue;
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTVIEW;
        draw.CtlID = id;
        draw.itemID = static_cast<UINT>(row);
        draw.itemAction = ODA_DRAWENTIRE;
        if (row == state->rows.Selected()) draw.itemState |= ODS_SELECTED;
        // The focus mark needs the window to have the focus, while the selection is passed on
        // regardless.
        if (focused && row == state->rows.Focused()) draw.itemState |= ODS_FOCUS;
        draw.hwndItem = window;
        draw.hDC = dc;
        draw.rcItem = rect;
        // Set again for each row, because the parent draws into the same DC and may leave other
        // colours in it.
        SetBkColor(dc, state->background);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    }
    return below;
}

}  // namespace

void PaintListView(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    // Tested only after BeginPaint, so that the update region is validated and EndPaint is reached
    // with or without a state.
    if (FindListView(window) != nullptr) {
        const LONG below = DrawRows(window, dc, paint.rcPaint);
        // Looked up again, since the parent may have destroyed the list while drawing its rows.
        if (const ListViewState* state = FindListView(window)) {
            RECT rest = ListRowArea(window, *state);
            // Three rows of 20 in a list 100 high leave 60 to 100 to fill. With no rows `below` is
            // the area's top, and the whole area is filled.
            rest.top = std::max(rest.top, below);
            FillSolid(dc, rest, state->background);
            // Drawing the bar with every paint moves the thumb after a scroll, which itself only
            // invalidates the client area.
            DrawListScrollBar(window, *state);
        }
    }
    EndPaint(window, &paint);
}

}  // namespace controls
