// The device clock: real monotonic time, or a manual clock that only AdvanceClock moves.
#include "platform/base/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/threads.h"

namespace {

using Steady = std::chrono::steady_clock;

// One process-wide clock. The functions below hold `mutex` whenever they read or change these
// fields, and `advanced` is signalled when the manual reading moves or the kind of clock changes.
struct ClockState {
    std::mutex mutex;
    std::condition_variable advanced;
    bool manual = false;
    std::uint64_t manualNow = 0;  // the manual reading
    Steady::time_point start = Steady::now();
    std::int64_t realOffset = 0;            // keeps the reading continuous when switching back to real time
    std::uint64_t generation = 0;           // bumped on every switch of the clock's kind
    std::multiset<std::uint64_t> sleepers;  // the wake times of the threads asleep on the manual clock
};

ClockState& State() {
    static ClockState* state = new ClockState;  // threads may still sleep while statics are destroyed
    return *state;
}

// The caller holds the mutex, since `realOffset` changes when the clock is switched.
std::uint64_t RealReading(const ClockState& state) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - state.start).count();
    return static_cast<std::uint64_t>(elapsed + state.realOffset);
}

std::uint64_t Reading(const ClockState& state) {
    return state.manual ? state.manualNow : RealReading(state);
}

}  // namespace

DWORD GetTickCount() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    // The reading is kept in 64 bits and cut to 32 here, so the tick count wraps to 0 after about
    // 49.7 days.
    return static_cast<DWORD>(Reading(state));
}

void Sleep(DWORD milliseconds) {
    ClockState& state = State();
    std::unique_lock lock(state.mutex);
    if (!state.manual) {
        // A real sleep must not hold the mutex, or every other use of the clock would block for
        // its duration.
        lock.unlock();
        if (milliseconds == 0) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
        return;
    }
    if (milliseconds == 0) {
        lock.unlock();
        std::this_thread::yield();
        return;
    }
    // The wake time is a 64-bit sum and does not wrap with the tick count: at 1000, a sleep of 100
    // waits for 1100.
    std::uint64_t until = state.manualNow + milliseconds;
    std::uint64_t generation = state.generation;
    // A multiset keeps two threads with the same wake time apart, and this iterator stays valid
    // while others come and go, so a thread erases its own entry.
    auto sleeper = state.sleepers.insert(until);
    NoteDeviceThreadChange();
    // Comparing generations rather than testing `manual` also frees a sleeper when the clock goes
    // to real and back to manual before the thread gets to run.
    state.advanced.wait(lock, [&] { return state.generation != generation || state.manualNow >= until; });
    state.sleepers.erase(sleeper);
    NoteDeviceThreadChange();
}

int ManualClockSleepers() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    return static_cast<int>(state.sleepers.size());
}

DWORD NextSleeperWakeTime() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    return state.sleepers.empty() ? 0 : static_cast<DWORD>(*state.sleepers.begin());
}

void SetManualClock(bool manual) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.manual == manual) return;
    if (manual) {
        state.manualNow = RealReading(state);
    } else {
        auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - state.start).count();
        // With a manual reading of 5000 and 3000 ms elapsed, the offset is 2000 and the real
        // reading continues from 5000. It is signed because a manual clock left standing falls
        // behind: 5000 against 8000 gives -3000.
        state.realOffset = static_cast<std::int64_t>(state.manualNow) - elapsed;
    }
    state.manual = manual;
    ++state.generation;
    state.advanced.notify_all();
}

bool IsManualClock() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    return state.manual;
}

void AdvanceClock(DWORD milliseconds) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.manual) return;
    state.manualNow += milliseconds;
    state.advanced.notify_all();
}
