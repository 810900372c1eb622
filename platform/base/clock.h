// The device clock: milliseconds since the device started.
//
// The clock is real (monotonic host time) unless SetManualClock(true) was called, as headless scripts do.
// A manual clock moves only through AdvanceClock. The rule for Sleep on a manual clock: the calling thread
// blocks until the clock has reached the time it asked for; every AdvanceClock wakes the sleepers, and each
// goes back to sleep if its time has not come yet. Sleep(0) only yields. Timers of the window system are
// built on GetTickCount and so follow the same clock.
#pragma once

#include "platform/base/types.h"

DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Switches between the real and the manual clock. Switching keeps the current reading, so time never
// jumps backwards. Switching to the real clock wakes every sleeper.
void SetManualClock(bool manual);
bool IsManualClock();
// Moves a manual clock forward and wakes the sleepers whose time has come. Ignored on the real clock.
void AdvanceClock(DWORD milliseconds);
// Threads blocked in Sleep on the manual clock now, and the earliest time one of them waits for (0 when
// none): the automation advances the clock to it, and tests wait for a sleeper to be asleep.
int ManualClockSleepers();
DWORD NextSleeperWakeTime();
