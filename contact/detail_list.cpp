/*
 * Shows the open contact's detail lines in an owner-drawn list box whose rows differ in height.
 * The lines are loaded into DetailLines first and then added in order, so row i stands for line i,
 * and both measuring and drawing go by that row number. DetailListProc sits in front of the
 * control's own procedure to handle the back keys, widen repaints and clean up. The saved
 * procedure and the row bitmap are file-wide, so one such list can exist at a time.
 */
#include "contact/detail_list.h"

#include <algorithm>

#include "app/metrics.h"
#include "contact/contact_screen.h"
#include "contact/detail_window.h"
#include "contact/screen_frame.h"
#include "platform/base/wide.h"
#include "platform/controls/listbox.h"
#include "platform/controls/owner_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "store/contact_tables.h"
#include "store/details.h"

namespace {

WNDPROC ListBoxProcedure = nullptr;
HBITMAP RowSurface = nullptr;

constexpr DWORD DetailListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWVARIABLE;

// In UTF-16 this range holds the second halves of characters stored as two units.
bool IsLowSurrogate(WCHAR c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void GoBack(HWND) {
    SendMessageW(DetailWindow, WM_COMMAND, MAKEWPARAM(CmdBack, 0), 0);
}

void BackInLandscape(HWND list) {
    if (BackspaceGoesBack()) GoBack(list);
}

struct KeyHandler {
    WPARAM key;
    void (*handle)(HWND list);
};
// key        what it does before the list's own handling (Up and Down stop at the ends)
const KeyHandler kKeyHandlers[] = {
    {VK_LEFT, GoBack},
    {VK_BACK, BackInLandscape},
};

// The handlers run before the control sees the key, and going back can destroy the list, so the
// handle is tested before anything is forwarded to it.
LRESULT OnKeyDown(HWND list, WPARAM key, LPARAM lParam) {
    for (const KeyHandler& handler : kKeyHandlers) {
        if (handler.key == key) handler.handle(list);
    }
    if (!IsWindow(list)) return 0;  // the key closed the window
    return CallWindowProcW(ListBoxProcedure, list, WM_KEYDOWN, key, lParam);
}

LRESULT OnPaint(HWND list, WPARAM wParam, LPARAM lParam) {
    WidenUpdateToFullWidth(list);
    return CallWindowProcW(ListBoxProcedure, list, WM_PAINT, wParam, lParam);
}

// The control's procedure is put back before the last call, so later messages no longer pass
// through DetailListProc.
LRESULT OnDestroy(HWND list, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = ListBoxProcedure;
    SetWindowLongPtrW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    DeleteSurface(&RowSurface);
    return CallWindowProcW(previous, list, WM_DESTROY, wParam, lParam);
}

LRESULT DetailListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_KEYDOWN: return OnKeyDown(list, wParam, lParam);
        case WM_PAINT: return OnPaint(list, wParam, lParam);
        case WM_DESTROY: return OnDestroy(list, wParam, lParam);
        default: return CallWindowProcW(ListBoxProcedure, list, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateDetailList(HWND window, HWND menuBar) {
    const RECT place = ListRectangle(window, menuBar);
    HWND list = CreateWindowExW(0, WC_LISTBOXW, nullptr, DetailListStyle, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (list == nullptr) return nullptr;
    ListBoxProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DetailListProc)));
    SetFocus(list);
    // Rows have no common height, so the bitmap is sized from the screen extent and not from a
    // single row.
    RemakeSurface(&RowSurface, window, ScreenExtent, ScaleFactor * ScreenExtent + 1);
    UINT position = 0;
    if (OpenContactPosition(&position)) {
        LoadDetailLines(ContactTable[position].ItemOid);
    } else {
        // Otherwise the lines of a contact shown earlier would be listed.
        ClearDetailLines();
    }
    for (UINT i = 0; i < DetailLines.DetailLineCount; ++i) {
        // The style has no LBS_HASSTRINGS, so the box keeps the pointer itself and copies no text.
        // It has no LBS_SORT either, so rows stay in the order they were added. The row height is
        // asked for as each row is added, which is why the lines must be loaded by now.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&DetailLines.Lines[i]));
    }
    return list;
}

// Selecting the same row again makes the box scroll it into view. Row 0 and "no selection" (-1)
// are left alone.
void ShowDetailSelection(HWND list) {
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected > 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Writes an empty string for a row past the end, so callers can measure or draw the result without
// a check. The array reference fixes the buffer size at compile time.
void DetailDrawText(UINT row, WCHAR (&text)[DetailDrawCapacity]) {
    text[0] = 0;
    if (row >= DetailLines.DetailLineCount) return;
    const WCHAR* line = DetailLines.Lines[row].Text;
    std::size_t length = WideLengthBounded(line, DetailDrawCapacity);
    if (length >= DetailDrawCapacity) {
        length = DetailDrawCapacity - 1;
        // With a capacity of 4, a longer line is cut to 3 units. If line[3] is a second half, its
        // first half is line[2], so the length drops to 2 and the whole character is left out.
        if (IsLowSurrogate(line[length])) --length;  // never half of a pair
    }
    std::copy(line, line + length, text);
    text[length] = 0;
}

void MeasureDetailRow(HWND window, MEASUREITEMSTRUCT& measure) {
    WCHAR text[DetailDrawCapacity];
    DetailDrawText(measure.itemID, text);
    const int length = static_cast<int>(WideLength(text));
    SIZE extent{};
    HDC dc = GetDC(window);
    // With no fit pointer the width limit of 0 is ignored, and the extent of the whole text comes
    // back. Only its height is used.
    GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &extent);
    ReleaseDC(window, dc);
    const INT lineFeeds = static_cast<INT>(std::count(text, text + length, u'\n'));
    // One line feed gives the basic height. At scale 1 with text 16 high, one feed gives 38 + 1 =
    // 39, three give 38 + 32 + 1 = 71, and none gives 38 - 16 + 1 = 23.
    measure.itemHeight = static_cast<UINT>(ScaleFactor * (38 + (lineFeeds - 1) * extent.cy) + 1);
}

void DrawDetailRow(const DRAWITEMSTRUCT& item) {
    PaintDetailRow(item, RowSurface);
}
