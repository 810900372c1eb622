// The input panel: an on-screen keyboard just above the menu bar that types into the focus window as keys
// would, and the input method's open status.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

struct SIPINFO {
    DWORD cbSize;  // kSIPINFOSize
    DWORD fdwFlags;
    RECT rcVisibleDesktop;  // the screen between the top bar and the panel (or the menu bar)
    RECT rcSipRect;         // where the panel is (also while it is closed)
    DWORD dwImDataSize;
    void* pvImData;
};
inline constexpr DWORD kSIPINFOSize = 48;

inline constexpr DWORD SIPF_OFF = 0x0;
inline constexpr DWORD SIPF_ON = 0x1;
inline constexpr DWORD SIPF_DOCKED = 0x2;
inline constexpr DWORD SIPF_LOCKED = 0x4;

// WM_SETTINGCHANGE's wParam when the panel opened or closed; every top-level window is told.
inline constexpr WPARAM SPI_SETSIPINFO = 224;

// FALSE for a record of the wrong size.
BOOL SipGetInfo(SIPINFO* info);
// SIPF_ON opens the panel, SIPF_OFF closes it.
BOOL SipShowIM(DWORD flags);
bool SipIsOpen();

// The input method's conversion switch. There is one input context on the device; a null HIMC names it.
struct InputContextObject;
using HIMC = InputContextObject*;
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
