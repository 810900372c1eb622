/*
 * Keeps the window manager's single shared state, a map of windows by handle and one of message
 * queues by thread, and answers questions about lookup, geometry and visibility from it. One mutex
 * guards it all: functions ending in Locked expect the caller to hold it, while CurrentQueue takes
 * it itself. A window's rectangle is relative to its parent's client area, so screen positions are
 * worked out by climbing the parents to the desktop. The visible regions build on those positions
 * and on the z-order of siblings.
 */
#include "platform/window/window_state.h"

#include <algorithm>

#include "platform/base/threads.h"
#include "platform/window/screen.h"

namespace wm {

namespace {

// Bit 62 exists only where pointers are 64 bits wide.
constexpr std::uintptr_t kRemoteTag = std::uintptr_t{1} << 62;

// Works on the new object directly, because calling S() here would re-enter the initialization
// that is still running.
State* MakeState() {
    auto* state = new State;
    auto desktop = std::make_unique<Window>();
    desktop->handle = reinterpret_cast<HWND>(state->nextHandle);
    state->nextHandle += 4;
    desktop->style = WS_VISIBLE;
    desktop->windowClass = std::make_shared<WindowClass>();
    desktop->windowClass->name = u"#32769";
    desktop->windowClass->info.lpfnWndProc = DefWindowProcW;
    desktop->procedure = DefWindowProcW;
    // The raw pointer has to be taken before the map becomes the owner in the next line.
    state->desktop = desktop.get();
    state->windows.emplace(reinterpret_cast<std::uintptr_t>(desktop->handle), std::move(desktop));
    return state;
}

// Removes the thread's queue when the thread ends, answering any sender still waiting on it.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        // A sender waits until its message is marked done, so without this it would wait on a
        // thread that no longer exists. The mutex is held until the queue has left the map, so no
        // message can slip in between.
        for (auto& sent : queue->incoming) {
            sent->done = true;
            if (sent->sender) sent->sender->wake.notify_all();
        }
        queue->incoming.clear();
        s.queues.erase(queue->threadId);
    }
};

}  // namespace

State& S() {
    // Never destroyed: threads that end during process exit still find it.
    static State* state = MakeState();
    return *state;
}

bool IsRemoteHandle(HWND handle) {
    return (reinterpret_cast<std::uintptr_t>(handle) & kRemoteTag) != 0;
}

// Leaves the last error alone. The map owns the window, so the pointer holds only while the mutex
// is held and the window stays in the map.
Window* FindQuietLocked(HWND handle) {
    State& s = S();
    auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == s.windows.end()) return nullptr;
    return it->second.get();
}

Window* FindLocked(HWND handle) {
    Window* window = FindQuietLocked(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// The first call on a thread creates and registers its queue; later calls return it without
// locking. Never make that first call with the mutex held: it is not recursive.
std::shared_ptr<ThreadQueue> CurrentQueue() {
    thread_local QueueHolder holder;
    if (!holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = GetCurrentThreadId();
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.queues[queue->threadId] = queue;
        holder.queue = queue;
    }
    return holder.queue;
}

// Gives null for a thread without a queue. The shared pointer keeps the queue alive even if its
// thread ends and removes it from the map.
std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD threadId) {
    auto it = S().queues.find(threadId);
    return it == S().queues.end() ? nullptr : it->second;
}

void WakeThreadLocked(DWORD threadId) {
    if (auto queue = QueueOfLocked(threadId)) queue->wake.notify_all();
}

void WakeAllLocked() {
    for (auto& [id, queue] : S().queues) queue->wake.notify_all();
}

bool IsTopLevel(const Window& window) {
    return window.parent == S().desktop;
}

// Returns border widths per side, not a rectangle. With scale 2, a caption and a vertical scroll
// bar, the frame is 1, the top 1 + 52 = 53 and the right 1 + 26 = 27.
RECT NonClientInsetsLocked(const Window& window) {
    RECT insets{0, 0, 0, 0};
    if (&window == S().desktop) return insets;
    const int scale = ScreenScale();
    int frame = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so it must be compared as a whole; testing
    // for any bit would take a plain border for a caption.
    if ((window.style & WS_CAPTION) == WS_CAPTION || (window.style & WS_BORDER)) {
        frame = 1;
    } else if (window.style & WS_DLGFRAME) {
        frame = scale;
    }
    if (window.exStyle & WS_EX_CLIENTEDGE) frame += 2;
    insets = RECT{frame, frame, frame, frame};
    if ((window.style & WS_CAPTION) == WS_CAPTION) insets.top += 26 * scale;
    if (window.style & WS_VSCROLL) insets.right += 13 * scale;
    if (window.style & WS_HSCROLL) insets.bottom += 13 * scale;
    return insets;
}

POINT ClientOriginLocked(const Window& window) {
    if (&window == S().desktop) return POINT{0, 0};
    RECT onScreen = WindowRectOnScreenLocked(window);
    RECT insets = NonClientInsetsLocked(window);
    return POINT{onScreen.left + insets.left, onScreen.top + insets.top};
}

// Calls ClientOriginLocked for the parent, which calls back here, one level up each time until the
// desktop ends it.
RECT WindowRectOnScreenLocked(const Window& window) {
    if (&window == S().desktop) return RECT{0, 0, ScreenWidth(), ScreenHeight()};
    POINT origin = window.parent ? ClientOriginLocked(*window.parent) : POINT{0, 0};
    return RectOffset(window.rect, origin.x, origin.y);
}

RECT ClientRectOnScreenLocked(const Window& window) {
    RECT r = WindowRectOnScreenLocked(window);
    RECT insets = NonClientInsetsLocked(window);
    RECT client{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
    // Insets wider than the window give an empty rectangle, not an inverted one: width 1 with a
    // border puts left at 1 and right at 0, so right becomes 1.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

bool IsVisibleLocked(const Window& window) {
    for (const Window* w = &window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

// Stops at the window directly below the desktop. Null and the desktop itself both give null.
Window* TopLevelOfLocked(Window* window) {
    while (window && window->parent && window->parent != S().desktop) window = window->parent;
    if (window == S().desktop) return nullptr;
    return window;
}

Region VisibleRegionLocked(const Window& window, bool clientOnly) {
    if (!IsVisibleLocked(window)) return Region();
    Region region(clientOnly ? ClientRectOnScreenLocked(window) : WindowRectOnScreenLocked(window));
    // Children are always clipped out of their parent.
    for (const Window* child : window.children) {
        // The child's own style bit is enough here, as the window and its ancestors were already
        // found visible.
        if (child->style & WS_VISIBLE) region.Subtract(WindowRectOnScreenLocked(*child));
    }
    return ClipToAncestorsLocked(window, std::move(region));
}

// Unlike VisibleRegionLocked, leaves the children in, so this is the area the window and its
// children share.
Region ScreenAreaLocked(const Window& window) {
    if (!IsVisibleLocked(window)) return Region();
    return ClipToAncestorsLocked(window, Region(WindowRectOnScreenLocked(window)));
}

Region ClipToAncestorsLocked(const Window& window, Region region) {
    // Every window is clipped by the siblings above it and by its parents' client areas, at every level up
    // to the screen.
    for (const Window* w = &window; w->parent && !region.IsEmpty(); w = w->parent) {
        const Window* parent = w->parent;
        region.IntersectWith(ClientRectOnScreenLocked(*parent));
        for (const Window* sibling : parent->children) {
            // Children are listed from the top down, so stopping at the window itself subtracts
            // only the siblings above it.
            if (sibling == w) break;
            if (sibling->style & WS_VISIBLE) region.Subtract(WindowRectOnScreenLocked(*sibling));
        }
    }
    return region;
}

// The lock must be held on entry and is held again on return. It is released for the call because
// a procedure may call back into functions that take it. The window may be gone afterwards, so
// look it up again by handle before using it.
LRESULT CallProcedureUnlocked(std::unique_lock<std::mutex>& lock, HWND handle, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    Window* window = FindQuietLocked(handle);
    if (!window || !window->procedure) return 0;
    WNDPROC procedure = window->procedure;
    lock.unlock();
    LRESULT result = procedure(handle, message, wParam, lParam);
    lock.lock();
    return result;
}

}  // namespace wm
