// Threads, events and waits of the device.
//
// Threads are std::thread underneath. A thread's handle keeps its record alive until both the thread has
// returned and the handle was closed; closing the handle never stops the thread (it runs on, detached).
// Waits use real time: only Sleep follows the device clock.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/kernel_object.h"
#include "platform/base/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD CREATE_SUSPENDED = 0x4;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Null on failure. CREATE_SUSPENDED is not offered (ERROR_NOT_SUPPORTED).
HANDLE CreateThread(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// STILL_ACTIVE while the thread runs, then its return value.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

// Threads started by CreateThread that have not returned yet (whether or not their handles are open).
int DeviceThreadsRunning();
// Waits up to `milliseconds` of real time (INFINITE for ever) until `done` holds, asking it again each
// time a thread starts or returns, or falls asleep on the manual clock or wakes from it (so `done` must
// depend on nothing else that changes meanwhile). Returns what `done` last said.
bool WaitForDeviceThreads(const std::function<bool()>& done, DWORD milliseconds);
// For the clock: a thread fell asleep on the manual clock or woke from it.
void NoteDeviceThreadChange();

// A thread is signalled when it has returned; an event when set.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Events. `name` is accepted and ignored (events are not shared between processes).
HANDLE CreateEventW(void* attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
