// Buttons: push buttons (BN_CLICKED when the stylus goes up inside) and check boxes.
#include <algorithm>
#include <iterator>

#include "platform/controls/control_state.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/registration.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// One button's changing state; its kind stays in the window style and its text with the window.
// The font is only borrowed from whoever sent WM_SETFONT and is not deleted here. While a press is
// tracked, pressed follows the stylus in and out of the button and tracking stays set.
struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the stylus went down on it and is not up yet
};

ControlStates<ButtonState>& States() {
    static ControlStates<ButtonState> states;
    return states;
}

// The type bits hold one number and not separate flags, so the masked value is compared as a
// whole.
DWORD KindOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & BS_TYPEMASK;
}
bool IsCheckBox(HWND window) {
    return KindOf(window) == BS_CHECKBOX || KindOf(window) == BS_AUTOCHECKBOX;
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

// The coordinates are read as signed values: under capture the stylus can be left of or above the
// client area, which gives negative numbers. The right and bottom edges are outside, so a width of
// 60 accepts x from 0 to 59.
bool Inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// An automatic check box flips before its parent is told, so a handler that asks for the check
// gets the new value. A plain BS_CHECKBOX is left for the parent to change. The parent may destroy
// the button while handling the command, so the state must not be used after the send.
void Click(HWND window, ButtonState& state) {
    if (KindOf(window) == BS_AUTOCHECKBOX) {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Redraw(window);
    }
    SendMessageW(GetParent(window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

void PaintCheckBox(HWND window, HDC dc, const RECT& client, const ButtonState& state, LPCWSTR text) {
    FillRect(dc, &client, ControlBrush(window, dc, WM_CTLCOLORSTATIC));
    const int scale = ThemeScale();
    // The box is 13 pixels per scale step but never taller than the control: at scale 2 in a
    // height of 20 it is 20 and not 26. The next line centres it, so a side of 13 in a height of
    // 20 starts 3 pixels down.
    const int side = std::min<int>(13 * scale, client.bottom - client.top);
    const int top = client.top + (client.bottom - client.top - side) / 2;
    const RECT box{client.left, top, client.left + side, top + side};
    DrawCheckMark(dc, box, state.check == BST_CHECKED);
    RECT label{box.right + 4 * scale, client.top, client.right, client.bottom};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == window) {
        // The focused check box underlines its label's area with a dotted line.
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        for (LONG x = label.left; x < label.right; x += 2) SetPixel(dc, x, label.bottom - 1, ink);
    }
}

void Paint(HWND window, const ButtonState& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    // The previous font is kept and selected back before EndPaint, so the context does not go back
    // holding the button's font.
    HGDIOBJ before = SelectObject(dc, state.font ? state.font : SystemFont());
    // Text beyond 255 characters is cut, as the last place is for the terminator.
    WCHAR text[256];
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    if (IsCheckBox(window)) {
        PaintCheckBox(window, dc, client, state, text);
    } else {
        DrawPushButtonFace(dc, client, text, state.pressed, KindOf(window) == BS_DEFPUSHBUTTON,
                           GetFocus() == window);
    }
    if (before) SelectObject(dc, before);
    EndPaint(window, &paint);
}

LRESULT OnStylusDown(HWND window, ButtonState& state) {
    if (GetFocus() != window) SetFocus(window);
    state.tracking = true;
    state.pressed = true;
    // Capture brings later moves and the stylus going up to this window even when they happen
    // outside it; without it a press that slid off would never finish.
    SetCapture(window);
    Redraw(window);
    return 0;
}

LRESULT OnStylusMove(HWND window, ButtonState& state, LPARAM lParam) {
    if (!state.tracking) return 0;
    const bool inside = Inside(window, lParam);
    // Redraws only when the stylus crosses the edge, not on every move.
    if (inside != state.pressed) {
        state.pressed = inside;
        Redraw(window);
    }
    return 0;
}

LRESULT OnStylusUp(HWND window, ButtonState& state, LPARAM lParam) {
    if (!state.tracking) return 0;
    // The flags are cleared before the capture is released, because releasing it sends
    // WM_CAPTURECHANGED back to this procedure. The click comes last, since its handler may
    // destroy the window and with it the state.
    state.tracking = false;
    state.pressed = false;
    if (GetCapture() == window) ReleaseCapture();
    Redraw(window);
    if (Inside(window, lParam)) Click(window, state);
    return 0;
}

LRESULT OnKeyDown(HWND window, ButtonState& state, WPARAM key) {
    if (key == VK_TAB) {
        TabToNextControl(window, GetKeyState(VK_SHIFT) < 0);
    } else if (key == VK_SPACE || key == VK_RETURN || key == VK_ACTION) {
        Click(window, state);
    }
    return 0;
}

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state exists from WM_NCCREATE to WM_NCDESTROY; messages outside that span find none
        // and take the default path below.
        States().Create(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ButtonState* state = States().Find(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        // Claims the background as erased without drawing, which leaves the whole surface to Paint
        // and avoids a flash between the two.
        case WM_ERASEBKGND: return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: Redraw(window); return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) Redraw(window);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        case WM_SETTEXT: {
            // The default handler stores the text that Paint later reads back, so it runs before
            // the redraw.
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            Redraw(window);
            return result;
        }
        case WM_GETDLGCODE:
            if (IsCheckBox(window)) return DLGC_BUTTON;
            // Tells the dialog's keyboard handling whether this is the button that Return should
            // press.
            return DLGC_BUTTON |
                   (KindOf(window) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_LBUTTONDOWN: return OnStylusDown(window, *state);
        case WM_MOUSEMOVE: return OnStylusMove(window, *state, lParam);
        case WM_LBUTTONUP: return OnStylusUp(window, *state, lParam);
        case WM_CAPTURECHANGED:
            // Losing the capture cancels the press: a later stylus up finds tracking false and
            // clicks nothing.
            state->tracking = state->pressed = false;
            Redraw(window);
            return 0;
        case WM_KEYDOWN: return OnKeyDown(window, *state, wParam);
        case BM_GETCHECK: return IsCheckBox(window) ? state->check : BST_UNCHECKED;
        case BM_SETCHECK:
            // There are two states only; any value other than BST_CHECKED is stored as unchecked.
            state->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            Redraw(window);
            return 0;
        case BM_GETSTATE:
            return state->check | (state->pressed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
        case BM_SETSTATE:
            state->pressed = wParam != 0;
            Redraw(window);
            return 0;
        case BM_SETSTYLE: {
            const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
            // Replaces just the type bits, so visibility, tab stop and the other style bits
            // survive.
            SetWindowLongW(window, GWL_STYLE,
                           static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
            if (lParam) Redraw(window);
            return 0;
        }
        case BM_CLICK: Click(window, *state); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButtonControl() {
    RegisterControlClass(ButtonProcedure, WC_BUTTONW);
}

}  // namespace controls
