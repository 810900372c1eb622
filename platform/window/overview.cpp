// The window manager as the device's tools see it: the tree, idleness, and the shell's windows.
#include <chrono>

#include "platform/base/clock.h"
#include "platform/base/threads.h"
#include "platform/window/window_overview.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

// SetShellWindows writes both under the window manager's mutex. They are kept as handles, not
// pointers, and looked up at each use, so a shell window that is gone is skipped.
HWND shellTopBar = nullptr;
HWND shellHome = nullptr;

// Appends a window before its children and adds one to the depth per level, so the flat list still
// holds the tree. Top-level windows get depth 0, by which EndProgramWindows picks them out.
void CollectLocked(const Window& window, int depth, std::vector<WindowInfo>& out) {
    State& s = S();
    out.push_back(WindowInfo{window.handle, depth, window.windowClass->name, window.title,
                             WindowRectOnScreenLocked(window), IsVisibleLocked(window),
                             !(window.style & WS_DISABLED), s.focus == window.handle,
                             s.active == window.handle, window.owner != nullptr});
    for (const Window* child : window.children) CollectLocked(*child, depth + 1, out);
}

// A hidden window rules out its whole subtree. The thread is compared at each window rather than
// once per tree, so a child is found even when its parent belongs to another thread.
bool NeedsPaintTreeLocked(const Window& window, DWORD threadId) {
    if (!(window.style & WS_VISIBLE)) return false;
    if (window.threadId == threadId && (!window.update.IsEmpty() || window.frameDirty)) return true;
    for (const Window* child : window.children) {
        if (NeedsPaintTreeLocked(*child, threadId)) return true;
    }
    return false;
}

// Threads with a queue but no window are left out. When no queue's thread owns a window the answer
// is false, so a program that has yet to create its first window does not pass for idle.
bool IdleLocked() {
    State& s = S();
    if (!s.input.empty()) return false;
    bool any = false;
    for (auto& [id, queue] : s.queues) {
        bool ownsWindows = false;
        for (auto& [handle, window] : s.windows) {
            if (window->threadId == id) {
                ownsWindows = true;
                break;
            }
        }
        if (!ownsWindows) continue;
        any = true;
        if (!queue->waiting || !queue->posted.empty() || !queue->incoming.empty() || queue->quit)
            return false;
        // A delay of 0 is a timer that is due now, which is work; a timer due later leaves the
        // thread idle.
        if (NextTimerDelayLocked(*queue) == 0) return false;
        for (Window* top : s.desktop->children) {
            if (NeedsPaintTreeLocked(*top, id)) return false;
        }
    }
    return any;
}

}  // namespace

// Adds to the update region directly, because InvalidateRect takes the mutex that is already held
// here. eraseUpdate is left alone, so this by itself asks for no erasing.
void NotifyShellLocked() {
    for (HWND shell : {shellTopBar, shellHome}) {
        Window* window = FindQuietLocked(shell);
        if (!window) continue;
        RECT client = ClientRectOnScreenLocked(*window);
        window->update.Add(RECT{0, 0, client.right - client.left, client.bottom - client.top});
        WakeThreadLocked(window->threadId);
    }
}

}  // namespace wm

using namespace wm;

std::vector<WindowInfo> WindowTree() {
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<WindowInfo> out;
    for (const Window* top : S().desktop->children) CollectLocked(*top, 0, out);
    return out;
}

bool WindowThreadsIdle() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return IdleLocked();
}

bool WaitForWindowThreadsIdle(int timeoutMs) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!IdleLocked()) {
        // Wake-ups come from threads starting to wait; the bound covers a thread that is busy a long time.
        if (s.idleChanged.wait_until(
                lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline) {
            // With a timeout of 12 ms and no wake-up the waits end near 5, 10 and 12 ms, and only
            // the last gets here. The state is asked once more because it may have changed during
            // that wait.
            return IdleLocked();
        }
    }
    return true;
}

// The shortest delay of all queues, or -1 when no queue has a timer: delays of 30, -1 and 12 give
// 12.
long long NextTimerDelay() {
    std::lock_guard<std::mutex> lock(S().mutex);
    long long best = -1;
    for (auto& [id, queue] : S().queues) {
        long long delay = NextTimerDelayLocked(*queue);
        if (delay >= 0 && (best < 0 || delay < best)) best = delay;
    }
    return best;
}

void WakeWindowThreads() {
    std::lock_guard<std::mutex> lock(S().mutex);
    WakeAllLocked();
}

void PostQuitToThread(DWORD threadId, int exitCode) {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (auto queue = QueueOfLocked(threadId)) {
        queue->quit = true;
        queue->quitCode = exitCode;
        // The thread may be asleep in its wait, and would not see the flag without this.
        queue->wake.notify_all();
    }
}

void EndProgramWindows(const std::function<bool(HWND)>& keep) {
    // `keep` may look at the window manager itself, so it is asked outside the lock. Unowned windows go
    // first, with what they own; then owned windows whose owner is kept.
    for (bool owned : {false, true}) {
        // WindowTree returns a copy, so windows can be destroyed while it is walked. IsWindow is
        // asked because an earlier DestroyWindow may have taken this window along.
        for (const WindowInfo& top : WindowTree()) {
            if (top.depth != 0 || top.topLevelOwned != owned || keep(top.handle)) continue;
            if (IsWindow(top.handle)) DestroyWindow(top.handle);
        }
    }
    ReleaseCapture();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Locked only now, since WindowTree takes the same mutex, which is not recursive. A quit flag
    // or message left in the queue would otherwise reach the next loop that runs on this thread.
    std::lock_guard<std::mutex> lock(S().mutex);
    if (auto queue = QueueOfLocked(GetCurrentThreadId())) {
        queue->timers.clear();
        queue->posted.clear();
        queue->quit = false;
        queue->quitCode = 0;
    }
}

void SetShellWindows(HWND topBar, HWND homeScreen) {
    std::lock_guard<std::mutex> lock(S().mutex);
    shellTopBar = topBar;
    shellHome = homeScreen;
    if (Window* home = FindQuietLocked(homeScreen)) {
        // Set before the window is placed, so that it already holds when the z-order is worked
        // out.
        home->bottomLayer = true;
        PlaceInZOrderLocked(*home, HWND_TOP);
    }
    NotifyShellLocked();
}
