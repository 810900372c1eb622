// Sending, posting and retrieving messages: the per-thread queues and the message loop's primitives.
#include <algorithm>
#include <chrono>

#include "platform/base/clock.h"
#include "platform/base/threads.h"
#include "platform/window/remote_windows.h"
#include "platform/window/window_state.h"

namespace wm {

// A null filter window accepts everything, and -1 accepts only messages without a window. Any
// other handle accepts that window and its descendants, found by climbing the parent chain from
// the message's window.
bool FilterMatchesWindowLocked(const MessageFilter& filter, HWND window) {
    if (!filter.window) return true;
    if (filter.window == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1))) return window == nullptr;
    for (Window* w = FindQuietLocked(window); w; w = w->parent) {
        if (w->handle == filter.window) return true;
    }
    return false;
}

// Expects the lock held and returns with it held, but lets go of it while a handler runs. Each
// entry is popped before it runs, so a handler that itself retrieves messages cannot answer the
// same entry twice.
void AnswerIncomingLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
    while (!queue.incoming.empty()) {
        std::shared_ptr<SentMessage> sent = queue.incoming.front();
        queue.incoming.pop_front();
        LRESULT result = 0;
        // Entries from RunOnOwnerThread carry a function to run; entries from SendMessageW carry a
        // message for the window procedure.
        if (sent->call) {
            lock.unlock();
            result = sent->call();
            lock.lock();
        } else {
            result = CallProcedureUnlocked(lock, sent->window, sent->message, sent->wParam, sent->lParam);
        }
        sent->result = result;
        sent->done = true;
        // The sender sleeps on its own queue's condition, not on this one, so that is the one to
        // wake. It rereads `done` under the lock, after `result` has been stored.
        if (sent->sender) sent->sender->wake.notify_all();
    }
}

namespace {

// Hands a message (or a call) to the owner thread of `window` and waits for the answer, answering what
// other threads send to this one meanwhile, so that two threads sending to each other never deadlock.
LRESULT SendToOtherThread(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& own,
                          DWORD targetThread, std::shared_ptr<SentMessage> sent) {
    auto target = QueueOfLocked(targetThread);
    // A thread without a queue could never answer, so the send gives 0 at once instead of waiting.
    if (!target) return 0;
    sent->sender = own;
    target->incoming.push_back(sent);
    target->wake.notify_all();
    while (!sent->done) {
        if (!own->incoming.empty()) {
            AnswerIncomingLocked(lock, *own);
            // The lock was released while answering, so the reply may have arrived and its wake-up
            // passed unnoticed. `done` has to be read again before sleeping.
            continue;
        }
        own->wake.wait(lock);
    }
    return sent->result;
}

// Looks for work in a fixed order on each pass: sent messages, posted ones, input, quit, then
// paint and timers. With `wait` set it returns only once it has a message; without it, false means
// nothing matched.
bool Fetch(MSG* message, const MessageFilter& filter, bool remove, bool wait) {
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        AnswerIncomingLocked(lock, *queue);
        auto matching = [&](const MSG& m) {
            return filter.Matches(m.message) && FilterMatchesWindowLocked(filter, m.hwnd);
        };
        // Takes the oldest match; messages the filter rejects keep their place in the queue.
        auto posted = std::find_if(queue->posted.begin(), queue->posted.end(), matching);
        if (posted != queue->posted.end()) {
            *message = *posted;
            if (remove) queue->posted.erase(posted);
            // GetMessagePos and GetMessageTime answer from this copy.
            queue->current = *message;
            return true;
        }
        if (TakeInputLocked(lock, *queue, filter, remove, message)) {
            queue->current = *message;
            return true;
        }
        // Routing input may run code that posts (the soft-key router): that comes first.
        if (std::any_of(queue->posted.begin(), queue->posted.end(), matching)) continue;
        // Quit ignores the filter and is held back only by posted messages or input that match it.
        if (queue->quit) {
            *message =
                MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, GetTickCount(), s.stylusPos};
            // A peek without removal leaves the flag set, so the quit is still there for the next
            // retrieval.
            if (remove) queue->quit = false;
            return true;
        }
        if (TakePaintLocked(*queue, filter, message) || TakeTimerLocked(*queue, filter, remove, message)) {
            queue->current = *message;
            return true;
        }
        if (!wait) return false;
        // Nothing to do: wait for a post, an input, an invalidation or the next timer. The manual clock
        // moves without telling anyone, so the wait is bounded and the clock read again.
        long long delay = NextTimerDelayLocked(*queue);
        // A negative delay or one over 50 ms becomes 50, and 0 becomes 1: a delay of 300 waits 50
        // ms, a delay of 20 waits 20.
        long long bound = (delay < 0 || delay > 50) ? 50 : std::max(delay, 1LL);
        // Set under the lock before the notification, so a thread woken by idleChanged finds this
        // queue marked as waiting.
        queue->waiting = true;
        s.idleChanged.notify_all();
        queue->wake.wait_for(lock, std::chrono::milliseconds(bound));
        queue->waiting = false;
    }
}

// Null and -1 are filter values, not handles, and pass without a lookup. The lock ends with this
// function because Fetch takes the same non-recursive mutex.
bool ValidFilterWindow(HWND window) {
    if (!window || window == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1))) return true;
    std::lock_guard<std::mutex> lock(S().mutex);
    return FindLocked(window) != nullptr;
}

}  // namespace

bool IsOwnThreadWindow(HWND handle) {
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* window = FindQuietLocked(handle);
    return window && window->threadId == queue->threadId;
}

// Runs `call` with the lock released, directly or on the owner's thread, and waits for its result.
// An unknown handle gives 0 without running it, so 0 alone does not prove that the call ran.
LRESULT RunOnOwnerThread(HWND handle, const std::function<LRESULT()>& call) {
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window) return 0;
    if (window == s.desktop || window->threadId == queue->threadId) {
        lock.unlock();
        return call();
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = handle;
    sent->call = call;
    return SendToOtherThread(lock, queue, window->threadId, sent);
}

}  // namespace wm

using namespace wm;

// A window of the calling thread has its procedure called directly, ahead of anything posted. For
// another thread's window the caller blocks until that thread answers, and meanwhile serves sends
// made to itself.
LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRemoteHandle(handle)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window) return 0;
    // The desktop window is handled on whichever thread asks, with no hand-over.
    if (window == s.desktop || window->threadId == queue->threadId) {
        return CallProcedureUnlocked(lock, handle, message, wParam, lParam);
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = handle;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    return SendToOtherThread(lock, queue, window->threadId, sent);
}

BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRemoteHandle(handle)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    State& s = S();
    // Without a window this becomes a thread message, which DispatchMessageW later has no
    // procedure to give to.
    if (!handle) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* window = FindLocked(handle);
    if (!window || window == s.desktop) return FALSE;
    auto target = QueueOfLocked(window->threadId);
    if (!target) return FALSE;
    // Time and stylus position are stamped when posting, so a late reader still sees where the
    // stylus was then.
    target->posted.push_back(MSG{handle, message, wParam, lParam, GetTickCount(), s.stylusPos});
    target->wake.notify_all();
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // The result is dropped: the call is made so that the calling thread has a queue when
    // QueueOfLocked looks for it.
    if (threadId == GetCurrentThreadId()) CurrentQueue();
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto target = QueueOfLocked(threadId);
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    target->posted.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), s.stylusPos});
    target->wake.notify_all();
    return TRUE;
}

// Quit is a flag with a code, not a queue entry, so a second call before retrieval replaces the
// code. No wake-up is needed, since the queue belongs to the thread making this call.
void PostQuitMessage(int exitCode) {
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(S().mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
}

// Returns -1 for a null pointer or an unknown window, which a plain `while (GetMessageW(...))`
// takes as true. Fetch's answer can be ignored because a waiting fetch returns only with a
// message.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message || !ValidFilterWindow(window)) return -1;
    Fetch(message, MessageFilter{window, filterMin, filterMax}, true, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

// Unlike GetMessageW, a retrieved WM_QUIT counts as TRUE here, so callers must look at the message
// itself.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!message || !ValidFilterWindow(window)) return FALSE;
    return Fetch(message, MessageFilter{window, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

// Fetches without removing, so the message found is still there for the next GetMessageW or
// PeekMessageW.
BOOL WaitMessage() {
    MSG message;
    Fetch(&message, MessageFilter{nullptr, 0, 0}, false, true);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) return 0;
    // Must come before the window check: a timer set without a window has a null hwnd and is
    // reached only through the procedure in lParam.
    if (message->message == WM_TIMER && message->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, static_cast<UINT_PTR>(message->wParam), GetTickCount());
        return 0;
    }
    if (!message->hwnd) return 0;
    State& s = S();
    auto queue = CurrentQueue();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* window = FindLocked(message->hwnd);
    // A message for a destroyed window or for another thread's window is dropped.
    if (!window || window->threadId != queue->threadId) return 0;
    return CallProcedureUnlocked(lock, message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure) return 0;
    return procedure(window, message, wParam, lParam);
}

DWORD GetMessagePos() {
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(S().mutex);
    // Packs x in the low word and y in the high word: (150, 40) gives 0x00280096.
    return static_cast<DWORD>(
        MAKELPARAM(static_cast<WORD>(queue->current.pt.x), static_cast<WORD>(queue->current.pt.y)));
}

LONG GetMessageTime() {
    auto queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(S().mutex);
    // The tick count is reinterpreted as signed, so values from 2^31 up come out negative.
    return static_cast<LONG>(queue->current.time);
}
