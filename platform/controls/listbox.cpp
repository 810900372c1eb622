// The list box: rows of their own heights drawn by the parent, scrolled by whole rows vertically and by
// pixels horizontally. Start reading at ListBoxProcedure.
#include "platform/controls/listbox.h"

#include <algorithm>
#include <vector>

#include "platform/controls/control_state.h"
#include "platform/controls/owner_draw.h"
#include "platform/controls/registration.h"
#include "platform/controls/scroll_bar.h"
#include "platform/controls/scroll_frame.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// The height is settled once, when the row is inserted, and later layout, scrolling and hit
// testing read the stored value without asking the parent again.
struct ListBoxItem {
    DWORD_PTR data = 0;
    int height = 0;
};

struct ListBoxState {
    std::vector<ListBoxItem> items;
    // Index of the first row shown. Apart from OnReset, which sets it to 0, it changes through
    // ScrollTo, which keeps it between 0 and LastTop.
    int top = 0;
    // -1 means no row is selected. OnInsert and OnDelete shift it so that it stays with the same
    // row.
    int selected = -1;
    int extent = 0;         // LB_SETHORIZONTALEXTENT
    int horizontal = 0;     // pixels scrolled to the left
    int fixedHeight = 0;    // rows of a list box that is not LBS_OWNERDRAWVARIABLE, once asked
    // Kept apart from the window's current style, because LayOut reads the style to learn which
    // bars are shown now.
    DWORD allowedBars = 0;  // WS_VSCROLL and WS_HSCROLL as the list box was made
    enum class Drag { None, Vertical, Horizontal } drag = Drag::None;
    // Distance along the bar from the start of the thumb to the point where it was pressed; it has
    // meaning only while drag is not None.
    int grabOffset = 0;
};

ControlStates<ListBoxState>& States() {
    static ControlStates<ListBoxState> states;
    return states;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}
int ItemCount(const ListBoxState& state) {
    return static_cast<int>(state.items.size());
}
void InvalidateAll(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

long long TotalHeight(const ListBoxState& state) {
    long long total = 0;
    for (const ListBoxItem& item : state.items) total += item.height;
    return total;
}

// The rows fill the client area; the bars are in the frame (scroll_frame.h).
struct Layout {
    RECT rows{};
    bool vertical = false;
    bool horizontal = false;
};

// The two flags come from the style as it is at this moment, so a change that can show or hide a
// bar needs UpdateBars before the layout is used for scrolling.
Layout LayOut(HWND window, const ListBoxState&) {
    Layout layout;
    GetClientRect(window, &layout.rows);
    const DWORD style = StyleOf(window);
    layout.vertical = style & WS_VSCROLL;
    layout.horizontal = style & WS_HSCROLL;
    return layout;
}

// Shows each bar the list box was made with when its rows need it. Each bar takes room the other may then
// need, so the choice is made twice.
void UpdateBars(HWND window, ListBoxState& state) {
    if (!(state.allowedBars & (WS_VSCROLL | WS_HSCROLL))) return;
    const SIZE full = ClientSizeWithoutBars(window);
    bool vertical = false;
    bool horizontal = false;
    // Both sizes are taken before either flag changes, so a pass works with the bars the previous
    // pass chose. With a 100 by 100 area, bars 10 thick, rows 95 high and an extent of 105, the
    // first pass picks only the horizontal bar; the second has a height of 90 left and adds the
    // vertical one.
    for (int pass = 0; pass < 2; ++pass) {
        const int height = full.cy - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0);
        const int width = full.cx - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        vertical = (state.allowedBars & WS_VSCROLL) && TotalHeight(state) > height;
        horizontal = (state.allowedBars & WS_HSCROLL) && state.extent > width;
    }
    ShowFrameScrollBars(window, vertical, horizontal);
}

// The highest top row that still leaves no empty space below the last row.
int LastTop(const ListBoxState& state, int rowsHeight) {
    long long height = 0;
    // Walks up from the end while one more row still fits. Four rows of 20 in a height of 50 go
    // from 4 to 3 to 2 and stop there, as a third row would need 60.
    int top = ItemCount(state);
    while (top > 0 && height + state.items[top - 1].height <= rowsHeight) height += state.items[--top].height;
    // When even the last row is taller than the box the walk never starts, and top would be one
    // past the end; this brings it back to the last row, or to 0 for an empty list.
    return std::min(top, std::max(ItemCount(state) - 1, 0));
}

// Rows wholly shown from `top` down (at least one).
int RowsOnPage(const ListBoxState& state, int top, int rowsHeight) {
    long long height = 0;
    int rows = 0;
    for (int i = top; i < ItemCount(state) && height + state.items[i].height <= rowsHeight; ++i, ++rows) {
        height += state.items[i].height;
    }
    // The minimum of one covers a first row taller than the box as well as an empty list, so that
    // callers can step by the result without standing still.
    return std::max(rows, 1);
}

// Rows wholly shown on a page that ends with `bottom` (at least one).
int RowsEndingAt(const ListBoxState& state, int bottom, int rowsHeight) {
    long long height = 0;
    int rows = 0;
    for (int i = bottom; i >= 0 && height + state.items[i].height <= rowsHeight; --i, ++rows) {
        height += state.items[i].height;
    }
    return std::max(rows, 1);
}

int RowsHeight(const Layout& layout) {
    return layout.rows.bottom - layout.rows.top;
}
int RowsWidth(const Layout& layout) {
    return layout.rows.right - layout.rows.left;
}

// Accepts any target and clamps it. Passing the present top is useful too: after rows are removed
// or the box grows, it pulls the view back so that no needless gap is left at the end.
bool ScrollTo(HWND window, ListBoxState& state, int top) {
    const int clamped = std::clamp(top, 0, LastTop(state, RowsHeight(LayOut(window, state))));
    if (clamped == state.top) return false;
    state.top = clamped;
    InvalidateAll(window);
    return true;
}

void ScrollHorizontally(HWND window, ListBoxState& state, int position) {
    const Layout layout = LayOut(window, state);
    // std::clamp needs an upper bound that is not below the lower one, hence the inner maximum
    // when the extent is narrower than the box. An extent of 300 in a width of 200 gives positions
    // 0 to 100.
    const int clamped = std::clamp(position, 0, std::max(state.extent - RowsWidth(layout), 0));
    if (clamped == state.horizontal) return;
    state.horizontal = clamped;
    InvalidateAll(window);
}

// The index must be that of an existing row, which both callers check first. The row need not be
// in view: with top at 3 and rows of 20, row 1 starts 40 pixels above the client area.
RECT ItemRect(const Layout& layout, const ListBoxState& state, int index) {
    long long y = layout.rows.top;
    if (index >= state.top) {
        for (int i = state.top; i < index; ++i) y += state.items[i].height;
    } else {
        for (int i = index; i < state.top; ++i) y -= state.items[i].height;
    }
    // The bound leaves room to add a row height of up to 32767 below without overflowing a LONG.
    const LONG top = static_cast<LONG>(std::clamp<long long>(y, -0x3FFFFFFF, 0x3FFFFFFF));
    // Rows are as wide as the box, or as the horizontal extent when that is wider and scrolls.
    const int width = layout.horizontal ? std::max(RowsWidth(layout), state.extent) : RowsWidth(layout);
    const LONG left = layout.rows.left - state.horizontal;
    return RECT{left, top, left + width, top + state.items[index].height};
}

// Scrolls as little as possible: a row above the view becomes the top row, a row below it becomes
// the last one wholly shown, and a row already wholly shown moves nothing.
void EnsureVisible(HWND window, ListBoxState& state, int index) {
    if (index < state.top) {
        ScrollTo(window, state, index);
        return;
    }
    const Layout layout = LayOut(window, state);
    const int rowsHeight = RowsHeight(layout);
    // RowsOnPage is at least one, so a top row taller than the box counts as visible and is left
    // where it is.
    if (index < state.top + RowsOnPage(state, state.top, rowsHeight)) return;
    // The lowest top from which the row is wholly on the page (or at the top when it is taller).
    long long height = state.items[index].height;
    // With rows of 20 and a height of 50, reaching row 4 starts at top 4, takes in row 3 for a
    // total of 40, and stops because row 2 would make 60. Rows 3 and 4 are then shown.
    int top = index;
    while (top > 0 && height + state.items[top - 1].height <= rowsHeight) height += state.items[--top].height;
    ScrollTo(window, state, top);
}

// An index outside the list clears the selection. Changes asked for by message pass byUser as
// false, so the parent is not notified of what it did itself.
void Select(HWND window, ListBoxState& state, int index, bool byUser) {
    const int before = state.selected;
    state.selected = (index >= 0 && index < ItemCount(state)) ? index : -1;
    if (state.selected >= 0) EnsureVisible(window, state, state.selected);
    InvalidateAll(window);
    // Sent last, when the selection and scroll position are already in place, so the parent can
    // query them from its handler. That handler may also change the list, so nothing here uses the
    // state afterwards.
    if (byUser && before != state.selected && (StyleOf(window) & LBS_NOTIFY)) {
        SendMessageW(GetParent(window), WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(window));
    }
}

int MeasureItem(HWND window, ListBoxState& state, int index, DWORD_PTR data) {
    const bool variable = StyleOf(window) & LBS_OWNERDRAWVARIABLE;
    // One answer serves all rows for the life of the window; OnReset does not clear it, so rows
    // added after a reset take the same height.
    if (!variable && state.fixedHeight > 0) return state.fixedHeight;
    int fontHeight = 16;
    if (HDC dc = GetDC(window)) {
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) fontHeight = metrics.tmHeight;
        ReleaseDC(window, dc);
    }
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    measure.itemID = static_cast<UINT>(index);
    measure.itemWidth = static_cast<UINT>(std::max(RowsWidth(LayOut(window, state)), 0));
    // The font height is only a proposal: it stands if the parent leaves the field alone. It is 16
    // when no device context or metrics can be had.
    measure.itemHeight = static_cast<UINT>(fontHeight);
    measure.itemData = data;
    SendMessageW(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    constexpr UINT kTallestRow = 32767;
    // A height of 0 becomes 1, so each row advances the layout. The comparison is unsigned, so a
    // negative number stored by the parent reads as a huge one and becomes 32767.
    const int height = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, kTallestRow));
    if (!variable) state.fixedHeight = height;
    return height;
}

LRESULT OnInsert(HWND window, ListBoxState& state, int at, DWORD_PTR data) {
    if (ItemCount(state) >= kListBoxCapacity) return LB_ERRSPACE;
    // LB_ADDSTRING passes -1 to append. A position beyond the end also appends instead of failing.
    if (at < 0 || at > ItemCount(state)) at = ItemCount(state);
    // Measured before it is added, as the parent may look at the list while it answers.
    const int height = MeasureItem(window, state, at, data);
    // While answering, the parent may have destroyed the window or altered the rows, so the state
    // is looked up anew and the position is checked against the count as it is now. Position 5 in
    // a list cut to 3 rows becomes 3.
    ListBoxState* still = States().Find(window);
    if (still == nullptr) return LB_ERR;
    at = std::min(at, ItemCount(*still));
    still->items.insert(still->items.begin() + at, ListBoxItem{data, height});
    // Inserting at or above the selected row pushes it down: with row 2 selected, an insertion at
    // 2 makes it 3. No selection, -1, is below any position and stays.
    if (still->selected >= at) ++still->selected;
    UpdateBars(window, *still);
    InvalidateAll(window);
    return at;
}

LRESULT OnDelete(HWND window, ListBoxState& state, int index) {
    if (index < 0 || index >= ItemCount(state)) return LB_ERR;
    state.items.erase(state.items.begin() + index);
    // Deleting the selected row clears the selection without a notification. The -1 set here
    // cannot pass the next test, so it is not lowered again; deleting row 1 with row 3 selected
    // gives 2.
    if (state.selected == index) state.selected = -1;
    if (state.selected > index) --state.selected;
    // The bars come first because hiding one changes the row area that ScrollTo measures. The
    // explicit repaint is needed as ScrollTo repaints only when the top row moves.
    UpdateBars(window, state);
    ScrollTo(window, state, state.top);
    InvalidateAll(window);
    return ItemCount(state);
}

// The horizontal extent and the shared row height survive, so rows added next are laid out with
// them.
LRESULT OnReset(HWND window, ListBoxState& state) {
    state.items.clear();
    state.top = 0;
    state.selected = -1;
    state.horizontal = 0;
    UpdateBars(window, state);
    InvalidateAll(window);
    return 0;
}

LRESULT OnCreate(HWND window, ListBoxState& state) {
    // Must be read before the first UpdateBars, which relies on it to know which bars it may show.
    // With no rows yet, neither bar is needed.
    state.allowedBars = StyleOf(window) & (WS_VSCROLL | WS_HSCROLL);
    UpdateBars(window, state);
    return 0;
}

LRESULT OnKeyDown(HWND window, ListBoxState& state, WPARAM key) {
    const int count = ItemCount(state);
    if (count == 0) return 0;
    const int from = state.selected;
    const int rowsHeight = RowsHeight(LayOut(window, state));
    // The last row wholly shown: with top at 4 and three rows fitting, this is 6. A row cut off by
    // the lower edge does not count.
    const int bottom = std::min(state.top + RowsOnPage(state, state.top, rowsHeight) - 1, count - 1);
    int target = -1;
    switch (key) {
        case VK_UP: target = from < 0 ? 0 : from - 1; break;
        case VK_DOWN: target = from < 0 ? 0 : from + 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        // As in the list view: the page's first (last) row, and from there a page further, keeping one row
        // in view and moving at least one.
        case VK_PRIOR:
            // With rows 10 to 14 shown and row 12 selected, the first press goes to 10. The next
            // goes to 10 - 4 = 6, and row 10 is then the last row in view.
            target = (from < 0 || from > state.top)
                         ? state.top
                         : from - std::max(RowsEndingAt(state, from, rowsHeight) - 1, 1);
            break;
        case VK_NEXT:
            // The mirror case: from row 12 with 10 to 14 shown it goes to 14, then to 14 + 4 = 18,
            // which leaves row 14 at the top.
            target = (from < 0 || from < bottom)
                         ? bottom
                         : from + std::max(RowsOnPage(state, from, rowsHeight) - 1, 1);
            break;
        default: return 0;
    }
    // Up on the first row gives -1 and Down on the last gives the count; clamping turns both into
    // the row already selected, so no notification is sent. Without it Select would clear the
    // selection.
    Select(window, state, std::clamp(target, 0, count - 1), true);
    return 0;
}

// This bar counts in rows, whereas the horizontal one counts in pixels. With rows of unequal
// height the page figure depends on the top row, so the geometry is worked out afresh for each
// use.
ScrollBarGeometry VerticalBar(HWND window, const Layout& layout, const ListBoxState& state) {
    return LayoutScrollBar(VerticalBarRoom(window), true, ItemCount(state),
                           RowsOnPage(state, state.top, RowsHeight(layout)), state.top);
}

ScrollBarGeometry HorizontalBar(HWND window, const Layout& layout, const ListBoxState& state) {
    return LayoutScrollBar(HorizontalBarRoom(window), false, state.extent, RowsWidth(layout),
                           state.horizontal);
}

void DrawBars(HWND window, const ListBoxState& state) {
    const Layout layout = LayOut(window, state);
    if (!layout.vertical && !layout.horizontal) return;
    // The bars lie in the frame, outside what a client-area context can draw on, so a context for
    // the whole window is used.
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    if (layout.vertical) DrawScrollBar(dc, VerticalBar(window, layout, state));
    if (layout.horizontal) DrawScrollBar(dc, HorizontalBar(window, layout, state));
    FillSolid(dc, BarCorner(window), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(window, dc);
}

// Expects the point in window coordinates, like the bar itself. True means the press belonged to
// the bar and must not select a row as well.
bool StylusOnBar(HWND window, ListBoxState& state, const ScrollBarGeometry& bar, bool vertical, POINT point) {
    const ScrollBarPart part = HitScrollBar(bar, point);
    if (part == ScrollBarPart::None) return false;
    const int line = vertical ? 1 : 8 * ThemeScale();
    // A horizontal page keeps one line's width in view: with a ThemeScale of 1, a page of 200
    // pixels moves 192. A vertical page moves by all the rows wholly shown.
    const int page = std::max(bar.page - (vertical ? 0 : line), 1);
    const int position = bar.position;
    // Targets may lie outside the range, such as one line up from 0, because both scrolling
    // functions clamp them.
    auto scroll = [&](int to) {
        vertical ? (void)ScrollTo(window, state, to) : ScrollHorizontally(window, state, to);
    };
    switch (part) {
        case ScrollBarPart::LineUp: scroll(position - line); break;
        case ScrollBarPart::LineDown: scroll(position + line); break;
        case ScrollBarPart::PageUp: scroll(position - page); break;
        case ScrollBarPart::PageDown: scroll(position + page); break;
        case ScrollBarPart::Thumb:
            state.drag = vertical ? ListBoxState::Drag::Vertical : ListBoxState::Drag::Horizontal;
            // Keeps the grabbed point under the stylus. A thumb starting at 40 and pressed at 47
            // gives 7, so moving to 60 asks for a thumb start of 53 instead of making it jump to
            // the stylus.
            state.grabOffset = CoordinateAlong(bar, point) - ThumbStart(bar);
            break;
        case ScrollBarPart::None: break;
    }
    // Capture keeps moves and the release coming here when the stylus leaves the window. It is
    // taken for the arrows and page areas too, but moves act only when drag was set.
    SetCapture(window);
    return true;
}

LRESULT OnStylusDown(HWND window, ListBoxState& state, POINT point) {
    if (GetFocus() != window) SetFocus(window);
    state.drag = ListBoxState::Drag::None;
    const Layout layout = LayOut(window, state);
    // Bars are tested in window coordinates and before the rows, while the rows below use the
    // original client point.
    const POINT inFrame = ClientToWindowPoint(window, point);
    if (layout.vertical && StylusOnBar(window, state, VerticalBar(window, layout, state), true, inFrame))
        return 0;
    if (layout.horizontal &&
        StylusOnBar(window, state, HorizontalBar(window, layout, state), false, inFrame)) {
        return 0;
    }
    if (point.x < layout.rows.left || point.x >= layout.rows.right || point.y < layout.rows.top) return 0;
    long long y = layout.rows.top;
    // Adds up heights until the lower edge passes the point: with rows of 20 and 30, a tap at 25
    // is not above 20 but is above 50, so the second row is selected. A tap below the last row
    // leaves the selection as it was.
    for (int i = state.top; i < ItemCount(state) && y < layout.rows.bottom; ++i) {
        y += state.items[i].height;
        if (point.y < y) {
            Select(window, state, i, true);
            break;
        }
    }
    return 0;
}

LRESULT OnStylusMove(HWND window, ListBoxState& state, POINT point) {
    if (state.drag == ListBoxState::Drag::None) return 0;
    const Layout layout = LayOut(window, state);
    const POINT inFrame = ClientToWindowPoint(window, point);
    if (state.drag == ListBoxState::Drag::Vertical) {
        // The bar is laid out again for each move, since the previous move may have changed the
        // top row and with it the page size.
        const ScrollBarGeometry bar = VerticalBar(window, layout, state);
        ScrollTo(window, state, PositionForThumb(bar, CoordinateAlong(bar, inFrame) - state.grabOffset));
    } else {
        const ScrollBarGeometry bar = HorizontalBar(window, layout, state);
        ScrollHorizontally(window, state,
                           PositionForThumb(bar, CoordinateAlong(bar, inFrame) - state.grabOffset));
    }
    return 0;
}

LRESULT OnStylusUp(HWND window, ListBoxState& state) {
    // Cleared before the capture is given up, because ReleaseCapture brings WM_CAPTURECHANGED back
    // to this window. The capture is released only if this window holds it.
    state.drag = ListBoxState::Drag::None;
    if (GetCapture() == window) ReleaseCapture();
    return 0;
}

void Paint(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    const HWND parent = GetParent(window);
    const UINT id = static_cast<UINT>(GetDlgCtrlID(window));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Asked after the default colours are set, so that whatever the parent changes on the context
    // wins; the colours are then read back for use with each row.
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    if (brush == nullptr) brush = GetSysColorBrush(COLOR_WINDOW);
    const COLORREF background = GetBkColor(dc);
    const COLORREF text = GetTextColor(dc);
    const bool focused = GetFocus() == window;
    LONG below = -1;  // the lower edge of the last row drawn; -1 until the first layout
    // Counts from the top row as it is at each turn, so if the parent scrolls the list while
    // drawing, the remaining rows follow the new position.
    for (int i = 0;; ++i) {
        // The parent may change the list while it draws a row; the state is looked up afresh each time.
        ListBoxState* state = States().Find(window);
        if (state == nullptr) break;
        const Layout layout = LayOut(window, *state);
        const int row = state->top + i;
        if (below < 0) below = layout.rows.top;
        if (row >= ItemCount(*state)) break;
        const RECT rect = ItemRect(layout, *state, row);
        if (rect.top >= layout.rows.bottom) break;
        // Recorded before the clipping test, so rows outside the area to repaint still count
        // towards where the empty space begins.
        below = rect.bottom;
        if (rect.bottom <= paint.rcPaint.top || rect.top >= paint.rcPaint.bottom) continue;
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = id;
        draw.itemID = static_cast<UINT>(row);
        draw.itemAction = ODA_DRAWENTIRE;
        if (row == state->selected) draw.itemState |= ODS_SELECTED;
        if (focused && row == state->selected) draw.itemState |= ODS_FOCUS;
        draw.hwndItem = window;
        draw.hDC = dc;
        draw.rcItem = rect;
        draw.itemData = state->items[row].data;
        // Set again for each row because the parent draws on this same context and may have left
        // other colours from the row before.
        SetBkColor(dc, background);
        SetTextColor(dc, text);
        SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    }
    // The window may have been destroyed while a row was drawn, in which case there is nothing
    // left to fill. With rows ending at 60 in a box 100 high, the brush covers 60 to 100.
    if (ListBoxState* state = States().Find(window)) {
        const Layout layout = LayOut(window, *state);
        RECT rest = layout.rows;
        rest.top = std::max(rest.top, below);
        FillRect(dc, &rest, brush);
        DrawBars(window, *state);
    }
    EndPaint(window, &paint);
}

LRESULT OnSetCurSel(HWND window, ListBoxState& state, int index) {
    Select(window, state, index, false);
    // Clearing the selection with -1 also yields LB_ERR, so that result alone does not tell a
    // cleared selection from an index out of range.
    return state.selected >= 0 ? state.selected : LB_ERR;
}

LRESULT OnGetItemRect(HWND window, const ListBoxState& state, int index, RECT* rect) {
    if (rect == nullptr || index < 0 || index >= ItemCount(state)) return LB_ERR;
    *rect = ItemRect(LayOut(window, state), state, index);
    return 1;
}

LRESULT ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // WM_NCCREATE comes before WM_CREATE, so the state exists by the time OnCreate fills it.
        // Messages that find no state go to the default handling.
        States().Create(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ListBoxState* state = States().Find(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const auto valid = [&](int i) { return i >= 0 && i < ItemCount(*state); };
    switch (message) {
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_CREATE: return OnCreate(window, *state);
        case WM_SIZE:
            // The bars are settled before the top row is clamped, since the clamp depends on the
            // height they leave.
            UpdateBars(window, *state);
            ScrollTo(window, *state, state->top);
            InvalidateAll(window);
            return 0;
        case WM_PAINT: Paint(window); return 0;
        case WM_NCPAINT:
            // The default frame is painted first, so that the bars are drawn over it and not wiped
            // out by it.
            DefWindowProcW(window, message, wParam, lParam);
            DrawBars(window, *state);
            return 0;
        case WM_ERASEBKGND: return 1;  // painting covers every pixel
        case WM_SETFOCUS:
        // The selected row is drawn with ODS_FOCUS only while the window has the focus, so gaining
        // or losing it calls for a repaint.
        case WM_KILLFOCUS: InvalidateAll(window); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN: return OnKeyDown(window, *state, wParam);
        case WM_LBUTTONDOWN: return OnStylusDown(window, *state, PointFromLParam(lParam));
        case WM_MOUSEMOVE: return OnStylusMove(window, *state, PointFromLParam(lParam));
        case WM_LBUTTONUP: return OnStylusUp(window, *state);
        // Losing the capture ends a drag even if no release ever arrives; otherwise later moves
        // would go on scrolling.
        case WM_CAPTURECHANGED: state->drag = ListBoxState::Drag::None; return 0;
        case LB_ADDSTRING: return OnInsert(window, *state, -1, static_cast<DWORD_PTR>(lParam));
        case LB_INSERTSTRING: return OnInsert(window, *state, index, static_cast<DWORD_PTR>(lParam));
        case LB_DELETESTRING: return OnDelete(window, *state, index);
        case LB_RESETCONTENT: return OnReset(window, *state);
        case LB_SETCURSEL: return OnSetCurSel(window, *state, index);
        case LB_GETCURSEL: return state->selected >= 0 ? state->selected : LB_ERR;
        case LB_GETCOUNT: return ItemCount(*state);
        case LB_GETTOPINDEX: return state->top;
        case LB_SETTOPINDEX:
            if (!valid(index)) return LB_ERR;
            // Near the end of the list the top may settle above the row asked for, as ScrollTo
            // leaves no needless empty space; the result is 0 all the same.
            ScrollTo(window, *state, index);
            return 0;
        case LB_GETITEMDATA: return valid(index) ? static_cast<LRESULT>(state->items[index].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid(index)) return LB_ERR;
            state->items[index].data = static_cast<DWORD_PTR>(lParam);
            return TRUE;
        case LB_GETITEMHEIGHT: return valid(index) ? state->items[index].height : LB_ERR;
        case LB_GETITEMRECT: return OnGetItemRect(window, *state, index, reinterpret_cast<RECT*>(lParam));
        case LB_GETHORIZONTALEXTENT: return state->extent;
        case LB_SETHORIZONTALEXTENT:
            // A negative extent becomes 0. A narrower extent can leave the box scrolled too far,
            // so the present position is clamped again once the bars are settled.
            state->extent = std::clamp(index, 0, 0x7FFF);
            UpdateBars(window, *state);
            ScrollHorizontally(window, *state, state->horizontal);
            InvalidateAll(window);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

// Must run before the first list box is created, as windows are made by class name.
void RegisterListBox() {
    RegisterControlClass(ListBoxProcedure, WC_LISTBOXW);
}

}  // namespace controls
