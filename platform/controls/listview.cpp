// The list view's window procedure: its messages, keys and stylus. Layout and painting are in
// listview_paint.cpp. Start reading at ListViewProcedure.
#include "platform/controls/listview.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/listview_state.h"
#include "platform/controls/registration.h"
#include "platform/controls/scroll_frame.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// The one table of list states, keyed by window. It is built on first use, so it does not depend
// on the order in which static objects of other files are constructed.
ControlStates<ListViewState>& States() {
    static ControlStates<ListViewState> states;
    return states;
}

constexpr DWORD kTypeToFindPause = 1000;  // ms between characters that start a new search

// Fills in the header and sends it to the parent, which gets a pointer to the header and casts it
// to the full record; the header must therefore be the record's first member. The call returns
// when the parent is done, so records on the stack are fine. The parent may destroy the list in
// the meantime, so a caller must look the state up again before using it afterwards.
LRESULT Notify(HWND window, NMHDR& header, UINT code) {
    header.hwndFrom = window;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    header.code = code;
    return SendMessageW(GetParent(window), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void InvalidateAll(HWND window) {
    // No erase is asked for, since WM_ERASEBKGND draws nothing here and painting fills the
    // background itself.
    InvalidateRect(window, nullptr, FALSE);
}

// Moves the selection and the focus to `row` and scrolls it into view.
void MoveTo(HWND window, ListViewState& state, int row, bool scroll) {
    // The old rows are invalidated before the state changes, because afterwards nothing remembers
    // which they were. InvalidateListRow ignores -1, so having no selection or focus needs no
    // check.
    InvalidateListRow(window, state, state.rows.Selected());
    InvalidateListRow(window, state, state.rows.Focused());
    state.rows.Select(row);
    state.rows.Focus(row);
    // If the top row moved, every row shown has a new place and the whole list is repainted.
    // Otherwise the new row is enough, as the old ones are already marked.
    if (scroll && state.rows.EnsureVisible(row, false)) {
        InvalidateAll(window);
    } else {
        InvalidateListRow(window, state, row);
    }
}

void ScrollRows(HWND window, ListViewState& state, int top) {
    // Callers pass targets that may lie outside the list, such as -1 for a line up from row 0, and
    // leave the limits to ScrollTo. Nothing is repainted when it reports no change.
    if (state.rows.ScrollTo(top)) InvalidateAll(window);
}

LRESULT OnCreate(HWND window, ListViewState& state) {
    state.background = GetSysColor(COLOR_WINDOW);
    // The height comes before the layout, which divides by it to get the rows on a page.
    state.rowHeight = MeasureListRowHeight(window);
    UpdateListLayout(window, state);
    return 0;
}

// The action key on a selected row is offered as the stylus going down at its centre: the parent recognises
// a press, or a press and hold of the key, as it does the stylus's.
LRESULT OnActionKey(HWND window, const ListViewState& state) {
    const int row = state.rows.Selected();
    // Without a selection there is no row to act on, and the parent hears nothing.
    if (row < 0) return 0;
    const RECT rect = ListRowRect(window, state, row);
    NMSTYLUSDOWN down{};
    down.iItem = row;
    // The selected row may be scrolled out of view, and then this point lies outside the client
    // area. No NM_CLICK follows from this path, as stylusOnRows is left alone.
    down.ptAction = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    Notify(window, down.hdr, NM_STYLUSDOWN);
    return 0;
}

LRESULT OnKeyDown(HWND window, ListViewState& state, WPARAM key) {
    if (key == VK_ACTION) return OnActionKey(window, state);
    if (key == VK_RETURN) {
        NMHDR header{};
        Notify(window, header, NM_RETURN);
        return 0;
    }
    // A negative target means that the key does not move the selection.
    const int target = state.rows.KeyTarget(static_cast<BYTE>(key));
    if (target >= 0) MoveTo(window, state, target, true);
    return 0;
}

LRESULT OnChar(HWND window, ListViewState& state, WCHAR character) {
    // Return, Tab and Backspace also arrive as characters, with codes below the space, and must
    // not become part of the search.
    if (character < u' ' || state.rows.Count() == 0) return 0;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, still the same search.
    if (now - state.lastCharTime > kTypeToFindPause) state.search.clear();
    state.lastCharTime = now;
    // At 255 characters further ones are dropped, but the parent is still asked with the text so
    // far.
    if (state.search.size() < 255) state.search.push_back(character);

    NMLVFINDITEMW find{};
    // The search starts after the focused row and wraps, so the focused row is looked at last.
    // With no focus, -1 + 1 starts it at row 0.
    find.iStart = std::max(state.rows.Focused() + 1, 0);
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    const std::u16string typed = state.search;  // the parent may destroy the list meanwhile
    find.lvfi.psz = typed.c_str();
    const LRESULT row = Notify(window, find.hdr, LVN_ODFINDITEMW);
    ListViewState* still = FindListView(window);
    // The answer is checked against the count as it is now, because the parent may have changed
    // the list while searching.
    if (still && row >= 0 && row < still->rows.Count()) MoveTo(window, *still, static_cast<int>(row), true);
    return 0;
}

// Takes a point in window coordinates. Arrows move by one row and the track by a page at once,
// while the thumb just starts a drag that OnStylusMove carries on.
void StylusOnScrollBar(HWND window, ListViewState& state, POINT point) {
    const ScrollBarGeometry bar = ListScrollBar(window, state);
    const int top = state.rows.Top();
    switch (HitScrollBar(bar, point)) {
        case ScrollBarPart::LineUp: ScrollRows(window, state, top - 1); break;
        case ScrollBarPart::LineDown: ScrollRows(window, state, top + 1); break;
        case ScrollBarPart::PageUp: ScrollRows(window, state, top - state.rows.PageRows()); break;
        case ScrollBarPart::PageDown: ScrollRows(window, state, top + state.rows.PageRows()); break;
        case ScrollBarPart::Thumb:
            state.draggingThumb = true;
            // Remembers where on the thumb the stylus landed, so that the thumb does not jump. If
            // the thumb starts at 30 and the stylus is at 37, the offset is 7, and a move to 47
            // puts the start at 40.
            state.thumbGrabOffset = CoordinateAlong(bar, point) - ThumbStart(bar);
            break;
        case ScrollBarPart::None: break;
    }
    // With the capture, moves and the lift reach the list even when the stylus leaves it.
    SetCapture(window);
}

LRESULT OnStylusDown(HWND window, ListViewState& state, POINT point) {
    if (GetFocus() != window) SetFocus(window);
    // Both flags start afresh, so a gesture whose lift did not arrive has no effect on this one.
    state.draggingThumb = false;
    state.stylusOnRows = false;
    // The bar is laid out in window coordinates, whereas the stylus position comes in client
    // coordinates.
    const POINT inFrame = ClientToWindowPoint(window, point);
    if (ListHasScrollBar(window) &&
        HitScrollBar(ListScrollBar(window, state), inFrame) != ScrollBarPart::None) {
        StylusOnScrollBar(window, state, inFrame);
        return 0;
    }
    const int row = ListRowAt(window, state, point);
    if (row >= 0) {
        // No scrolling here: a partly visible row must stay under the stylus that touched it.
        MoveTo(window, state, row, false);
    } else {
        InvalidateListRow(window, state, state.rows.Selected());
        // Only the selection goes; the focus stays, so keys and type-to-find still have a starting
        // row.
        state.rows.Select(-1);
    }
    // Set before the parent is told, because the state must not be touched after Notify.
    // OnStylusUp sends NM_CLICK on the strength of this flag.
    state.stylusOnRows = true;
    // Selection first, so that whoever tracks the gesture already sees the row it is about.
    NMSTYLUSDOWN down{};
    down.iItem = row;
    down.ptAction = point;
    Notify(window, down.hdr, NM_STYLUSDOWN);
    return 0;
}

LRESULT OnStylusMove(HWND window, ListViewState& state, POINT point) {
    if (!state.draggingThumb) return 0;  // dragging over the rows does not scroll them
    const ScrollBarGeometry bar = ListScrollBar(window, state);
    const POINT inFrame = ClientToWindowPoint(window, point);
    ScrollRows(window, state, PositionForThumb(bar, CoordinateAlong(bar, inFrame) - state.thumbGrabOffset));
    return 0;
}

LRESULT OnStylusUp(HWND window, ListViewState& state, POINT point) {
    // Releasing the capture brings WM_CAPTURECHANGED back into this window procedure, which also
    // ends the drag.
    if (GetCapture() == window) ReleaseCapture();
    state.draggingThumb = false;
    // A gesture that began on the scroll bar makes no click.
    if (!state.stylusOnRows) return 0;
    state.stylusOnRows = false;
    NMITEMACTIVATE click{};
    // This is the row under the stylus as it lifts, which can differ from the one it went down on,
    // or be -1.
    click.iItem = ListRowAt(window, state, point);
    click.ptAction = point;
    Notify(window, click.hdr, NM_CLICK);
    return 0;
}

LRESULT OnSetItemCount(HWND window, ListViewState& state, WPARAM count, LPARAM flags) {
    const int before = state.rows.Count();
    // The count is held to what an int can carry, so a huge WPARAM does not turn negative.
    state.rows.SetCount(static_cast<int>(std::min<WPARAM>(count, 0x7FFFFFFF)));
    // Must be read before the layout, which can show or hide the bar. A change of the bar alters
    // the width of the rows, and then all of them need painting.
    const bool hadBar = ListHasScrollBar(window);
    UpdateListLayout(window, state);
    if ((flags & LVSICF_NOINVALIDATEALL) && hadBar == ListHasScrollBar(window)) {
        // Only the rows from the first one that appeared or went away, and the bar.
        RECT changed = ListClientRect(window);
        // Going from 10 rows to 8 repaints from row 8 down, and from 8 to 10 likewise. If that row
        // is above the view, its negative top is raised to 0.
        changed.top = std::max<LONG>(ListRowRect(window, state, std::min(before, state.rows.Count())).top, 0);
        InvalidateRect(window, &changed, FALSE);
        // The bar is outside the client area, so the invalidation above does not mark it by
        // itself.
        DrawListScrollBar(window, state);
    } else {
        InvalidateAll(window);
    }
    return TRUE;
}

// Rows that have both the selected and the focused bit, as asked, after `after`.
LRESULT OnGetNextItem(const ListViewState& state, int after, UINT flags) {
    const int count = state.rows.Count();
    // With neither bit asked for, every row qualifies and the next one is the answer, or -1 after
    // the last.
    if (!(flags & (LVNI_SELECTED | LVNI_FOCUSED))) return after + 1 < count ? after + 1 : -1;
    int found = -1;
    // At most two rows can carry a bit, so only those are tried. With row 3 selected and row 7
    // focused, asking for the selected row from -1 gives 3, and asking for both bits gives -1.
    for (const int row : {state.rows.Selected(), state.rows.Focused()}) {
        // `after` is -1 at the start, so this also passes over a selection or focus of -1.
        if (row <= after || row >= count) continue;
        if ((flags & LVNI_SELECTED) && row != state.rows.Selected()) continue;
        if ((flags & LVNI_FOCUSED) && row != state.rows.Focused()) continue;
        if (found < 0 || row < found) found = row;
    }
    return found;
}

// Row -1 stands for all rows. Only bits in stateMask are changed, selection and focus apart from
// each other, and the list is not scrolled.
LRESULT OnSetItemState(HWND window, ListViewState& state, int row, const LVITEMW* item) {
    if (item == nullptr || row < -1 || row > state.rows.Count()) return FALSE;
    const UINT mask = item->stateMask;
    const bool select = item->state & LVIS_SELECTED;
    const bool focus = item->state & LVIS_FOCUSED;
    InvalidateListRow(window, state, state.rows.Selected());
    InvalidateListRow(window, state, state.rows.Focused());
    if (mask & LVIS_SELECTED) {
        // Single selection: "all rows selected" is not a state this list has.
        if (select && row >= 0) {
            state.rows.Select(row);
        } else if (!select && (row == -1 || state.rows.Selected() == row)) {
            state.rows.Select(-1);
        }
    }
    if (mask & LVIS_FOCUSED) {
        if (focus && row >= 0) {
            state.rows.Focus(row);
        } else if (!focus && (row == -1 || state.rows.Focused() == row)) {
            state.rows.Focus(-1);
        }
    }
    InvalidateListRow(window, state, row);
    return TRUE;
}

LRESULT OnGetItemState(const ListViewState& state, int row, UINT mask) {
    UINT bits = 0;
    // Without the check for 0, row -1 would match an empty selection and be reported as selected.
    if (row >= 0 && row == state.rows.Selected()) bits |= LVIS_SELECTED;
    if (row >= 0 && row == state.rows.Focused()) bits |= LVIS_FOCUSED;
    return bits & mask;
}

LRESULT OnEnsureVisible(HWND window, ListViewState& state, int row, bool partialOk) {
    if (row < 0 || row >= state.rows.Count()) return FALSE;
    const RECT area = ListRowArea(window, state);
    // Tells whether the page ends in a cut-off row: 200 pixels with rows of 30 leave 20 over. The
    // height is tested first, as a remainder by 0 is not allowed.
    const bool partialRow = state.rowHeight > 0 && (area.bottom - area.top) % state.rowHeight != 0;
    if (state.rows.EnsureVisible(row, partialOk, partialRow)) InvalidateAll(window);
    return TRUE;
}

LRESULT OnGetItemRect(HWND window, const ListViewState& state, int row, RECT* rect) {
    // A row scrolled out of view still gets its rectangle, which then lies outside the client
    // area.
    if (rect == nullptr || row < 0 || row >= state.rows.Count()) return FALSE;
    *rect = ListRowRect(window, state, row);
    return TRUE;
}

LRESULT OnInsertColumn(HWND window, ListViewState& state, WPARAM index, const LVCOLUMNW* column) {
    if (column == nullptr || state.columnWidths.size() >= 256) return -1;
    // An index past the end appends. The index really used is returned, and -1 reports failure.
    const std::size_t at = std::min<std::size_t>(index, state.columnWidths.size());
    // Of the column's record only the width is kept; a record without one gives a column of width
    // 0.
    const int width = (column->mask & LVCF_WIDTH) ? std::max(column->cx, 0) : 0;
    state.columnWidths.insert(state.columnWidths.begin() + static_cast<std::ptrdiff_t>(at), width);
    InvalidateAll(window);
    return static_cast<LRESULT>(at);
}

LRESULT OnSetColumnWidth(HWND window, ListViewState& state, WPARAM index, LPARAM lParam) {
    if (index >= state.columnWidths.size()) return FALSE;
    // The width is in the low word and must be read as signed: -1 arrives as 0xFFFF and would
    // otherwise be 65535. Either negative constant then leads to the filling below.
    int width = static_cast<SHORT>(LOWORD(lParam));
    if (width < 0) {
        // Fill what the other columns leave of the rows' width.
        int others = 0;
        for (std::size_t i = 0; i < state.columnWidths.size(); ++i)
            others += i == index ? 0 : state.columnWidths[i];
        const RECT area = ListRowArea(window, state);
        // In 240 pixels with 150 taken by the others, this column gets 90. If the others already
        // need more than there is, it gets 0.
        width = std::max(static_cast<int>(area.right - area.left) - others, 0);
    }
    state.columnWidths[index] = width;
    InvalidateAll(window);
    return TRUE;
}

LRESULT OnSize(HWND window, ListViewState& state) {
    UpdateListLayout(window, state);
    InvalidateAll(window);
    return 0;
}

// The state lives from WM_NCCREATE to WM_NCDESTROY. Messages outside that span find none and take
// the default handling, so the handlers below can rely on having one.
LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States().Create(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ListViewState* state = FindListView(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // Going through INT_PTR keeps -1, which several messages use for "no row" or "all rows".
    // Messages whose wParam is something else ignore this value.
    const int row = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
        case WM_CREATE: return OnCreate(window, *state);
        // `state` points to nothing after this, so the procedure returns at once.
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_SIZE: return OnSize(window, *state);
        case WM_PAINT: PaintListView(window); return 0;
        case WM_NCPAINT:
            // The default frame is drawn first, so that the list's own bar ends up on top of it.
            DefWindowProcW(window, message, wParam, lParam);
            DrawListScrollBar(window, *state);
            return 0;
        case WM_ERASEBKGND: return 1;  // painting covers every pixel
        case WM_SETFOCUS:
        // DrawRows marks the focused row only while the window has the focus, so that row looks
        // different after either message.
        case WM_KILLFOCUS: InvalidateListRow(window, *state, state->rows.Focused()); return 0;
        // In a dialog this keeps arrows and characters for the list, where they would otherwise
        // move between controls or act as shortcuts.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN: return OnKeyDown(window, *state, wParam);
        case WM_CHAR: return OnChar(window, *state, static_cast<WCHAR>(wParam));
        case WM_LBUTTONDOWN: return OnStylusDown(window, *state, PointFromLParam(lParam));
        case WM_MOUSEMOVE: return OnStylusMove(window, *state, PointFromLParam(lParam));
        case WM_LBUTTONUP: return OnStylusUp(window, *state, PointFromLParam(lParam));
        // If another window takes the capture in mid-drag, later moves must no longer scroll.
        case WM_CAPTURECHANGED: state->draggingThumb = false; return 0;
        case LVM_GETBKCOLOR: return state->background;
        case LVM_SETBKCOLOR:
            state->background = static_cast<COLORREF>(lParam);
            InvalidateAll(window);
            return TRUE;
        case LVM_GETITEMCOUNT: return state->rows.Count();
        case LVM_SETITEMCOUNT: return OnSetItemCount(window, *state, wParam, lParam);
        case LVM_GETNEXTITEM: return OnGetNextItem(*state, row, LOWORD(lParam));
        case LVM_SETITEMSTATE:
            return OnSetItemState(window, *state, row, reinterpret_cast<const LVITEMW*>(lParam));
        case LVM_GETITEMSTATE: return OnGetItemState(*state, row, static_cast<UINT>(lParam));
        case LVM_ENSUREVISIBLE: return OnEnsureVisible(window, *state, row, lParam != 0);
        case LVM_GETITEMRECT: return OnGetItemRect(window, *state, row, reinterpret_cast<RECT*>(lParam));
        case LVM_GETTOPINDEX: return state->rows.Top();
        case LVM_GETCOUNTPERPAGE: return state->rows.PageRows();
        case LVM_INSERTCOLUMNW:
            return OnInsertColumn(window, *state, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_SETCOLUMNWIDTH: return OnSetColumnWidth(window, *state, wParam, lParam);
        case LVM_GETCOLUMNWIDTH: return wParam < state->columnWidths.size() ? state->columnWidths[wParam] : 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

// Gives null once the window is destroyed. A pointer from here must not be kept across a message
// to the parent; look it up again instead.
ListViewState* FindListView(HWND window) {
    return States().Find(window);
}

void RegisterListView() {
    // Has to run before the first window of this class is created.
    RegisterControlClass(ListViewProcedure, WC_LISTVIEWW);
}

}  // namespace controls
