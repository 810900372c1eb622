// The main contact list: the list-view control over the current tab, with a window procedure of ours in
// front of the control's own. Start at ContactListProc; the keys are in list_keys.cpp, the painting of a
// row in list_row_paint.cpp and the direct-dial menu's commands in number_menu.cpp.
#include "browse/main_list.h"

#include "app/main_window.h"
#include "app/metrics.h"
#include "browse/list_keys.h"
#include "browse/list_layout.h"
#include "browse/number_menu.h"
#include "browse/tab_strip.h"
#include "contact/contact_window.h"
#include "index/tab_index.h"
#include "platform/controls/listview.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "res/ids.h"

HWND ContactList = nullptr;
HBITMAP RowBitmap = nullptr;

namespace {

// The control's own procedure, which every message we do not answer goes on to.
WNDPROC ListViewProcedure = nullptr;

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(ListViewProcedure, window, message, wParam, lParam);
}

void ReleaseRowBitmap() {
    if (RowBitmap != nullptr) DeleteObject(RowBitmap);
    RowBitmap = nullptr;
}

void CreateRowBitmap() {
    ReleaseRowBitmap();
    HDC dc = GetDC(MainWindow);
    RowBitmap = CreateCompatibleBitmap(dc, ScreenExtent, TallestRowHeight());
    ReleaseDC(MainWindow, dc);
}

void InsertColumn(int index, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    SendMessageW(ContactList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&column));
}

// Between the tab strip and the menu bar. Without a menu bar the list reaches the client area's bottom.
RECT ListPlace(HWND mainWindow) {
    RECT client{};
    GetClientRect(mainWindow, &client);
    const INT top = TabStripHeight();
    RECT bar{};
    const INT height = (MainMenuBar != nullptr && GetWindowRect(MainMenuBar, &bar))
                           ? 2 * bar.top - bar.bottom - top
                           : client.bottom - top;
    return RECT{client.left, top, client.right, top + height};
}

LRESULT OnDestroy(HWND window) {
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ListViewProcedure));
    ReleaseRowBitmap();
    return 0;
}

// The control repaints only what is pending; rows are always painted whole, to the right edge.
LRESULT OnPaint(HWND window, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT pending{};
    if (dc != nullptr && GetClipBox(dc, &pending) != ERROR) {
        RECT client{};
        GetClientRect(window, &client);
        pending.right = client.right;
        InvalidateRect(window, &pending, FALSE);
    }
    EndPaint(window, &paint);
    return PassOn(window, WM_PAINT, wParam, lParam);
}

LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) {
    if (RunListKeyChain(static_cast<UINT>(wParam))) return 1;
    return PassOn(window, WM_KEYDOWN, wParam, lParam);
}

// Characters never reach the control: its type-to-find search has no texts to look in.
LRESULT OnChar(WPARAM wParam) {
    RunListCharacter(static_cast<WCHAR>(wParam));
    return 0;
}

// A row outside the list is left alone: row -1 would select every row.
LRESULT OnSelectRowCommand(LPARAM lParam) {
    if (lParam >= 0 && lParam < static_cast<LPARAM>(CurrentRowCount()))
        SelectListRow(static_cast<int>(lParam));
    return 0;
}

LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    if (command == CmdSelectRow) return OnSelectRowCommand(lParam);
    if (RunNumberMenuCommand(command)) return 0;
    return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

LRESULT ContactListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: return OnDestroy(window);
        case WM_PAINT: return OnPaint(window, wParam, lParam);
        case WM_KEYDOWN: return OnKeyDown(window, wParam, lParam);
        case WM_CHAR: return OnChar(wParam);
        case WM_COMMAND: return OnCommand(window, wParam, lParam);
        default: return PassOn(window, message, wParam, lParam);
    }
}

}  // namespace

UINT CurrentRowCount() {
    return CurrentTab < TabListCount ? TabIndex[CurrentTab].Count : 0;
}

INT TabStripHeight() {
    return 33 * ScaleFactor;
}

INT TallestRowHeight() {
    return 40 * ScaleFactor + 1;
}

void CreateContactList(HWND mainWindow) {
    const RECT place = ListPlace(mainWindow);
    ContactList = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                  WS_CHILD | WS_VISIBLE | WS_HSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                      LVS_OWNERDATA | LVS_NOCOLUMNHEADER,
                                  place.left, place.top, place.right, place.bottom - place.top, mainWindow,
                                  nullptr, nullptr, nullptr);
    if (ContactList == nullptr) return;
    ListViewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(ContactList, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ContactListProc)));
    SetFocus(ContactList);
    CreateRowBitmap();
    RECT client{};
    GetClientRect(ContactList, &client);
    const INT firstColumn = 40 * ScaleFactor;
    InsertColumn(0, firstColumn);
    InsertColumn(1, client.right - GetSystemMetrics(SM_CXVSCROLL) - client.left - firstColumn);
    ReloadList();
}

void ReloadList() {
    if (!IsWindow(ContactList)) return;
    SendMessageW(ContactList, LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(ContactList, LVM_SETITEMCOUNT, CurrentRowCount(), 0);
}

void SelectTab(UINT tab) {
    CurrentTab = tab;
    ReloadList();
    InvalidateRect(TabStrip, nullptr, FALSE);
}

void EnsureSelectionVisible() {
    const int row = SelectedListRow();
    if (row >= 0) SendMessageW(ContactList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void OpenSelectedContact(bool fallback) {
    const int row = SelectedListRow();
    if (CurrentRowCount() > 0 && row >= 0) {
        SelectedTab = CurrentTab;
        SelectedPosition = static_cast<UINT>(row);
        OpenContactWindow(ContactList);
        // A contact window that could not be made leaves the list in front rather than no window at all.
        if (IsWindow(ContactWindow)) ShowWindow(MainWindow, SW_HIDE);
    } else if (fallback) {
        ShowCategoryMenu();
    }
}
