// The shell's help for program windows: extra controls, and keeping the focus across activation.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

// Readies the shell's controls (their classes register when first used); always TRUE.
BOOL SHInitExtraControls();

struct SHACTIVATEINFO {
    DWORD cbSize;  // kSHACTIVATEINFOSize
    HWND hwndLastFocus;
    DWORD flags;  // SHAI_SIPUP, SHAI_ACTIVE
};
inline constexpr DWORD kSHACTIVATEINFOSize = 12;
inline constexpr DWORD SHAI_SIPUP = 0x1;  // the input panel was open when the window was left
inline constexpr DWORD SHAI_ACTIVE = 0x4;

// Called with a window's WM_ACTIVATE: on leaving, remembers which of its windows had the focus and whether
// the input panel was open; on coming back, gives that window the focus again. FALSE for a record of the
// wrong size.
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info, DWORD flags);
