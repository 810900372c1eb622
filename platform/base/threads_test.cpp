/*
 * Exercises threads, events and handle checks through the public calls, on real threads. Most
 * thread tests park a worker on an event, look at the running state, then open the event and look
 * again, so the results do not hang on timing. Running counts are compared with a value read at
 * the start of the test, as the counter is shared by the whole process.
 */
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/clock.h"

namespace {

// Holds a worker until `go` is set. The event is manual-reset, so it stays open however many
// threads wait on it. The gate lives on the test's stack and must outlast the worker's use of it.
struct Gate {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> seenId{0};
    ~Gate() { CloseHandle(go); }
};

DWORD WaitForGateThenReturn42(void* parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    // Stored before the wait, so the id is there once the thread has returned.
    gate->seenId = GetCurrentThreadId();
    WaitForSingleObject(gate->go, INFINITE);
    return 42;
}

TEST(Thread, exit_code_running_count_and_closed_handle_detach) {
    Gate gate;
    int before = DeviceThreadsRunning();
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(DeviceThreadsRunning(), before + 1);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A wait of 0 only polls; the worker cannot have returned, because the gate is still shut.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.seenId.load(), id);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // The handle is still open, yet the thread no longer counts as running.
    EXPECT_TRUE(WaitForDeviceThreads([&] { return DeviceThreadsRunning() == before; }, INFINITE));
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Thread, a_wait_for_threads_gives_up_after_its_time_and_wakes_when_one_returns) {
    Gate gate;
    const int before = DeviceThreadsRunning();
    auto ended = [&] { return DeviceThreadsRunning() == before; };
    HANDLE thread = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // With no time to spend, the answer is simply what `ended` says now.
    EXPECT_FALSE(WaitForDeviceThreads(ended, 0));
    EXPECT_FALSE(WaitForDeviceThreads(ended, 1));
    // Opened from another thread while this one waits.
    HANDLE opener = CreateThread(
        nullptr, 0, [](void* go) -> DWORD { return SetEvent(static_cast<HANDLE>(go)) ? 0 : 1; }, gate.go, 0,
        nullptr);
    ASSERT_NE(opener, nullptr);
    // The opener is counted too, so `ended` holds only when both threads have returned.
    EXPECT_TRUE(WaitForDeviceThreads(ended, INFINITE));
    // Polling is enough: a thread's record is finished before it leaves the count.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(opener);
    CloseHandle(thread);
}

TEST(Thread, closing_the_handle_does_not_stop_the_thread) {
    Gate gate;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Work {
        Gate* gate;
        HANDLE done;
    } work{&gate, done};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* w = static_cast<Work*>(p);
            WaitForSingleObject(w->gate->go, INFINITE);
            SetEvent(w->done);
            return 0;
        },
        &work, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Closed while the worker is still parked, so only a thread that runs on can set `done`.
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    CloseHandle(done);
}

// Wait results show the state, since a successful wait on the automatic event also clears it.
TEST(Event, auto_reset_is_consumed_by_one_wait_manual_stays_set) {
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    SetEvent(automatic);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);

    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_TRUE(CloseHandle(manual));
}

TEST(Handle, stale_null_and_foreign_handles_are_refused) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    int local = 0;
    // A closed handle, null, the invalid marker and an address that was never a handle.
    const HANDLE bad[] = {event, nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(&local)};
    for (HANDLE handle : bad) {
        // Cleared each round, so the error read below comes from this CloseHandle.
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_FALSE(SetEvent(handle));
    }
    DWORD code;
    HANDLE other = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(GetExitCodeThread(other, &code));  // an event is not a thread
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(other);
}

}  // namespace
