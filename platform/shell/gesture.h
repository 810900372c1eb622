// Tap-and-hold recognition: called when the stylus goes down, it follows the stylus until it is lifted,
// moves away, or stays down for the hold time, showing a ring of dots that grows around the point.
#pragma once

#include "platform/base/types.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

struct SHRGINFO {
    DWORD cbSize;  // kSHRGINFOSize
    HWND hwndClient;
    POINT ptDown;  // client coordinates of hwndClient
    DWORD dwFlags;
};
inline constexpr DWORD kSHRGINFOSize = 20;

inline constexpr DWORD SHRG_RETURNCMD = 0x1;     // answer the gesture instead of sending it
inline constexpr DWORD SHRG_NOTIFYPARENT = 0x2;  // send it to the client's parent instead of the client

inline constexpr DWORD GN_CONTEXTMENU = 1000;

// How far the stylus may move during a tap-and-hold (pixels at 96 dpi; twice that at 192). How long it
// stays down is the device's kTapAndHoldTime.
inline constexpr int kTapAndHoldSlop = 5;

// Without SHRG_RETURNCMD a recognised hold is sent as WM_NOTIFY (NMRGINFO) to the client or its parent.
struct NMRGINFO {
    NMHDR hdr;       // code GN_CONTEXTMENU
    POINT ptAction;  // screen coordinates
    DWORD dwItemSpec;
};

// GN_CONTEXTMENU when the stylus was held, 0 when it was lifted or moved away first (or for a bad record).
DWORD SHRecognizeGesture(SHRGINFO* info);
