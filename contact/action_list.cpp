/*
 * Shows the open contact's actions in a list view that stores no rows of its own: it knows only a
 * count, and rows are drawn from ActionList when the parent passes on the draw-item message.
 * CreateActionList swaps in ActionListProc, so keys, paints and destruction go through the
 * handlers here before the control's own code. The saved procedure and the row bitmap are single
 * file-wide values, so the code serves one list at a time. After ActionList is loaded again the
 * control needs the new count, which ReloadActions sends.
 */
#include "contact/action_list.h"

#include <iterator>

#include "app/metrics.h"
#include "contact/contact_screen.h"
#include "contact/contact_window.h"
#include "contact/detail_window.h"
#include "contact/screen_frame.h"
#include "index/tab_index.h"
#include "platform/controls/listview.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "store/actions.h"
#include "store/contact_tables.h"

HWND ActionListWindow = nullptr;

namespace {

// The control's own procedure, saved when the list is subclassed. ActionListProc forwards to it,
// so it has to stay valid until OnDestroy has put it back.
WNDPROC ListViewProcedure = nullptr;
// Off-screen bitmap one row high, made in CreateActionList and deleted in OnDestroy.
// PaintActionRow draws nothing while it is null.
HBITMAP RowSurface = nullptr;

constexpr DWORD ActionListStyle =
    WS_CHILD | WS_VISIBLE | WS_HSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER;

INT IconColumnWidth() {
    return 40 * ScaleFactor;
}

// Searching from -1 includes row 0. The answer is the lowest selected row, or -1 when nothing is
// selected.
int SelectedRowOf(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The mask limits the change to focus and selection. A row of -1 applies the state to all rows,
// which WrapToFirst uses to clear them.
void SetRowState(HWND list, int row, UINT state) {
    LVITEMW item{};
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void InsertColumn(HWND list, int index, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The command is sent, not posted, so the contact window may already be destroyed, and this list
// with it, when the call returns.
void GoBack(HWND) {
    SendMessageW(ContactWindow, WM_COMMAND, MAKEWPARAM(CmdBack, 0), 0);
}

void OpenDetails(HWND) {
    ShowContactDetails();
}

void BackInLandscape(HWND list) {
    if (BackspaceGoesBack()) GoBack(list);
}

// Marks the place after the last row: the list's own Up then moves onto the last row.
void WrapToLast(HWND list) {
    const int count = static_cast<int>(ActionList.ActionCount);
    // Both row 0 and "nothing selected" (-1) go on to wrap. With fewer than two rows there is
    // nowhere to wrap to.
    if (count < 2 || SelectedRowOf(list) > 0) return;
    SetRowState(list, count, LVIS_FOCUSED | LVIS_SELECTED);
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count), FALSE);
}

// Clears focus and selection: the list's own Down then moves onto the first row.
void WrapToFirst(HWND list) {
    const int count = static_cast<int>(ActionList.ActionCount);
    // Wraps only from the last row: with 5 rows that is row 4, and from rows 0 to 3 the key moves
    // down as usual.
    if (count < 2 || SelectedRowOf(list) != count - 1) return;
    SetRowState(list, -1, 0);
}

struct KeyHandler {
    WPARAM key;
    void (*handle)(HWND list);
};
// key        what it does before the list's own handling
const KeyHandler kKeyHandlers[] = {
    {VK_LEFT, GoBack},   {VK_RIGHT, OpenDetails}, {VK_BACK, BackInLandscape},
    {VK_UP, WrapToLast}, {VK_DOWN, WrapToFirst},
};

// Runs the matching handler first and then still hands the key to the control. The wrap handlers
// depend on this order, since they only prepare the state from which the control makes its own
// move.
LRESULT OnKeyDown(HWND list, WPARAM key, LPARAM lParam) {
    for (const KeyHandler& handler : kKeyHandlers) {
        if (handler.key == key) handler.handle(list);
    }
    if (!IsWindow(list)) return 0;  // the key closed the window
    return CallWindowProcW(ListViewProcedure, list, WM_KEYDOWN, key, lParam);
}

LRESULT OnPaint(HWND list, WPARAM wParam, LPARAM lParam) {
    // Has to come before the control's own paint, because beginning the paint fixes the update
    // region.
    WidenUpdateToFullWidth(list);
    return CallWindowProcW(ListViewProcedure, list, WM_PAINT, wParam, lParam);
}

// Takes a copy of the saved procedure and reinstates it, so messages after WM_DESTROY go straight
// to the control. The global handle is cleared only if it still names this list.
LRESULT OnDestroy(HWND list, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = ListViewProcedure;
    SetWindowLongPtrW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    DeleteSurface(&RowSurface);
    if (ActionListWindow == list) ActionListWindow = nullptr;
    return CallWindowProcW(previous, list, WM_DESTROY, wParam, lParam);
}

LRESULT ActionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_KEYDOWN: return OnKeyDown(list, wParam, lParam);
        case WM_PAINT: return OnPaint(list, wParam, lParam);
        case WM_DESTROY: return OnDestroy(list, wParam, lParam);
        default: return CallWindowProcW(ListViewProcedure, list, message, wParam, lParam);
    }
}

}  // namespace

// The contact window reports this height to the control and CreateActionList sizes the row bitmap
// with it, so the two must stay equal. A scale of 2 gives 77 pixels.
INT ActionRowHeight() {
    return 38 * ScaleFactor + 1;
}

int SelectedActionRow() {
    if (ActionListWindow == nullptr) return -1;
    const int row = SelectedRowOf(ActionListWindow);
    // The upper bound matters because WrapToLast can select the index just past the end: with 5
    // actions, row 5 is answered as -1, never as an index into ActionList.
    return row >= 0 && static_cast<UINT>(row) < ActionList.ActionCount ? row : -1;
}

bool OpenContactPosition(UINT* position) {
    // The tab is checked before it indexes TabIndex, and the record found is then checked against
    // the contact count. `position` may have been written even when the answer is false, so use it
    // only after true.
    if (SelectedTab >= TabListCount || SelectedPosition >= TabIndex[SelectedTab].Count) return false;
    *position = RecordAt(SelectedTab, SelectedPosition);
    return *position < ContactCount.load(std::memory_order_relaxed);
}

HWND CreateActionList(HWND window, HWND menuBar) {
    const RECT place = ListRectangle(window, menuBar);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, nullptr, ActionListStyle, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (list == nullptr) return nullptr;
    ActionListWindow = list;
    // Subclassing comes before SetFocus, so the handlers here are in place when the first key
    // arrives.
    ListViewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ActionListProc)));
    SetFocus(list);
    RemakeSurface(&RowSurface, window, ScreenExtent, ActionRowHeight());
    UINT position = 0;
    if (OpenContactPosition(&position)) {
        LoadActionList(ContactTable[position].ItemOid);
    } else {
        // Without this the table would still hold the actions of a contact opened earlier.
        ClearActionList();
    }
    RECT client{};
    GetClientRect(list, &client);
    InsertColumn(list, 0, IconColumnWidth());
    // Leaves room for a vertical scroll bar: a 240 pixel client area at scale 1 with a 13 pixel
    // bar gives 240 - 13 - 40 = 187.
    InsertColumn(list, 1, client.right - GetSystemMetrics(SM_CXVSCROLL) - IconColumnWidth());
    SendMessageW(list, LVM_SETITEMCOUNT, ActionList.ActionCount, 0);
    return list;
}

void ReloadActions(DWORD oid) {
    LoadActionList(oid);
    if (ActionListWindow != nullptr)
        SendMessageW(ActionListWindow, LVM_SETITEMCOUNT, ActionList.ActionCount, 0);
}

void FitActionColumns(INT width) {
    if (ActionListWindow == nullptr) return;
    const INT column = width - IconColumnWidth() - GetSystemMetrics(SM_CXVSCROLL);
    // The message carries the width in the low 16 bits of its parameter, hence the cast. Column 0
    // keeps its width.
    SendMessageW(ActionListWindow, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(static_cast<WORD>(column), 0));
    const int selected = SelectedRowOf(ActionListWindow);
    if (selected >= 0)
        SendMessageW(ActionListWindow, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
}

void DrawActionRow(const DRAWITEMSTRUCT& item) {
    PaintActionRow(item, RowSurface);
}

void RepaintActionList() {
    if (ActionListWindow != nullptr) InvalidateRect(ActionListWindow, nullptr, FALSE);
}

// The contact window is hidden, not destroyed, so its list and the selection are still there
// afterwards.
void ShowContactDetails() {
    OpenDetailWindow(ActionListWindow);
    ShowWindow(ContactWindow, SW_HIDE);
}
