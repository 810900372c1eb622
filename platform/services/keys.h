// Key-event injection: key presses and releases that reach the device's input as if typed.
#pragma once

#include "platform/base/types.h"

// The same type wherever else it is declared, so the alias may be repeated.
using ULONG_PTR = std::uintptr_t;

inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x1;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x2;
// No key click; the device makes none anyway.
inline constexpr DWORD KEYEVENTF_SILENT = 0x4;

// The scan code and extra information are not used: the device's input is by virtual key.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
