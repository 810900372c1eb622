// Position, size, visibility and z-order of windows, and the coordinate conversions.
#include <algorithm>
#include <vector>

#include "platform/window/painting_state.h"
#include "platform/window/remote_windows.h"
#include "platform/window/screen.h"
#include "platform/window/window_state.h"

using namespace wm;

namespace {

// Runs on the window's own thread. WM_SHOWWINDOW goes out before anything changes; rectangle,
// order and style then change under the lock; WM_WINDOWPOSCHANGED, the owned windows and the
// activation follow in that order.
BOOL SetWindowPosOnOwner(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window || window == s.desktop) return FALSE;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    // Showing a visible window or hiding a hidden one is no change, so neither sends
    // WM_SHOWWINDOW.
    const bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    const bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    if (show || hide) {
        CallProcedureUnlocked(lock, handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The procedure may have destroyed the window, so the old pointer cannot be trusted after
        // the call.
        window = FindQuietLocked(handle);
        if (!window) return FALSE;
    }
    // The children's area counts too: they move, show and hide with the window.
    Region before = ScreenAreaLocked(*window);
    RECT old = window->rect;
    RECT next = old;
    // The offset keeps the size: moving from left 10 to x 30 shifts both edges by 20.
    if (!(flags & SWP_NOMOVE)) next = RectOffset(next, x - old.left, y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        // A negative size becomes an empty rectangle instead of an inverted one.
        next.right = next.left + std::max(width, 0);
        next.bottom = next.top + std::max(height, 0);
    }
    window->rect = next;
    bool reordered = false;
    if (!(flags & SWP_NOZORDER)) {
        auto& siblings = window->parent->children;
        // The index is compared before and after, so a request that leaves the window at the same
        // place among its siblings does not count as a reorder.
        auto position = std::find(siblings.begin(), siblings.end(), window) - siblings.begin();
        PlaceInZOrderLocked(*window, insertAfter);
        reordered = (std::find(siblings.begin(), siblings.end(), window) - siblings.begin()) != position;
    }
    if (show) window->style |= WS_VISIBLE;
    if (hide) window->style &= ~WS_VISIBLE;
    const bool moved = next.left != old.left || next.top != old.top;
    const bool sized = (next.right - next.left) != (old.right - old.left) ||
                       (next.bottom - next.top) != (old.bottom - old.top);
    if (!(flags & SWP_NOREDRAW) &&
        (moved || sized || reordered || show || hide || (flags & SWP_FRAMECHANGED))) {
        // The old and new areas are invalidated together, which covers both what the window
        // uncovered and where it now appears.
        Region after = ScreenAreaLocked(*window);
        before.Add(after);
        InvalidateScreenAreaLocked(before);
    }
    const bool topLevel = IsTopLevel(*window);
    // Any visible top-level window is activated unless the flags or its style forbid it, even when
    // only its position changes. This and `wasActive` are settled before the procedure below can
    // alter the state.
    const bool activate = topLevel && (window->style & WS_VISIBLE) && !(flags & SWP_NOACTIVATE) &&
                          !(window->exStyle & WS_EX_NOACTIVATE) && !window->bottomLayer && s.active != handle;
    const bool wasActive = s.active == handle;
    if (topLevel && (show || hide)) NotifyShellLocked();
    std::vector<HWND> owned;  // told that their owner hid (those shown) or showed again (those hidden)
    if (topLevel && (show || hide)) {
        for (const Window* top : s.desktop->children) {
            if (top->owner == window && ((top->style & WS_VISIBLE) != 0) == hide)
                owned.push_back(top->handle);
        }
    }

    // Parts that did not really change are marked as such: a resize to the same size carries
    // SWP_NOSIZE, so DefWindowProcW sends no WM_SIZE for it.
    WINDOWPOS position{handle,
                       insertAfter,
                       next.left,
                       next.top,
                       next.right - next.left,
                       next.bottom - next.top,
                       flags | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
    if (moved || sized || show || hide || reordered) {
        CallProcedureUnlocked(lock, handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    }
    // The calls below send messages or take the mutex themselves. The owned windows were collected
    // as handles, not pointers, since any of these procedures may destroy one of them.
    lock.unlock();
    for (HWND w : owned) {
        SendMessageW(w, WM_SHOWWINDOW, show ? TRUE : FALSE, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
    }
    if (hide) {
        // Activating the next window normally moves the focus there; the call after it then only
        // acts if the focus is still inside the hidden window.
        if (wasActive) ActivateNextUnlocked(handle);
        DropFocusFromUnlocked(handle);
    }
    if (activate) ActivateUnlocked(handle, WA_ACTIVE);
    return TRUE;
}

}  // namespace

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    // For a remote window just the flags are passed on; position, size and order are not.
    if (IsRemoteHandle(handle)) return RemoteSetWindowPos(handle, flags);
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return static_cast<BOOL>(RunOnOwnerThread(handle, [=] {
        return static_cast<LRESULT>(SetWindowPosOnOwner(handle, insertAfter, x, y, width, height, flags));
    }));
}

// Leaves the z-order and the activation as they are, so `insertAfter` is unused here.
BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(handle, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// The result is the previous visibility, not success: showing a hidden window returns FALSE even
// though it worked.
BOOL ShowWindow(HWND handle, int command) {
    if (IsRemoteHandle(handle)) return RemoteShowWindow(handle, command);
    bool wasVisible = false;
    bool child = false;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* window = FindLocked(handle);
        if (!window) return FALSE;
        wasVisible = (window->style & WS_VISIBLE) != 0;
        child = !IsTopLevel(*window);
    }
    UINT flags = SWP_NOMOVE | SWP_NOSIZE;
    // Minimizing is treated as hiding, and a window already hidden needs no further work.
    if (command == SW_HIDE || command == SW_MINIMIZE) {
        if (!wasVisible) return FALSE;
        flags |= SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE;
    } else {
        flags |= SWP_SHOWWINDOW;
        // A child, or a command that asks for no activation, appears where it stands in the order.
        // Other windows are raised to the top and activated, and this happens even if they were
        // already visible.
        if (child || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE)
            flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    }
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND handle) {
    // Without SWP_NOACTIVATE, raising a visible top-level window this way also activates it,
    // unless its style or layer prevents that.
    return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsWindowVisible(HWND handle) {
    // A remote window counts as visible as long as it exists.
    if (IsRemoteHandle(handle)) return IsRemoteWindow(handle) ? TRUE : FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindQuietLocked(handle);
    return window && IsVisibleLocked(*window) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    *rect = WindowRectOnScreenLocked(*window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    // The screen position is subtracted out, so the result starts at 0,0 and its right and bottom
    // are the client width and height.
    RECT client = ClientRectOnScreenLocked(*window);
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    POINT origin = ClientOriginLocked(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    POINT origin = ClientOriginLocked(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen, whose origin is 0,0. The shift is returned with dx in the
// low word and dy in the high one; 0 can mean either no shift or an unknown window.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    std::lock_guard<std::mutex> lock(S().mutex);
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* window = FindLocked(from);
        if (!window) return 0;
        a = ClientOriginLocked(*window);
    }
    if (to) {
        Window* window = FindLocked(to);
        if (!window) return 0;
        b = ClientOriginLocked(*window);
    }
    // With `from` at 100,50 and `to` at 30,20, each point moves by 70,30.
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

namespace wm {

// The deepest visible window under a screen point, or null over the bare desktop.
Window* DeepestWindowAtLocked(POINT point) {
    Window* found = nullptr;
    const std::vector<Window*>* level = &S().desktop->children;
    for (;;) {
        Window* hit = nullptr;
        // Siblings are held topmost first, so the first hit is the one seen at that point.
        for (Window* w : *level) {
            if ((w->style & WS_VISIBLE) && RectContains(WindowRectOnScreenLocked(*w), point)) {
                hit = w;
                break;
            }
        }
        if (!hit) break;
        found = hit;
        // Children are searched only within the client area; a point on the frame or caption
        // belongs to the window itself.
        if (!RectContains(ClientRectOnScreenLocked(*hit), point)) break;
        level = &hit->children;
    }
    return found;
}

}  // namespace wm

HWND WindowFromPoint(POINT point) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = DeepestWindowAtLocked(point);
    return window ? window->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parentHandle, POINT clientPoint) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* parent = FindLocked(parentHandle);
    if (!parent) return nullptr;
    RECT client = ClientRectOnScreenLocked(*parent);
    POINT screen{clientPoint.x + client.left, clientPoint.y + client.top};
    if (!RectContains(client, screen)) return nullptr;
    // Looks at direct children only, and hidden or disabled ones count too. A point in the client
    // area that no child covers yields the parent, one outside it null.
    for (Window* child : parent->children) {
        if (RectContains(WindowRectOnScreenLocked(*child), screen)) return child->handle;
    }
    return parent->handle;
}
