// Focus, activation (the foreground window), capture and enabling.
#include <algorithm>

#include "platform/window/painting_state.h"
#include "platform/window/remote_windows.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

// Walks up the parents from `inner`, so a window counts as inside itself, and a handle that no
// longer resolves is inside nothing.
bool IsInsideLocked(HWND inner, const Window& outer) {
    for (Window* w = FindQuietLocked(inner); w; w = w->parent) {
        if (w == &outer) return true;
    }
    return false;
}

// One disabled ancestor is enough to make a window unusable, even when its own style says enabled.
// The desktop is not examined.
bool IsEnabledChainLocked(const Window& window) {
    for (const Window* w = &window; w && w != S().desktop; w = w->parent) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

// Raises `top` and, above it, the pop-ups it owns (and theirs), keeping their order among themselves.
void RaiseWithOwnedLocked(Window& top) {
    State& s = S();
    Region before;
    std::vector<Window*> group{&top};
    // The group grows while it is being walked, so pop-ups owned by other pop-ups are found as
    // well. The membership check keeps a window from being added twice, which also ends the loop
    // if owners formed a cycle.
    for (std::size_t i = 0; i < group.size(); ++i) {
        for (Window* w : s.desktop->children) {
            if (w->owner == group[i] && std::find(group.begin(), group.end(), w) == group.end())
                group.push_back(w);
        }
    }
    std::vector<Window*> orderBefore = s.desktop->children;
    for (Window* w : group) before.Add(ScreenAreaLocked(*w));
    // Place from the bottom of the group up: the owner first, then each owned window above it.
    std::vector<Window*> owned(group.begin() + 1, group.end());
    // The desktop's children run from topmost to bottommost, so the larger index, the lower
    // window, sorts first. If A lies above B, the order here is B, A; putting each on top in turn
    // leaves A above B again.
    std::stable_sort(owned.begin(), owned.end(), [&](Window* a, Window* b) {
        auto& order = s.desktop->children;
        return std::find(order.begin(), order.end(), a) > std::find(order.begin(), order.end(), b);
    });
    PlaceInZOrderLocked(top, HWND_TOP);
    for (Window* w : owned) PlaceInZOrderLocked(*w, HWND_TOP);
    // Raising windows that were already in front changes no order and so causes no repaint.
    if (s.desktop->children != orderBefore) {
        // What each raised window covered before, and what it covers now (newly shown parts included).
        for (Window* w : group) before.Add(ScreenAreaLocked(*w));
        InvalidateScreenAreaLocked(before);
    }
}

// The window that takes the activation for `top`: itself, or when it is disabled (a modal pop-up is up) the
// topmost visible, enabled window it owns.
Window* ActivationTargetLocked(Window& top) {
    if (!(top.style & WS_DISABLED)) return &top;
    for (Window* w : S().desktop->children) {
        if (w->owner == &top && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return w;
    }
    // With no such pop-up, the disabled window itself takes the activation.
    return &top;
}

}  // namespace

// Raises and activates the top-level window that holds `handle`; `how` reaches its procedure in
// WM_ACTIVATE. The caller must not hold the state mutex. The raise happens even when the window is
// already active, but then no messages follow.
void ActivateUnlocked(HWND handle, WORD how) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* top = TopLevelOfLocked(FindQuietLocked(handle));
    if (!top || top->destroying) return;
    RaiseWithOwnedLocked(*top);
    top = ActivationTargetLocked(*top);
    HWND newActive = top->handle;
    HWND oldActive = s.active;
    if (oldActive == newActive) return;
    // Remembers where the focus was in the window being left, so that a later activation can put
    // it back.
    if (Window* old = FindQuietLocked(oldActive); old && s.focus && IsInsideLocked(s.focus, *old)) {
        old->lastFocus = s.focus;
    }
    // The new state is in place before either procedure runs, so a handler that asks for the
    // active window gets the new one. The window losing activation is told first.
    s.active = newActive;
    NotifyShellLocked();
    if (FindQuietLocked(oldActive)) {
        CallProcedureUnlocked(lock, oldActive, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                              reinterpret_cast<LPARAM>(newActive));
    }
    CallProcedureUnlocked(lock, newActive, WM_ACTIVATE, MAKEWPARAM(how, 0),
                          reinterpret_cast<LPARAM>(oldActive));
    // The procedure may have placed the focus itself; otherwise it returns to where it was in this window.
    top = FindQuietLocked(newActive);
    // The handlers may have destroyed this window, activated another or set the focus inside it;
    // in each case there is nothing left to restore.
    if (!top || s.active != newActive || (s.focus && IsInsideLocked(s.focus, *top))) return;
    HWND restore = newActive;
    // The remembered control is used only if it still exists inside this window and is visible and
    // enabled all the way up. Otherwise the focus goes to the top-level window.
    if (Window* last = FindQuietLocked(top->lastFocus);
        last && IsInsideLocked(last->handle, *top) && IsVisibleLocked(*last) && IsEnabledChainLocked(*last)) {
        restore = last->handle;
    }
    // SetFocus takes the mutex itself. As this window is already active, it does not start another
    // activation.
    lock.unlock();
    SetFocus(restore);
}

// Picks a successor for a window that is going away or hiding: its visible owner first, so closing
// a dialog returns to the window behind it, then the topmost visible window that accepts
// activation.
void ActivateNextUnlocked(HWND leaving) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* old = FindQuietLocked(leaving);
    HWND next = nullptr;
    if (old && old->owner && (old->owner->style & WS_VISIBLE) && !old->owner->destroying)
        next = old->owner->handle;
    if (!next) {
        for (Window* w : s.desktop->children) {
            if (w->handle != leaving && (w->style & WS_VISIBLE) && !w->destroying &&
                !(w->exStyle & WS_EX_NOACTIVATE)) {
                next = w->handle;
                break;
            }
        }
    }
    if (next) {
        lock.unlock();
        ActivateUnlocked(next, WA_ACTIVE);
        return;
    }
    // Nobody is left to activate. The window is told it is inactive only if it still was the
    // active one.
    if (s.active == leaving) {
        s.active = nullptr;
        NotifyShellLocked();
        CallProcedureUnlocked(lock, leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    }
}

// Does nothing unless the focus is on the window or inside it. A child hands the focus to its
// parent if that is visible and not being destroyed; in other cases the focus is cleared.
void DropFocusFromUnlocked(HWND handle) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindQuietLocked(handle);
    if (!window || !s.focus || !IsInsideLocked(s.focus, *window)) return;
    HWND next = nullptr;
    if (!IsTopLevel(*window) && IsVisibleLocked(*window->parent) && !window->parent->destroying) {
        next = window->parent->handle;
    }
    lock.unlock();
    SetFocus(next);
}

}  // namespace wm

using namespace wm;

HWND SetFocus(HWND handle) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    HWND old = s.focus;
    if (handle) {
        Window* window = FindLocked(handle);
        if (!window || window == s.desktop) return nullptr;
        Window* top = TopLevelOfLocked(window);
        if (top && s.active != top->handle && (top->style & WS_VISIBLE) &&
            !(top->exStyle & WS_EX_NOACTIVATE)) {
            lock.unlock();
            ActivateUnlocked(top->handle, WA_ACTIVE);
            // Activation runs window procedures, which may have destroyed the target or moved the
            // focus, so both are read again. If activation already put the focus on `handle`, the
            // comparison below ends the call without repeating the messages.
            lock.lock();
            if (!FindQuietLocked(handle)) return nullptr;
            old = s.focus;
        }
    }
    if (old == handle) return old;
    // Recorded before WM_KILLFOCUS, so the window losing the focus already sees the new owner if
    // it asks.
    s.focus = handle;
    if (FindQuietLocked(old))
        CallProcedureUnlocked(lock, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the target;
    // WM_SETFOCUS is then skipped.
    if (handle && s.focus == handle && FindQuietLocked(handle)) {
        if (Window* top = TopLevelOfLocked(FindQuietLocked(handle))) top->lastFocus = handle;
        CallProcedureUnlocked(lock, handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().focus;
}

HWND SetActiveWindow(HWND handle) {
    HWND old = GetActiveWindow();
    if (!IsWindow(handle)) return nullptr;
    ActivateUnlocked(handle, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().active;
}

BOOL SetForegroundWindow(HWND handle) {
    // The shell's idiom of or-ing 1 into the handle (bring the owned pop-ups too) is what this always does.
    handle = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(handle) & ~std::uintptr_t{1});
    if (IsRemoteHandle(handle)) return RemoteSetForegroundWindow(handle);
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Activation calls window procedures, so it is run on the thread that owns the window,
    // whichever thread asks.
    RunOnOwnerThread(handle, [handle] {
        ActivateUnlocked(handle, WA_ACTIVE);
        return LRESULT{0};
    });
    return TRUE;
}

HWND GetForegroundWindow() {
    // One active window is kept in the shared state, and it serves as the foreground window too.
    return GetActiveWindow();
}

HWND SetCapture(HWND handle) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!FindLocked(handle)) return nullptr;
    HWND old = s.capture;
    s.capture = handle;
    // The old holder is told after the new capture is recorded; setting the capture to the same
    // window again sends nothing.
    if (old && old != handle && FindQuietLocked(old)) {
        CallProcedureUnlocked(lock, old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    }
    return old;
}

BOOL ReleaseCapture() {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    HWND old = s.capture;
    // Cleared before the notification, so a handler that calls GetCapture gets null.
    s.capture = nullptr;
    if (old && FindQuietLocked(old)) CallProcedureUnlocked(lock, old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().capture;
}

BOOL IsWindowEnabled(HWND handle) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindQuietLocked(handle);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

// The result is whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND handle, BOOL enable) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window || window == s.desktop) return FALSE;
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // Already in the requested state: enabling an enabled window compares false with false,
    // returns FALSE and sends no WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        if (s.capture && IsInsideLocked(s.capture, *window)) s.capture = nullptr;
    }
    CallProcedureUnlocked(lock, handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // DropFocusFromUnlocked takes the mutex itself, so it has to be free by then.
    lock.unlock();
    if (!enable) DropFocusFromUnlocked(handle);
    return wasDisabled ? TRUE : FALSE;
}
