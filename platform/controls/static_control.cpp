// Static text: the label of a dialog, painted with the brush and colours its parent answers.
#include <iterator>

#include "platform/controls/control_state.h"
#include "platform/controls/dialog_controls.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/registration.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// The text itself stays with the window and is read at each paint; just the font needs a place
// here.
struct StaticState {
    HFONT font = nullptr;
};

ControlStates<StaticState>& States() {
    static ControlStates<StaticState> states;
    return states;
}

// Fills the whole client area before drawing the text, which is why the procedure can answer
// WM_ERASEBKGND without erasing.
void Paint(HWND window, const StaticState& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = ControlBrush(window, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush);
    HGDIOBJ before = SelectObject(dc, state.font ? state.font : SystemFont());
    // Longer text is cut to 1023 characters, as the count passed includes the closing zero.
    WCHAR text[1024];
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    UINT format = DT_LEFT;
    // The type is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole. Types without a case of their own are drawn as left-aligned, wrapped text.
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
        default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    // Without this flag DrawTextW takes "&" as a prefix and underlines the character after it.
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &client, format);
    // The earlier font goes back before EndPaint releases the context.
    if (before) SelectObject(dc, before);
    EndPaint(window, &paint);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is made at WM_NCCREATE, ahead of the messages that use it. A message that finds no
    // state, before creation or after WM_NCDESTROY, gets the default handling.
    if (message == WM_NCCREATE) {
        States().Create(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    StaticState* state = States().Find(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        // `state` must not be used after this call, so the case returns at once.
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETFONT:
            // The handle is kept but never deleted here: the sender of WM_SETFONT owns the font
            // and must keep it alive while the control uses it.
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        case WM_SETTEXT: {
            // The default handling stores the new text first; the repaint then reads it back with
            // GetWindowTextW.
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, FALSE);
            return result;
        }
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticControl() {
    RegisterControlClass(StaticProcedure, WC_STATICW);
}

}  // namespace controls
