// The helpers over a dialog's items, keyboard navigation and the colours controls ask their dialog for.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/base/wide.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/gdi/gdi.h"

// These functions reach a dialog's controls by id, carry out its keyboard navigation and settle
// the colours its controls paint with. The item helpers look the control up with GetDlgItem and
// turn the request into a window message or text call; a missing item gives 0 or FALSE. In a
// message loop, IsDialogMessageW asks the focused control which keys it wants, then moves the
// focus, sends a WM_COMMAND or dispatches the message itself. Tab order is worked out afresh from
// the child windows on each move, so nothing here keeps state between calls.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text ? text : u"") : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    // Emptied before the lookup, so a missing item leaves the caller an empty string and not old
    // contents.
    buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return 0;
    const int copied = GetWindowTextW(item, buffer, capacity);
    buffer[capacity - 1] = 0;  // whatever the item answered, the buffer ends inside its capacity
    return static_cast<UINT>(std::max(copied, 0));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result, "-2147483648", takes 11 characters and a terminator.
    WCHAR text[16];
    if (isSigned) {
        WideFormat(text, std::size(text), u"%d", static_cast<int>(value));
    } else {
        WideFormat(text, std::size(text), u"%u", value);
    }
    return SetDlgItemTextW(dialog, id, text);
}

// Accepts spaces, an optional sign (signed reads only), digits and trailing spaces; anything else
// fails. Failure returns 0, which is also a valid value, so callers that must tell them apart need
// `translated`. A signed "-12" comes back as the bit pattern 0xFFFFFFF4, which the caller casts to
// int.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    WCHAR text[32];
    if (GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text))) == 0) return 0;
    const WCHAR* at = text;
    while (*at == u' ') ++at;
    bool negative = false;
    if (isSigned && (*at == u'-' || *at == u'+')) negative = *at++ == u'-';
    long long value = 0;
    // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" is not.
    // Testing after each digit keeps `value` far below where long long could overflow.
    const long long limit = isSigned ? (negative ? 2147483648LL : 2147483647LL) : 4294967295LL;
    if (*at < u'0' || *at > u'9') return 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
        value = value * 10 + (*at - u'0');
        if (value > limit) return 0;  // does not fit: not translated
    }
    while (*at == u' ') ++at;
    if (*at != 0) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(negative ? -value : value);
}

// TRUE means only that the item exists; the answer to BM_SETCHECK is not looked at.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing item gives 0, the same as BST_UNCHECKED.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// Converts in place: a horizontal unit is a quarter of base.x, a vertical one an eighth of base.y.
// With base.x 6, a left of 10 becomes 10 * 6 / 4 = 15 pixels. A window that is not a dialog leaves
// the rectangle untouched.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (rect == nullptr || !controls::IsDialog(dialog)) return FALSE;
    const controls::DialogBaseUnits base = controls::DialogBaseUnitsOf(dialog);
    *rect = RECT{MulDiv(rect->left, base.x, 4), MulDiv(rect->top, base.y, 8), MulDiv(rect->right, base.x, 4),
                 MulDiv(rect->bottom, base.y, 8)};
    return TRUE;
}

namespace {

// The controls that stop tabs, in the order they were made: the window manager puts each new child on top,
// so that is the z-order read from the bottom.
std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(child);
    }
    std::reverse(stops.begin(), stops.end());
    return stops;
}

}  // namespace

// A control that is not a tab stop, null included, starts the walk at the first stop, or at the
// last when going back. With a single stop the answer is that same control.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) return nullptr;
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == control) at = i;
    }
    if (at == stops.size()) return previous ? stops.back() : stops.front();
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: from
    // stop 0 of 3, going back gives (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

namespace {

// Return presses the push button that has the focus, as a tap would, and otherwise the default button.
void PressReturn(HWND dialog, HWND focus, LRESULT wants) {
    if (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        const int id = GetDlgCtrlID(focus);
        // The command goes to the button's direct parent, which may be a page nested inside
        // `dialog`.
        SendMessageW(GetParent(focus), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), 0), 0);
}

}  // namespace

// TRUE means the message has been fully dealt with, dispatching included, so the caller must not
// translate or dispatch it again. Messages for windows outside the dialog give FALSE and are left
// to the caller.
BOOL IsDialogMessageW(HWND dialog, MSG* message) {
    if (message == nullptr || !IsWindow(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    if (message->message == WM_KEYDOWN) {
        const LRESULT wants =
            SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        const bool wantsAll = wants & DLGC_WANTALLKEYS;
        switch (message->wParam) {
            case VK_TAB:
                // Leaving the switch hands the key to the control through the normal dispatch
                // below.
                if (wantsAll || (wants & DLGC_WANTTAB)) break;
                controls::TabToNextControl(message->hwnd, GetKeyState(VK_SHIFT) < 0);
                return TRUE;
            case VK_RETURN:
                if (wantsAll) break;
                PressReturn(dialog, message->hwnd, wants);
                return TRUE;
            case VK_ESCAPE:
                if (wantsAll) break;
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
                return TRUE;
            default: break;
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

namespace controls {

void TabToNextControl(HWND control, bool previous) {
    // The dialog is the nearest parent of the dialog class; a page inside a sheet tabs within the page.
    HWND dialog = GetParent(control);
    while (dialog && !IsDialog(dialog)) dialog = GetParent(dialog);
    if (dialog == nullptr) return;
    HWND next = GetNextDlgTabItem(dialog, control, previous ? TRUE : FALSE);
    if (next == nullptr) return;
    SetFocus(next);
    // An edit box reached by Tab has its whole text selected, so that typing replaces it.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
}

// The system colours are set first, so the parent's handler can override them on the same context
// while it answers with a brush. Without a parent, or with a null answer, those colours stand and
// the matching system brush is returned.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
    const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
    SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_STATIC));
    HWND parent = GetParent(control);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(control)))
                        : nullptr;
    return brush ? brush : GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_STATIC);
}

}  // namespace controls
