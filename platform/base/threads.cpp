// Threads and events as kernel objects.
#include "platform/base/threads.h"
#include "platform/base/thread_start.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// CreateThread and GetCurrentThreadId both draw from this counter, so a thread made elsewhere does
// not share a number with one made here. It starts above 0, which `currentThreadId` uses for "no
// id yet".
std::atomic<DWORD> nextThreadId{0x100};
std::atomic<int> threadsRunning{0};
thread_local DWORD currentThreadId = 0;

// Moves on every change WaitForDeviceThreads waits for. Its mutex is the innermost lock (the clock notes a
// change while it holds its own): nothing else is locked under it, `done` included.
struct ThreadChanges {
    std::mutex mutex;
    std::condition_variable changed;
    // Waiters only compare this for inequality with a value read earlier, so one step covers every
    // kind of change.
    unsigned long long generation = 0;
};

ThreadChanges& Changes() {
    // Never destroyed: detached threads may end while statics are.
    static ThreadChanges* changes = new ThreadChanges;
    return *changes;
}

unsigned long long ChangeGeneration() {
    ThreadChanges& changes = Changes();
    std::lock_guard lock(changes.mutex);
    return changes.generation;
}

// Waits on `ready` under `lock` for `milliseconds` of real time (INFINITE waits for ever).
template <typename Predicate>
bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, DWORD milliseconds,
             Predicate ready) {
    // INFINITE is 0xFFFFFFFF and needs its own branch: taken as a number of milliseconds it would
    // end after about 49.7 days.
    if (milliseconds == INFINITE) {
        changed.wait(lock, ready);
        return true;
    }
    // The predicate is asked before any sleep, so 0 milliseconds is a plain poll, and the result
    // is its answer when the time runs out.
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

// The record behind a thread's handle. `finished_` goes from false to true once and is not
// consumed by a wait, so every later Wait succeeds at once.
class ThreadObject final : public KernelObject {
public:
    explicit ThreadObject(DWORD id) : id_(id) {}

    bool Waitable() const override { return true; }
    bool Wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        return WaitFor(changed_, lock, milliseconds, [&] { return finished_; });
    }
    void Finish(DWORD exitCode) {
        // Code and flag change under one lock, so a waiter released by `finished_` also reads the
        // final exit code.
        std::lock_guard lock(mutex_);
        exitCode_ = exitCode;
        finished_ = true;
        changed_.notify_all();
    }
    DWORD ExitCode() {
        std::lock_guard lock(mutex_);
        // A thread that itself returns 259 reads the same as a running one here; a wait on its
        // handle tells them apart.
        return finished_ ? exitCode_ : STILL_ACTIVE;
    }
    DWORD Id() const { return id_; }

private:
    const DWORD id_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
};

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    bool Waitable() const override { return true; }
    bool Wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        if (!WaitFor(changed_, lock, milliseconds, [&] { return signalled_; })) return false;
        // Cleared under the lock the wait ended with, so one Set lets a single waiter through an
        // auto-reset event; the others wake, find the flag false and go on waiting.
        if (!manualReset_) signalled_ = false;
        return true;
    }
    void Set(bool signalled) {
        std::lock_guard lock(mutex_);
        signalled_ = signalled;
        if (signalled) changed_.notify_all();
    }

private:
    const bool manualReset_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

}  // namespace

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    DWORD id = nextThreadId.fetch_add(1);
    auto thread = std::make_shared<ThreadObject>(id);
    HANDLE handle = InsertKernelObject(thread);
    // Counted before the thread starts, so its own decrement cannot come first and the caller
    // finds it counted if it is still running.
    threadsRunning.fetch_add(1);
    NoteDeviceThreadChange();
    try {
        // The running thread holds its own reference, so the record outlives a closed handle. It starts
        // off this core: the caller usually goes on working (a loader is started before its dialog).
        StartThreadOffThisCore([thread, start, parameter] {
            currentThreadId = thread->Id();
            DWORD exitCode = start(parameter);
            // The record is finished before the count drops. Whoever sees the lower count can
            // therefore poll the handle with 0 milliseconds and succeed; the reverse does not
            // hold, as a signalled thread may still be counted for a moment.
            thread->Finish(exitCode);
            threadsRunning.fetch_sub(1);
            NoteDeviceThreadChange();
        }).detach();
    } catch (const std::system_error&) {
        // No thread exists to undo the count or fill in the record, so both the count and the
        // handle are taken back here.
        threadsRunning.fetch_sub(1);
        NoteDeviceThreadChange();
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Written after the start, so the new thread may already be running; it should ask
    // GetCurrentThreadId instead of reading the caller's variable.
    if (threadId != nullptr) *threadId = id;
    return handle;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread) return FALSE;
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    // Reached by threads CreateThread did not make, such as the main one; they get a number on
    // first asking and keep it.
    if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(1);
    return currentThreadId;
}

int DeviceThreadsRunning() {
    return threadsRunning.load();
}

// Call this after the state has changed, not before: a waiter woken by it asks `done` straight
// away and would otherwise see the old state.
void NoteDeviceThreadChange() {
    ThreadChanges& changes = Changes();
    std::lock_guard lock(changes.mutex);
    ++changes.generation;
    changes.changed.notify_all();
}

bool WaitForDeviceThreads(const std::function<bool()>& done, DWORD milliseconds) {
    // Fixed once, so repeated changes that leave `done` false do not stretch the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    ThreadChanges& changes = Changes();
    for (;;) {
        // Read before `done` is asked: a change after the answer moves it, so none is missed.
        const unsigned long long seen = ChangeGeneration();
        if (done()) return true;
        std::unique_lock lock(changes.mutex);
        auto moved = [&] { return changes.generation != seen; };
        if (milliseconds == INFINITE) {
            changes.changed.wait(lock, moved);
        } else if (!changes.changed.wait_until(lock, deadline, moved)) {
            // `done` may take locks of its own, so it is asked for the last time with this mutex
            // released.
            lock.unlock();
            return done();
        }
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = LookupKernelObject(handle);
    if (!object || !object->Waitable()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
    return InsertKernelObject(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE handle) {
    auto event = LookupKernelObjectAs<EventObject>(handle);
    if (!event) return FALSE;
    // The flag does not count: setting an auto-reset event twice before a wait still releases one
    // wait.
    event->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = LookupKernelObjectAs<EventObject>(handle);
    if (!event) return FALSE;
    event->Set(false);
    return TRUE;
}
