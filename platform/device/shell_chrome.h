// The shell's own windows: the top bar (the foreground program's title and an X that closes it, or for a
// window with WS_EX_CAPTIONOKBTN an "ok" that sends it WM_COMMAND IDOK) and the home screen (date and time,
// and one entry per running program that brings it forward when tapped).
#pragma once

#include "platform/base/types.h"

// Creates both on the calling thread, which must pump messages. Safe to call once per device.
bool CreateShellChrome();
void DestroyShellChrome();
HWND ShellTopBar();
HWND ShellHomeScreen();
