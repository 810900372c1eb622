// The shell's soft-key menu bar: a bar along the bottom of the screen with a left and a right soft key and
// the input panel's button between them, made from a MENUBAR resource or from a MENU resource
// (grammar in docs/resources-menus.md).
//
// A plain button sends WM_COMMAND with its command to the bar's owner; a drop-down button opens its pop-up
// above the bar, and the item chosen there reaches the owner as WM_COMMAND. The soft keys VK_F1 and VK_F2
// press the left and the right button of the foreground window's bar. Disabled buttons are drawn greyed
// and do nothing.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

struct SHMENUBARINFO {
    DWORD cbSize;  // kSHMENUBARINFOSize
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;  // the MENUBAR resource, or the MENU resource with SHCMBF_HMENU
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;  // out: the bar
    COLORREF clrBk;
};
inline constexpr DWORD kSHMENUBARINFOSize = 36;

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;
inline constexpr DWORD SHCMBF_HMENU = 0x0010;

// wParam 0, lParam the button's command: the HMENU of the pop-up that button opens (null for none).
inline constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;
// The whole menu the bar's pop-ups come from.
inline constexpr UINT SHCMBM_GETMENU = WM_USER + 402;

// Makes the bar as a top-level window owned by hwndParent and stores it in hwndMB. FALSE (hwndMB null)
// for a record of the wrong size, a missing or malformed resource, or no owner.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// The bar's height: 26 pixels, 52 at 192 dpi.
int MenuBarHeight();

// The soft keys' way in: the window manager hands VK_F1 and VK_F2 here before routing them. True when a
// bar of the foreground window took the key (its press is then posted to that bar); false leaves the key
// to go on as usual. Safe from any thread, outside the window manager's lock.
bool RouteSoftKey(BYTE virtualKey, bool keyUp);
