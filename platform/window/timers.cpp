// Timers on the device clock. A due timer becomes WM_TIMER only when the thread has nothing else to do;
// when several are due, the one due first comes first (ties in the order the timers were set).
#include <algorithm>

#include "platform/base/clock.h"
#include "platform/window/window_state.h"

namespace wm {

namespace {

constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

// Signed distance on the wrapping 32-bit clock.
long long Until(DWORD due, DWORD now) {
    return static_cast<std::int32_t>(due - now);
}

}  // namespace

bool TakeTimerLocked(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* message) {
    if (!filter.Matches(WM_TIMER)) return false;
    const DWORD now = GetTickCount();
    Timer* best = nullptr;
    for (Timer& timer : queue.timers) {
        if (Until(timer.due, now) > 0 || !FilterMatchesWindowLocked(filter, timer.window)) continue;
        if (!best || Until(timer.due, best->due) < 0 ||
            (timer.due == best->due && timer.order < best->order)) {
            best = &timer;
        }
    }
    if (!best) return false;
    *message =
        MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->procedure), now, S().stylusPos};
    if (remove) best->due = now + best->elapse;
    return true;
}

long long NextTimerDelayLocked(const ThreadQueue& queue) {
    const DWORD now = GetTickCount();
    long long best = -1;
    for (const Timer& timer : queue.timers) {
        long long delay = std::max(0LL, Until(timer.due, now));
        if (best < 0 || delay < best) best = delay;
    }
    return best;
}

}  // namespace wm

using namespace wm;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
    State& s = S();
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (window) {
        Window* w = FindLocked(window);
        if (!w) return 0;
        if (w->threadId != queue->threadId) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    UINT elapse = std::clamp(elapseMs, kMinimumElapse, kMaximumElapse);
    auto& timers = queue->timers;
    if (!window) {
        // A timer without a window is named by a fresh id, unless the caller renews one of its own.
        auto existing = std::find_if(timers.begin(), timers.end(),
                                     [&](const Timer& t) { return !t.window && id && t.id == id; });
        if (existing == timers.end()) {
            id = s.nextThreadTimerId++;
            if (s.nextThreadTimerId == 0) s.nextThreadTimerId = 1;
        }
    }
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 timers.end());
    timers.push_back(Timer{window, id, elapse, procedure, GetTickCount() + elapse, s.nextTimerOrder++});
    queue->wake.notify_all();
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(S().mutex);
    auto& timers = queue->timers;
    auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 timers.end());
    if (timers.size() == before) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
