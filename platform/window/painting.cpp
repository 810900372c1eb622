// Update regions, WM_PAINT and device contexts onto the screen, clipped to what of a window is visible.
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/window/painting_state.h"
#include "platform/window/screen.h"
#include "platform/window/window_overview.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

// Raised when drawing through a context ends: in EndPaint, ReleaseDC and the erase of
// GetUpdateRect. Atomic because EndPaint, ReleaseDC and ScreenGeneration touch it without the
// lock.
std::atomic<unsigned long long> screenGeneration{0};

bool NeedsPaintLocked(const Window& window) {
    return (!window.update.IsEmpty() || window.frameDirty) && IsVisibleLocked(window);
}

// Searches depth first, a window before its children, so a parent is painted ahead of what lies in
// it. A window of another thread is passed over, but its children are still searched.
Window* FirstToPaintLocked(Window& window, DWORD threadId, const MessageFilter& filter) {
    if (!(window.style & WS_VISIBLE)) return nullptr;
    if (window.threadId == threadId && NeedsPaintLocked(window) &&
        FilterMatchesWindowLocked(filter, window.handle)) {
        return &window;
    }
    for (Window* child : window.children) {
        if (Window* found = FirstToPaintLocked(*child, threadId, filter)) return found;
    }
    return nullptr;
}

// The client area moved to its own origin: (30, 40, 130, 120) on the screen becomes (0, 0, 100,
// 80). Update regions are kept in these coordinates, so moving a window does not shift them.
RECT ClientBoundsLocked(const Window& window) {
    RECT client = ClientRectOnScreenLocked(window);
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

// A context on the screen for the window's client area (or whole window), drawing only inside
// `screenClip` (screen coordinates).
HDC MakeDC(POINT origin, const Region& screenClip) {
    return gdi::CreateSurfaceDC(Screen(), origin, screenClip.Rects());
}

// Takes one area in screen coordinates and splits it per window: the client part joins the update
// region, while the frame only gets a flag, as WM_NCPAINT is later sent for the whole frame.
void InvalidateTreeLocked(Window& window, const Region& screenArea) {
    if (!(window.style & WS_VISIBLE)) return;
    Region client = VisibleRegionLocked(window, true);
    client.IntersectWith(screenArea);
    if (!client.IsEmpty()) {
        POINT origin = ClientOriginLocked(window);
        client.Offset(-origin.x, -origin.y);
        window.update.Add(client);
        window.eraseUpdate = true;
        WakeThreadLocked(window.threadId);
    }
    RECT insets = NonClientInsetsLocked(window);
    // Without insets the client area fills the window and there is no frame to mark. With a border
    // of 1 on a 100 x 80 window, taking away the client rectangle leaves a ring one pixel wide.
    if (insets.left || insets.top || insets.right || insets.bottom) {
        Region frame = VisibleRegionLocked(window, false);
        frame.Subtract(ClientRectOnScreenLocked(window));
        frame.IntersectWith(screenArea);
        if (!frame.IsEmpty()) {
            window.frameDirty = true;
            WakeThreadLocked(window.threadId);
        }
    }
    // Done even when this window had nothing to add: its visible region leaves out its children,
    // so the area may lie wholly inside one of them.
    for (Window* child : window.children) InvalidateTreeLocked(*child, screenArea);
}

// Does no clipping of its own, so `area` must lie within the surface; the caller cuts it from the
// screen's rectangle. At 32 bits per pixel a left edge of 10 starts at byte 40 of the row.
void ClearToBlack(gdi::Surface& screen, const RECT& area) {
    const int bytesPerPixel = screen.BitsPerPixel() / 8;
    for (int y = area.top; y < area.bottom; ++y) {
        std::memset(screen.Row(y) + area.left * bytesPerPixel, 0,
                    static_cast<std::size_t>(area.right - area.left) * bytesPerPixel);
    }
    screen.ForgetTextUnder(area);
}

}  // namespace

void InvalidateScreenAreaLocked(const Region& screenArea) {
    State& s = S();
    for (Window* top : s.desktop->children) InvalidateTreeLocked(*top, screenArea);
    // Nothing draws the desktop itself: what no window covers is black.
    auto screen = Screen();
    Region bare(RECT{0, 0, screen->Width(), screen->Height()});
    for (Window* top : s.desktop->children) {
        // Subtracting top-level windows is enough, because children are clipped to their parents
        // and cover nothing further.
        if (top->style & WS_VISIBLE) bare.Subtract(WindowRectOnScreenLocked(*top));
    }
    bare.IntersectWith(screenArea);
    for (const RECT& r : bare.Rects()) ClearToBlack(*screen, r);
}

// WM_PAINT is not stored in a queue but made up here from the windows' state, which stays
// unchanged. The same window is therefore found again until BeginPaint or ValidateRect clears what
// it needs.
bool TakePaintLocked(ThreadQueue& queue, const MessageFilter& filter, MSG* message) {
    if (!filter.Matches(WM_PAINT)) return false;
    for (Window* top : S().desktop->children) {
        if (Window* window = FirstToPaintLocked(*top, queue.threadId, filter)) {
            *message = MSG{window->handle, WM_PAINT, 0, 0, 0, S().stylusPos};
            return true;
        }
    }
    return false;
}

}  // namespace wm

using namespace wm;

unsigned long long ScreenGeneration() {
    return screenGeneration.load();
}

BOOL InvalidateRect(HWND handle, const RECT* clientRect, BOOL erase) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!handle) {
        // A null handle repaints every visible window, and with erasing whatever `erase` says.
        InvalidateScreenAreaLocked(Region(RECT{0, 0, ScreenWidth(), ScreenHeight()}));
        return TRUE;
    }
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    RECT bounds = ClientBoundsLocked(*window);
    // Cut to the client area: (90, 70, 120, 100) in a client of 100 x 80 becomes (90, 70, 100,
    // 80). An area wholly outside marks nothing, wakes no thread and still returns TRUE.
    RECT area = clientRect ? RectIntersection(*clientRect, bounds) : bounds;
    if (!RectIsEmpty(area)) {
        window->update.Add(area);
        // Only ever switched on here, so a call without `erase` does not cancel an erase asked for
        // earlier.
        if (erase) window->eraseUpdate = true;
        WakeThreadLocked(window->threadId);
    }
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* clientRect) {
    std::unique_lock<std::mutex> lock(S().mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    if (clientRect) {
        window->update.Subtract(*clientRect);
    } else {
        window->update.Clear();
    }
    // While part of the region is left a WM_PAINT is still to come, and the erase flag and the
    // frame wait for it.
    if (!window->update.IsEmpty()) return TRUE;
    window->eraseUpdate = false;
    // A procedure that answers WM_PAINT with ValidateRect alone must not be asked again for the frame.
    if (window->frameDirty && window->threadId == CurrentQueue()->threadId) {
        // Cleared before the call, which gives up the lock: a frame made dirty again meanwhile
        // must stay so. `window` is not used afterwards, since the procedure may have destroyed
        // it.
        window->frameDirty = false;
        CallProcedureUnlocked(lock, handle, WM_NCPAINT, 1, 0);
    }
    return TRUE;
}

// Works on a copy and leaves the update region in place, so unlike BeginPaint it does not stop
// further WM_PAINT messages. The rectangle is the bounding box in client coordinates, all zero
// when nothing is left to paint.
BOOL GetUpdateRect(HWND handle, RECT* clientRect, BOOL erase) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window) return FALSE;
    Region update = window->update;
    update.IntersectWith(ClientBoundsLocked(*window));
    if (clientRect) *clientRect = update.Bounds();
    if (update.IsEmpty()) return FALSE;
    if (erase && window->eraseUpdate) {
        window->eraseUpdate = false;
        POINT origin = ClientOriginLocked(*window);
        Region clip = update;
        clip.Offset(origin.x, origin.y);
        clip.IntersectWith(VisibleRegionLocked(*window, true));
        HDC dc = MakeDC(origin, clip);
        CallProcedureUnlocked(lock, handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
        screenGeneration++;
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window) return nullptr;
    if (window->frameDirty) {
        window->frameDirty = false;
        CallProcedureUnlocked(lock, handle, WM_NCPAINT, 1, 0);
        // The procedure ran without the lock and may have destroyed the window, so the old pointer
        // cannot be used.
        window = FindQuietLocked(handle);
        if (!window) return nullptr;
    }
    // Read only after WM_NCPAINT, so that what the procedure invalidated there is part of this
    // paint.
    Region update = window->update;
    update.IntersectWith(ClientBoundsLocked(*window));
    const bool erase = window->eraseUpdate;
    // Cleared before the erase and the caller's drawing. What is invalidated during them then
    // brings another WM_PAINT instead of being lost.
    window->update.Clear();
    window->eraseUpdate = false;
    POINT origin = ClientOriginLocked(*window);
    Region clip = update;
    // From client to screen coordinates, to meet the visible region there: with the origin at (30,
    // 40), (10, 10, 20, 20) becomes (40, 50, 50, 60). rcPaint stays in client coordinates and
    // ignores what covers the window.
    clip.Offset(origin.x, origin.y);
    clip.IntersectWith(VisibleRegionLocked(*window, true));
    HDC dc = MakeDC(origin, clip);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = update.Bounds();
    if (erase) {
        LRESULT erased = CallProcedureUnlocked(lock, handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // TRUE tells the caller that the background is still its own to erase. When no erase was
        // due it stays FALSE from the clearing above.
        paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    // A BeginPaint that failed leaves hdc null, so the pair may be called without checking.
    if (!paint || !paint->hdc) return FALSE;
    DeleteDC(paint->hdc);
    screenGeneration++;
    return TRUE;
}

HDC GetDC(HWND handle) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!handle) return MakeDC(POINT{0, 0}, Region(RECT{0, 0, ScreenWidth(), ScreenHeight()}));
    Window* window = FindLocked(handle);
    if (!window) return nullptr;
    return MakeDC(ClientOriginLocked(*window), VisibleRegionLocked(*window, true));
}

HDC GetWindowDC(HWND handle) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!handle) return MakeDC(POINT{0, 0}, Region(RECT{0, 0, ScreenWidth(), ScreenHeight()}));
    Window* window = FindLocked(handle);
    if (!window) return nullptr;
    RECT r = WindowRectOnScreenLocked(*window);
    // The origin is the window's own corner and the region includes the frame, where GetDC starts
    // at the client area and keeps to it.
    return MakeDC(POINT{r.left, r.top}, VisibleRegionLocked(*window, false));
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    screenGeneration++;
    return DeleteDC(dc) ? 1 : 0;
}

BOOL UpdateWindow(HWND handle) {
    // Handles are gathered under the lock and the messages sent without it, because a procedure
    // that paints takes the lock itself and may destroy windows of the list.
    std::vector<HWND> order;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* window = FindLocked(handle);
        if (!window) return FALSE;
        std::vector<Window*> stack{window};
        while (!stack.empty()) {
            Window* w = stack.back();
            stack.pop_back();
            if (!(w->style & WS_VISIBLE)) continue;
            order.push_back(w->handle);
            // Pushed in reverse so that the first child is popped first: for children 1 and 2,
            // child 1 and all below it come before 2.
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
        }
    }
    for (HWND w : order) {
        bool needs = false;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            // Asked again just before sending, as painting an earlier window may have destroyed,
            // hidden or validated this one.
            Window* window = FindQuietLocked(w);
            needs = window && NeedsPaintLocked(*window);
        }
        if (needs) SendMessageW(w, WM_PAINT, 0, 0);
    }
    return TRUE;
}
