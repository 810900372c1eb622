// The progress bar: a range, a position and its drawing.
#include "platform/controls/progress.h"

#include <algorithm>

#include "platform/controls/control_state.h"
#include "platform/controls/registration.h"
#include "platform/controls/theme.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// Until a PBM_SETRANGE arrives, a new bar runs from 0 to 100 and stands at 0.
struct ProgressState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

ControlStates<ProgressState>& States() {
    static ControlStates<ProgressState> states;
    return states;
}

// A new range or position always leaves the position inside the range.
void Clamp(ProgressState& state) {
    // std::clamp requires its low bound not to exceed its high one, so an inverted range such as
    // 50 to 10 is treated as 50 to 50 and pins the position at 50.
    state.position = std::clamp(state.position, state.minimum, std::max(state.minimum, state.maximum));
}

LRESULT SetPosition(HWND window, ProgressState& state, long long position) {
    const int before = state.position;
    // Narrowed to int first, because Clamp works on the stored int.
    state.position = static_cast<int>(std::clamp<long long>(position, INT32_MIN, INT32_MAX));
    Clamp(state);
    if (state.position != before) InvalidateRect(window, nullptr, FALSE);
    return before;
}

LRESULT SetRange(HWND window, ProgressState& state, int minimum, int maximum) {
    // Packed from the old limits before they are overwritten; only the low 16 bits of each
    // survive.
    const LRESULT before = MAKELPARAM(static_cast<WORD>(state.minimum), static_cast<WORD>(state.maximum));
    state.minimum = minimum;
    state.maximum = maximum;
    Clamp(state);
    InvalidateRect(window, nullptr, FALSE);
    return before;
}

void Paint(HWND window, const ProgressState& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    DrawSunkenFrame(dc, client);
    const RECT inside{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    const int width = std::max<int>(inside.right - inside.left, 0);
    const int span = state.maximum - state.minimum;
    // With 98 pixels inside, a range of 0 to 100 and a position of 30, MulDiv rounds 29.4 to 29.
    // An empty or inverted range gives no bar and never reaches the division.
    const int filled = span > 0 ? MulDiv(width, state.position - state.minimum, span) : 0;
    const RECT bar{inside.left, inside.top, inside.left + std::clamp(filled, 0, width), inside.bottom};
    FillSolid(dc, bar, GetSysColor(COLOR_HIGHLIGHT));
    // The bar and this remainder cover the whole inside, which is why WM_ERASEBKGND can answer 1
    // without erasing.
    FillSolid(dc, {bar.right, inside.top, inside.right, inside.bottom}, GetSysColor(COLOR_WINDOW));
    EndPaint(window, &paint);
}

LRESULT ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state must exist before later messages look it up; a window without one gets default
    // handling.
    if (message == WM_NCCREATE) {
        States().Create(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ProgressState* state = States().Find(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        // The state pointer must not be used after this, so the case returns at once.
        case WM_NCDESTROY: States().Destroy(window); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        case WM_ERASEBKGND: return 1;
        case PBM_SETRANGE:
            return SetRange(window, *state, static_cast<WORD>(LOWORD(lParam)),
                            static_cast<WORD>(HIWORD(lParam)));
        // The casts keep the sign, so a negative position arrives as such and is raised to the
        // minimum.
        case PBM_SETPOS: return SetPosition(window, *state, static_cast<int>(static_cast<INT_PTR>(wParam)));
        case PBM_GETPOS: return state->position;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterProgressBar() {
    RegisterControlClass(ProgressProcedure, PROGRESS_CLASSW);
}

}  // namespace controls
