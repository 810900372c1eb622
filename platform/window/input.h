// Input entry points of the device: the SDL window, the script runner and keybd_event come in here.
//
// Input is queued for the window manager's thread (the thread that created the first window; in practice the
// program's main thread) and becomes messages when that thread looks at its queue, so it may be posted from
// any thread.
#pragma once

#include <functional>

#include "platform/base/types.h"

enum class StylusAction { Down, Move, Up };

// A key press or release: WM_KEYDOWN/WM_KEYUP to the focus window, or to the active top-level window when
// nothing has focus. The key state seen by GetKeyState follows.
void PostDeviceKeyEvent(BYTE virtualKey, bool keyUp);
// A key press or release that types `character` when TranslateMessage meets it, whatever the key (the
// script's `type`, the SDL window's text input): ASCII characters 1 to 126 travel in the scan-code byte of
// the key message's lParam. kNoCharacter makes the key type nothing.
inline constexpr WCHAR kNoCharacter = 0xFFFF;
void PostDeviceKeyTyping(BYTE virtualKey, bool keyUp, WCHAR character);
// A character typed on the host keyboard (SDL text input): WM_CHAR to the focus window.
void PostDeviceChar(WCHAR character);
// The stylus at (x, y) screen pixels: WM_LBUTTONDOWN/WM_MOUSEMOVE/WM_LBUTTONUP to the window under the point
// (or the capture window), in its client coordinates, with MK_LBUTTON while down. Between down and up the
// window that got the down keeps the stylus unless SetCapture moves it.
void PostDeviceStylus(int x, int y, StylusAction action);

// How long the stylus stays down, still, for a tap-and-hold: the gesture recogniser waits for it and the
// script's `hold` waits it out.
inline constexpr DWORD kTapAndHoldTime = 500;
DWORD TapAndHoldTime();

// The soft keys' way to the shell's menu bars, which the window manager does not know: VK_F1 and VK_F2 are
// offered to the router (on the thread about to take them, outside the window manager's lock) before they
// are routed; a true answer means the shell took the key and it is dropped. An empty router routes every key
// as usual.
void SetSoftKeyRouter(std::function<bool(BYTE virtualKey, bool keyUp)> router);
