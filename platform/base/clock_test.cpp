/*
 * Tests the manual clock, alone and with a second thread asleep on it. The main thread waits until
 * the sleeper is registered before it moves or switches the clock, so the outcome does not depend
 * on scheduling or real delays. The clock is shared by the whole process, so the tests leave it
 * real.
 */
#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/threads.h"

namespace {

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override { SetManualClock(true); }
    void TearDown() override { SetManualClock(false); }
};

TEST_F(ManualClock, moves_only_when_advanced) {
    DWORD start = GetTickCount();
    EXPECT_EQ(GetTickCount(), start);
    AdvanceClock(250);
    EXPECT_EQ(GetTickCount(), start + 250);
    Sleep(0);  // only yields
    EXPECT_EQ(GetTickCount(), start + 250);
}

TEST(Clock, switching_kinds_never_goes_backwards) {
    SetManualClock(true);
    AdvanceClock(100000);
    DWORD manual = GetTickCount();
    SetManualClock(false);
    // Real time runs on after the switch, so the reading may already be larger than the manual
    // one.
    EXPECT_GE(GetTickCount(), manual);
    AdvanceClock(5);  // ignored on the real clock
    SetManualClock(true);
    EXPECT_GE(GetTickCount(), manual);
    SetManualClock(false);
}

// Falling asleep and waking are changes the waits for threads wake on.
void WaitUntilSleepers(int sleepers) {
    ASSERT_TRUE(WaitForDeviceThreads([&] { return ManualClockSleepers() == sleepers; }, INFINITE));
}

// Shared with the sleeping thread and kept on the test's stack, so the test must wait for the
// thread to end before it returns.
struct Sleeper {
    DWORD duration;
    std::atomic<DWORD> wokeAt{0};
};

DWORD SleepThenRecord(void* parameter) {
    auto* sleeper = static_cast<Sleeper*>(parameter);
    Sleep(sleeper->duration);
    sleeper->wokeAt = GetTickCount();
    return 0;
}

TEST_F(ManualClock, sleep_returns_only_once_the_clock_has_reached_its_time) {
    Sleeper sleeper{100};
    DWORD start = GetTickCount();
    HANDLE thread = CreateThread(nullptr, 0, SleepThenRecord, &sleeper, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // If the clock moved first, the thread would count from the later reading: after the advance
    // by 99 it would wait for start + 199.
    WaitUntilSleepers(1);
    EXPECT_EQ(NextSleeperWakeTime(), start + 100);
    AdvanceClock(99);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(ManualClockSleepers(), 1);
    AdvanceClock(1);
    WaitUntilSleepers(0);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(sleeper.wokeAt.load(), start + 100);
    EXPECT_EQ(ManualClockSleepers(), 0);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST_F(ManualClock, switching_to_the_real_clock_wakes_sleepers) {
    // A million milliseconds is over 16 minutes, so the thread ends promptly only if the switch
    // wakes it.
    Sleeper sleeper{1000000};
    HANDLE thread = CreateThread(nullptr, 0, SleepThenRecord, &sleeper, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitUntilSleepers(1);
    SetManualClock(false);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
}

}  // namespace
