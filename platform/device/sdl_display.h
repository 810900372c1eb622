// The SDL2 window that shows the screen and turns the host's mouse and keyboard into device input.
//
// Mouse = stylus; arrows = the direction pad; Enter = the action key (VK_ACTION, then VK_RETURN);
// keypad Enter = Return alone; F1/F2 = soft keys; Backspace = back (VK_BACK); Escape, Home, End, Page Up
// and Page Down are those keys; Shift and Control are held as on the device; typed text arrives as the
// keys of its characters (or WM_CHAR for characters without a key). Closing the window powers the device
// off. The screen is copied on the program's thread whenever it was drawn on, so no pixel is read while
// the program draws.
#pragma once

#include <string>

// Opens the window (integer zoom 1..8); false when SDL has no display, or only one that shows nothing
// (the offscreen and dummy drivers, a fallback when no display is named or answers).
bool StartSdlDisplay(int zoom);
// Why the last StartSdlDisplay opened no window ("neither DISPLAY nor WAYLAND_DISPLAY names a display").
std::string SdlDisplayProblem();
// Closes it; called on the program's thread, which keeps answering the display until it has stopped.
void StopSdlDisplay();
// Puts UTF-8 text on the host's clipboard; the display thread does it on its next round. Ignored while no
// display runs. Safe from any thread.
void SetSdlClipboardText(const std::string& utf8);
